// The overlay `newGame`: asks the player to confirm that the game in progress may be abandoned.
#pragma once
#include "engine/scene.h"

namespace sol {

class NewGame : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override;
    void applyTheme();
};

}  // namespace sol
