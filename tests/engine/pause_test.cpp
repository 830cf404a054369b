// Pause by owner or tag in one call: what each form freezes, what is made under a pause, nested
// pauses, cancelling, a paused subtree refusing touches and a touch in progress cancelled.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// A table scene with a card, and a HUD with a button beside it. Each of the two objects has a
// tween, an owned repeating timer and an owned sequence; their tags cross over on purpose:
//   card:   tween "game", timer "ui",   sequence "game"
//   button: tween "ui",   timer "game", sequence "ui"
class PauseTest : public EngineTest {
public:
    GroupPtr scene, hud;
    ObjPtr card, button;
    std::map<std::string, int> runs;  // how often each item has moved on
    // Each kind by its own handle, under the names of `runs`.
    std::map<std::string, TweenId> tweenIds;
    std::map<std::string, TimerId> timerIds;
    std::map<std::string, SequenceId> sequenceIds;

    // During construction this call reaches PauseTest's own build() even for a derived fixture, so
    // a derived class has to call build() again in its constructor.
    PauseTest() { build(); }
    // Tests call this again to start over, so it replaces the engine and everything on it. The
    // handle maps need no clearing, because arm() stores new handles under the same names.
    virtual void build() {
        engine_ = std::make_unique<Engine>();
        runs.clear();
        scene = addGroup(&stage());
        hud = addGroup(&stage());
        card = addRect(scene.get(), 0, 0, 40, 40);
        button = addRect(hud.get(), 100, 0, 40, 40);
        arm("card", card, "game", "ui", "game");
        arm("button", button, "ui", "game", "ui");
    }
    // Starts one tween, one timer and one sequence owned by the object, each adding to its own
    // entry in `runs`. The callbacks copy `who`, since the reference may name a temporary that is
    // gone by the time they run.
    void arm(const std::string& who, const ObjPtr& o, const std::string& tweenTag, const std::string& timerTag,
             const std::string& seqTag) {
        TweenParams p;
        p.to = {{Prop::Rotation, 360}};
        p.timeMs = 100;
        p.iterations = 0;
        p.tag = tweenTag;
        tweenIds[who + " tween"] = e().tweens().progress(o, 100, 0, Easing::Linear,
                                                         [this, who](float) { ++runs[who + " tween"]; }, tweenTag);
        // The 0 makes the timer repeat, so it fires every 10 ms until it is paused or cancelled.
        timerIds[who + " timer"] = e().timers().after(o, 10, [this, who](const TimerEvent&) { ++runs[who + " timer"]; }, 0, timerTag);
        // The count rises once the 10 ms delay is over, so an advance of 50 ms is enough for an
        // unpaused sequence to show up in ran().
        sequenceIds[who + " sequence"] = e().sequence(o, seqTag)
                                             .delay(10)
                                             .call([this, who] { ++runs[who + " sequence"]; })
                                             .tween(o, p)
                                             .start();
    }
    // Counts add up from the last build(), so a name stays in the set once its item has run. After
    // several advances, a new name means the item was released in between; an old name does not
    // prove that it is still running.
    std::set<std::string> ran() const {
        std::set<std::string> out;
        for (auto& [what, n] : runs)
            if (n > 0) out.insert(what);
        return out;
    }
};

using Names = std::set<std::string>;
// These must match the keys arm() builds from `who` and the kind of item, or the comparisons with
// ran() fail.
const Names kAll = {"card tween", "card timer", "card sequence", "button tween", "button timer", "button sequence"};

// Gives the names in `a` that are not in `b`; with kAll and a row's frozen set, that is what
// should still run.
Names minus(const Names& a, const Names& b) {
    Names out;
    for (const auto& x : a)
        if (!b.count(x)) out.insert(x);
    return out;
}

TEST_F(PauseTest, ByOwnerFreezesTheSubtreeAndByTagFreezesTheTag) {
    using Act = std::function<void(Engine&, PauseTest&)>;
    // The crossed tags keep the two forms apart. Pausing the scene freezes the card's three items
    // whatever their tags, while "game" takes the card's tween and sequence and the button's
    // timer, reaching across both groups.
    struct Case {
        const char* what;
        Act pause, resume;
        Names frozen;
    } cases[] = {
        {"owner: the scene", [](Engine& e, PauseTest& t) { e.pauseOwned(*t.scene); },
         [](Engine& e, PauseTest& t) { e.resumeOwned(*t.scene); }, {"card tween", "card timer", "card sequence"}},
        {"owner: the card itself", [](Engine& e, PauseTest& t) { e.pauseOwned(*t.card); },
         [](Engine& e, PauseTest& t) { e.resumeOwned(*t.card); }, {"card tween", "card timer", "card sequence"}},
        {"owner: the stage", [](Engine& e, PauseTest&) { e.pauseOwned(e.stage()); },
         [](Engine& e, PauseTest&) { e.resumeOwned(e.stage()); }, kAll},
        {"tag: game", [](Engine& e, PauseTest&) { e.pauseTagged("game"); },
         [](Engine& e, PauseTest&) { e.resumeTagged("game"); }, {"card tween", "card sequence", "button timer"}},
        {"tag: ui", [](Engine& e, PauseTest&) { e.pauseTagged("ui"); },
         [](Engine& e, PauseTest&) { e.resumeTagged("ui"); }, {"card timer", "button tween", "button sequence"}},
    };
    for (const Case& c : cases) {
        build();
        c.pause(e(), *this);
        e().advance(50);
        EXPECT_EQ(ran(), minus(kAll, c.frozen)) << c.what;
        for (const auto& f : c.frozen) {
            // The last word of the name picks the service to ask, since each kind of item has its
            // own type of handle and its own map.
            const bool active = f.ends_with("tween")   ? e().tweens().isActive(tweenIds[f])
                                : f.ends_with("timer") ? e().timers().isActive(timerIds[f])
                                                       : e().sequences().isActive(sequenceIds[f]);
            EXPECT_TRUE(active) << c.what << ": " << f << " is paused, not ended";
        }
        c.resume(e(), *this);
        e().advance(50);
        EXPECT_EQ(ran(), kAll) << c.what << ": all run after the resume";
    }
}

