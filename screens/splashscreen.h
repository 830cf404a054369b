// The first scene: the maker's logo on a dark background, then the hand-over to the table.
#pragma once
#include "engine/scene.h"

namespace sol {

class Splashscreen : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
};

}  // namespace sol
