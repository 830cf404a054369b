// The deal simulator scenes. Each keeps its own display-free table and plays one hint per
// firing of a 1 ms timer; won deals are collected and, at the end of a run, written in the
// catalogue's form to "deckShuffle" + mode + draw count + ".json" in the documents folder.
//
//   simulation   random shuffles, standard scoring, unlimited recycles; keeps 1000 wins
//   simulation2  the catalogue's deals (getShuffle), Vegas scoring, one pass through the stock;
//                ends at the first win once as many deals as the Vegas one-card list holds
//                have been dealt
// Where the catalogue has no deal to give, only the first deal (the deck in file order) is
// played: replaying one deal for ever would never end the run.
#include "hints/scene/simulation.h"

#include <optional>
#include <string>
#include <vector>

#include "app/md.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "hints/dealPlayer.h"
#include "hints/shuffles.h"
#include "storage/gamesave.h"
#include "table/cards.h"

namespace sol {

namespace {
constexpr int kCardsToDraw = 1;
constexpr const char* kTag = "simulation";
}  // namespace

struct Simulation::Impl {
    int variant = 1;
    Limits limits;
    ScoringMode mode = ScoringMode::Standard;
    std::string outFile;

    Klondike g;
    std::optional<DealPlayer> player;
    long gamesDealt = 0;
    std::vector<Deal> recordedDeals;
    eng::TimerId autoPlayTimer;
    eng::ObjPtr counterText;

    bool isRunning() const { return autoPlayTimer && eng::engine().timers().isActive(autoPlayTimer); }

    // False when the catalogue gave no deal and the deck kept its order.
    bool newGame() {
        bool fresh = true;
        if (variant == 1) {
            g.table.deck.shuffle(eng::engine().random());
            ++gamesDealt;
        } else if (auto deal = shuffles().getShuffle(); deal && g.table.deck.loadCards(*deal)) {
            ++gamesDealt;  // the catalogue checks its deals when it loads them
        } else {
            fresh = false;  // the previous deal (at first, the deck in file order) is played again
        }
        g.resetForDeal(kCardsToDraw, mode, -52);
        return fresh;
    }

    void distribute() {
        g.table.distribute();
        player->newDeal();
    }

    void nextDeal() {
        auto& timers = eng::engine().timers();
        timers.pause(autoPlayTimer);
        const bool fresh = newGame();
        distribute();
        // Replaying the same deal gives the same end every time and the count of deals dealt
        // never grows, so the run could never end: stop it here, unwritten.
        if (!fresh) {
            eng::log::line("Simulation: the catalogue gives no deal for the stored draw count and scoring mode; run stopped");
            endRun();
            return;
        }
        timers.resume(autoPlayTimer);
    }

    void endRun() {
        eng::engine().timers().cancel(autoPlayTimer);
        autoPlayTimer = {};
    }

    void saveGameState() {
        recordedDeals.push_back(g.table.deck.deal());
        const bool goOn = variant == 1 ? static_cast<long>(recordedDeals.size()) < limits.keep
                                       : gamesDealt < static_cast<long>(shuffles().list(true, true).size());
        if (goOn) {
            nextDeal();
            return;
        }
        if (!gamesave::prettySave(eng::engine().files(), nlohmann::json(recordedDeals), outFile))
            eng::log::line("Simulation: " + outFile + " could not be written");
        else
            eng::log::line("Simulation: " + std::to_string(recordedDeals.size()) + " deals written to " + outFile);
        endRun();
    }

    void step() {
        const DealPlayer::Status st = player->step();
        if (st == DealPlayer::Status::Lost || st == DealPlayer::Status::Looped) {
            if (st == DealPlayer::Status::Looped)
                eng::log::line("Simulation: deal " + std::to_string(gamesDealt) + " came back to an earlier position after " +
                               std::to_string(g.moveCount) + " moves; counted as lost");
            if (static_cast<long>(recordedDeals.size()) < limits.lossLimit) nextDeal();
            else endRun();
        } else if (st == DealPlayer::Status::Won) {
            eng::log::line("Simulation: won deal " + std::to_string(gamesDealt) + " in " + std::to_string(g.moveCount) +
                           " moves, " + std::string(scoringModeName(mode)) + ", draw " + std::to_string(kCardsToDraw));
            saveGameState();
        }
        updateCounter();
    }