TEST_F(PauseTest, WhatIsMadeUnderAPauseStartsPausedAndPausesNest) {
    // Three pauses overlap on the card: its group's, its own and a tag's. An item runs again only
    // when the last pause that covers it is lifted, which the steps below show one at a time.
    e().pauseOwned(*scene);
    e().pauseOwned(*card);
    e().pauseTagged("game");
    ObjPtr late = addRect(scene.get(), 0, 0, 1, 1);
    int lateTimer = 0, lateTagged = 0;
    e().timers().after(late, 10, [&](const TimerEvent&) { ++lateTimer; }, 0);
    // This timer has no owner, so the tag alone holds it; the one before has no tag and is held by
    // the scene alone.
    e().timers().after(10, [&](const TimerEvent&) { ++lateTagged; }, 0, "game");
    e().tweens().resumeAll();  // the per-service calls cannot undo a pause that still holds
    e().timers().resumeAll();
    e().sequences().resumeAll();
    e().advance(50);
    // The button's timer is missing because it carries "game"; the pauses on the scene and the
    // card do not reach the HUD.
    EXPECT_EQ(ran(), (Names{"button tween", "button sequence"}));
    EXPECT_EQ(lateTimer + lateTagged, 0) << "made under a pause: starts paused";

    e().resumeOwned(*scene);
    e().advance(50);
    // Five firings are 50 ms at one every 10 ms: the time spent paused is not made up afterwards.
    EXPECT_EQ(lateTimer, 5) << "the scene's pause is lifted";
    EXPECT_EQ(ran(), (Names{"button tween", "button sequence"})) << "the card's own pause still holds";

    e().resumeOwned(*card);
    e().advance(50);
    // The card's timer is tagged "ui", so nothing holds it any more; the card's tween and sequence
    // are tagged "game" and wait for the last resume.
    EXPECT_EQ(ran(), (Names{"card timer", "button tween", "button sequence"})) << "the tag still holds";

    e().resumeTagged("game");
    e().advance(50);
    EXPECT_EQ(ran(), kAll);
    EXPECT_GT(lateTagged, 0);
}

TEST_F(PauseTest, CancelByOwnerOrTagEndsWhatItSelectsAndLeavesThePauseAlone) {
    e().pauseOwned(*hud);
    e().cancelOwned(*scene);
    EXPECT_FALSE(e().tweens().isActive(tweenIds["card tween"]));
    EXPECT_FALSE(e().timers().isActive(timerIds["card timer"]));
    EXPECT_FALSE(e().sequences().isActive(sequenceIds["card sequence"]));
    // The button's timer is under a paused group at this point, and cancelling by tag ends it all
    // the same.
    e().cancelTagged("game");
    EXPECT_FALSE(e().timers().isActive(timerIds["button timer"]));
    EXPECT_TRUE(e().tweens().isActive(tweenIds["button tween"]));
    EXPECT_TRUE(e().sequences().isActive(sequenceIds["button sequence"]));
    e().advance(50);
    EXPECT_TRUE(ran().empty()) << "the HUD is still paused; the card's things are gone";
    EXPECT_TRUE(e().inPausedSubtree(*button));

    log::Capture cap;
    e().pauseTagged("");
    EXPECT_TRUE(cap.contains("engine: an empty tag names nothing to pause, resume or cancel"));
    e().resumeOwned(*hud);
    e().advance(50);
    // The button's timer does not come back with the resume, because cancelling ended it instead
    // of pausing it.
    EXPECT_EQ(ran(), (Names{"button tween", "button sequence"}));
}

