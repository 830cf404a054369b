// The overlay `newGame`: asks the player to confirm that the game in progress may be abandoned.
// Its answer is md().action: "" until a button is pressed, then "new" or "cancel".
#pragma once
#include <array>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"

namespace sol {

class NewGame : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override;
    void applyTheme();

private:
    void answer(const std::string& action);
    void close(float fadeMs);

    eng::GroupPtr group;
    eng::ObjPtr panel, message;
    std::array<Button, 2> buttons;  // "New Game", "Cancel"
    bool closing = false;
};

}  // namespace sol
