// The development scenes that play deals automatically with the hint engine and write the
// files from which the catalogue of winnable deals is made. No screen of the game opens them.
#pragma once
#include "engine/scene.h"

namespace sol {

class Simulation : public eng::Scene {
public:
    // 1: `simulation` (random shuffles, standard scoring); 2: `simulation2` (catalogue deals, Vegas).
    explicit Simulation(int variant);
    ~Simulation() override;
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;

private:
    struct Impl;
    int variant_;
    Impl* impl_ = nullptr;
};

}  // namespace sol
