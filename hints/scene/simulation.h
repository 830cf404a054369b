// The development scenes that play deals automatically with the hint engine and write the
// files from which the catalogue of winnable deals is made. No screen of the game opens them.
#pragma once
#include "engine/scene.h"

namespace sol {

class Simulation : public eng::Scene {
public:
    // The run's thresholds; a variant's defaults unless a development build or a test asks
    // for a shorter run.
    struct Limits {
        long startBelow = 0;  // a run starts when the output file holds fewer deals
        long keep = 0;        // `simulation`: the run ends once this many deals are recorded
        long lossLimit = 0;   // after a lost deal the run ends (unwritten) at this many recorded
    };
    static Limits defaultLimits(int variant);

    // 1: `simulation` (random shuffles, standard scoring); 2: `simulation2` (catalogue deals, Vegas).
    explicit Simulation(int variant);
    Simulation(int variant, Limits limits);
    ~Simulation() override;
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;

    // What the run has done so far, for the view and for tests.
    long gamesDealt() const;
    long recordedDeals() const;
    bool running() const;

private:
    struct Impl;
    int variant_;
    Impl* impl_ = nullptr;
};

}  // namespace sol