    void updateCounter() {
        if (!counterText) return;
        counterText->setText("Dealt " + std::to_string(gamesDealt) + "   won " + std::to_string(recordedDeals.size()) +
                             (isRunning() ? "" : "   (stopped)"));
    }
};

Simulation::Limits Simulation::defaultLimits(int variant) {
    return variant == 2 ? Limits{5000, 0, 5000} : Limits{1000, 1000, 1000};
}

Simulation::Simulation(int variant) : Simulation(variant, defaultLimits(variant)) {}

Simulation::Simulation(int variant, Limits limits) : variant_(variant == 2 ? 2 : 1), impl_(new Impl) {
    impl_->variant = variant_;
    impl_->limits = limits;
    impl_->mode = variant_ == 2 ? ScoringMode::Vegas : ScoringMode::Standard;
    impl_->outFile = "deckShuffle" + std::string(scoringModeName(impl_->mode)) + std::to_string(kCardsToDraw) + ".json";
}

// The play timer is bound to the view, which the scene manager removes before it lets the
// scene go, so no firing can reach the deleted state.
Simulation::~Simulation() { delete impl_; }

void Simulation::create() {
    Md& m = md();
    eng::TextOptions o;
    o.font = m.font;
    o.x = m.cwc;
    o.y = m.chc - 40;
    o.fontSize = 18 * m.sizingRatio;
    o.text = variant_ == 2 ? "Deal simulator: catalogue, Vegas" : "Deal simulator: random, standard";
    eng::addText(&view(), o)->name = "simulationTitle";
    o.y = m.chc;
    o.font = m.font2;
    o.fontSize = 14 * m.sizingRatio;
    o.text = "";
    impl_->counterText = eng::addText(&view(), o);
    impl_->counterText->name = "simulationCounter";

    auto deck = cards::create(eng::engine().files());
    if (!deck) {
        eng::log::line("Simulation: no deck; nothing will be played");
        return;
    }
    impl_->g.table.deck = std::move(*deck);
    impl_->player.emplace(impl_->g);
    impl_->newGame();
    impl_->distribute();
    impl_->updateCounter();
}

void Simulation::show(eng::Phase phase) {
    if (phase != eng::Phase::Did || !impl_->player || impl_->autoPlayTimer) return;
    auto existing = gamesave::load(eng::engine().files(), impl_->outFile);
    const long count = existing && existing->is_array() ? static_cast<long>(existing->size()) : 0;
    if (count >= impl_->limits.startBelow) {
        eng::log::line("Simulation: " + impl_->outFile + " already holds " + std::to_string(count) + " deals; nothing to play");
        impl_->updateCounter();
        return;
    }
    Impl* impl = impl_;
    impl_->autoPlayTimer =
        eng::engine().timers().after(viewPtr(), 1, [impl](const eng::TimerEvent&) { impl->step(); }, 0, kTag);
    impl_->updateCounter();
}

void Simulation::hide(eng::Phase phase) {
    // Leaving the scene ends the run, by hand since the view outlives the hide; nothing is
    // written for an unfinished one.
    if (phase == eng::Phase::Will && impl_->autoPlayTimer) impl_->endRun();
}

void Simulation::destroy() { impl_->counterText.reset(); }

long Simulation::gamesDealt() const { return impl_->gamesDealt; }
long Simulation::recordedDeals() const { return static_cast<long>(impl_->recordedDeals.size()); }
bool Simulation::running() const { return impl_->isRunning(); }

}  // namespace sol