// Touches: a backdrop on the stage lies beneath the scene's card.
class PausedTouchTest : public PauseTest {
public:
    ObjPtr backdrop;
    std::vector<std::string> heard;
    // Lets a test act from inside the card's listener; build() clears it so that one case's action
    // does not carry over.
    std::function<void(const TouchEvent&)> onCardEvent;
    // The base constructor has built the plain scene only; this second build adds the backdrop and
    // the listeners.
    PausedTouchTest() { build(); }
    void build() override {
        PauseTest::build();
        heard.clear();
        onCardEvent = nullptr;
        backdrop = addRect(nullptr, 0, 0, 300, 300);
        // Index 0 puts the backdrop beneath the scene and the HUD, so it hears a touch only when
        // what lies above does not take it.
        stage().insert(0, backdrop);
        backdrop->addTouchListener([this](const TouchEvent& ev) { return note("backdrop", ev); });
        card->addTouchListener([this](const TouchEvent& ev) {
            // Taking the focus for this touch id is what gives a later pause a touch in progress
            // to cancel.
            if (ev.phase == TouchPhase::Began) e().captureTouch(card.get(), ev.id);
            note("card", ev);
            // Runs after note(), so an event is already in `heard` when the test's action pauses
            // something.
            if (onCardEvent) onCardEvent(ev);
            return true;
        });
    }
    bool note(const std::string& who, const TouchEvent& ev) {
        // Indexed by the phase's number, so the order here has to follow the order of TouchPhase.
        static const char* phases[] = {"began", "moved", "ended", "cancelled"};
        heard.push_back(who + " " + phases[static_cast<int>(ev.phase)] + " " + std::to_string(static_cast<int>(ev.x)));
        return true;
    }
    // Dispatches at once instead of queueing, so the result can be checked without running a
    // frame.
    void touch(TouchPhase phase, float x, int id = 1) {
        TouchEvent ev;
        ev.phase = phase;
        ev.x = x;
        ev.y = 0;
        ev.id = id;
        e().dispatchTouch(ev);
    }
};

using Heard = std::vector<std::string>;

TEST_F(PausedTouchTest, APausedSubtreeTakesNoTouch) {
    e().pauseOwned(*scene);
    touch(TouchPhase::Began, 5);
    touch(TouchPhase::Ended, 5);
    EXPECT_EQ(heard, (Heard{"backdrop began 5", "backdrop ended 5"})) << "the touch passes to what lies beneath";
    heard.clear();
    // The card's tween and sequence carry this tag, yet the card takes the next touch: only a
    // pause by owner blocks input.
    e().pauseTagged("game");  // a tag pauses no touches
    e().resumeOwned(*scene);
    touch(TouchPhase::Began, 5);
    EXPECT_EQ(heard, (Heard{"card began 5"}));
}

TEST_F(PausedTouchTest, ATouchInProgressIsCancelledAtTheNextInputPoint) {
    struct Case {
        const char* what;
        std::function<void(Engine&, PausedTouchTest&)> between;  // after the pause, before the next frame
        // The x of the cancel shows which position was kept. Moved to 9 and Ended at 12 are held
        // back but remembered, giving 12; Moved to 9 alone gives 9; with no event after the pause
        // it stays at 7.
        Heard heard;
    } cases[] = {
        {"held back, then cancelled where it was last seen", [](Engine&, PausedTouchTest& t) {
             t.touch(TouchPhase::Moved, 9);
             t.touch(TouchPhase::Ended, 12);
         }, {"card began 5", "card moved 7", "card cancelled 12"}},
        {"cancelled even when resumed before the frame", [](Engine& e, PausedTouchTest& t) {
             t.touch(TouchPhase::Moved, 9);
             e.resumeOwned(*t.scene);
         }, {"card began 5", "card moved 7", "card cancelled 9"}},
        {"an object paused cannot take the focus again", [](Engine& e, PausedTouchTest& t) {
             // Uses an id other than the touch in progress, so the refusal is not confused with
             // the focus the card still has for id 1.
             e.captureTouch(t.card.get(), 2);
             EXPECT_EQ(e.focus(2), nullptr);
         }, {"card began 5", "card moved 7", "card cancelled 7"}},
    };
    for (const Case& c : cases) {
        build();
        touch(TouchPhase::Began, 5);
        touch(TouchPhase::Moved, 7);
        e().pauseOwned(*scene);
        c.between(e(), *this);
        EXPECT_EQ(e().focus(1), card.get()) << c.what << ": the focus stays until the input point";
        // The frame is the input point: the pause only marked the touch, and the cancel is
        // delivered here, even where the scene has been resumed since.
        e().frame(16);
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_EQ(e().focus(1), nullptr) << c.what;
    }
}

TEST_F(PausedTouchTest, APauseFromTheLastEventOfATouchCancelsNothing) {
    // The card's own Ended opens something that pauses the scene: the touch is already over.
    onCardEvent = [this](const TouchEvent& ev) {
        // The pause falls inside the dispatch of Ended, while the card is still handling its last
        // event, so an engine that cancelled every focus it found at that moment would add a false
        // "cancelled".
        if (ev.phase == TouchPhase::Ended) e().pauseOwned(*scene);
    };
    touch(TouchPhase::Began, 5);
    touch(TouchPhase::Ended, 6);
    e().advance(20);
    EXPECT_EQ(heard, (Heard{"card began 5", "card ended 6"}));
    // A Moved of the same id later reaches only what is not paused.
    touch(TouchPhase::Moved, 8);
    // The card lost its focus when the touch ended, so this event goes by position, and the paused
    // card lets it through to the backdrop.
    EXPECT_EQ(heard.back(), "backdrop moved 8");
}

}  // namespace
