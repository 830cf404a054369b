// The win, as the table shows it: once the last card has landed, the cards leave the
// foundations one after another, each thrown up and spinning off the bottom of the screen
// (about 3 s in all); any touch ends it at once. Then the cards glide back onto the
// foundations and, once they have landed, afterShow is called (the table shows its result
// panel); without one, or when the table asks for it, the New button pulses a few times
// (unless it is pressed or a move is made first).
// Invariants: display only — no card record, pile, score or statistic is read for anything but
// where to draw, and none is ever written; the touch that ends the cascade does nothing else;
// every tween and timer carries kGameTag, so an overlay pauses the show with the table.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "rules/klondike.h"
#include "screens/button.h"
#include "table/scene/cardViews.h"
#include "table/scene/tableGeometry.h"

namespace sol {

class WinCelebration {
public:
    void bind(CardViews& cards, const Klondike& model, const TableGeometry& geo, eng::Group* hud, Button& newButton);

    // How the cards that left come back when the show is ended.
    enum class Return {
        Glide,   // the table's 200 ms glide home
        AtOnce,  // straight back where they rested (a dialog will pause every glide)
        None,    // not at all: they are about to be removed
    };

    // Called once the cards are home after the show (or at once when there are none to throw).
    std::function<void()> afterShow;

    void start();         // the cascade, after the last card has landed
    void finishCascade(); // the cards glide home, the New button's pulse begins
    void end(Return back = Return::Glide);  // the cascade, the wait for afterShow and the pulse stop
    void pointAtNew();  // New's few pulses

    bool cascading() const { return cascading_; }
    bool pointingAtNew() const;  // New pulses: a few times after the show, then it rests

private:
    void launch(int cardId, bool last);
    void catchTouches();
    bool onCatch(const eng::TouchEvent& e);
    void releaseCatcher();
    void landed();  // afterShow, else the pulse
    void landAfter(double ms);  // landed() once the cards have had that long to glide home
    void stopPulse();

    CardViews* cards_ = nullptr;
    const Klondike* model_ = nullptr;
    const TableGeometry* geo_ = nullptr;
    eng::Group* hud_ = nullptr;
    Button* newButton_ = nullptr;

    bool cascading_ = false;
    std::vector<int> order_;  // the cards in the order they leave
    std::size_t next_ = 0;
    eng::TimerId startTimer_, launchTimer_, landedTimer_, pulseTimer_;
    std::vector<eng::TweenId> flights_;
    struct Rest {
        eng::ObjPtr obj;
        float x, y;
    };
    std::vector<Rest> rests_;  // where the objects of the cards that left lay at rest
    eng::TweenId pulse_;
    float haloRestAlpha_ = 0;  // the New button's backdrop before the pulse
    eng::ObjPtr catcher_;
    int catcherTouch_ = -1;  // the touch that ended the cascade, until it ends
};

}  // namespace sol
