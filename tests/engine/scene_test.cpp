// The scene manager: the order of scene events, its own fades, overlays and their removal,
// what it refuses, and the requests made inside callbacks, which wait for the settle point.
#include <gtest/gtest.h>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

using Events = std::vector<std::string>;

// Records every event as "<name>.<event>" in a shared list.
class Recorder : public Scene {
public:
    Recorder(Events& out, std::function<void(Recorder&, const std::string&)> hook = {})
        : out_(out), hook_(std::move(hook)) {}
    void create() override { note("create"); }
    void show(Phase p) override { note(p == Phase::Will ? "showWill" : "showDid"); }
    void hide(Phase p) override { note(p == Phase::Will ? "hideWill" : "hideDid"); }
    void destroy() override { note("destroy"); }

private:
    void note(const std::string& what) {
        out_.push_back(sceneName() + "." + what);
        if (hook_) hook_(*this, what);
    }
    Events& out_;
    std::function<void(Recorder&, const std::string&)> hook_;
};

class SceneTest : public EngineTest {
protected:
    Events ev;
    SceneManager& sm() { return e().scenes(); }
    void reg(const std::string& name, std::function<void(Recorder&, const std::string&)> hook = {}) {
        sm().registerScene(name, [this, hook] { return std::make_unique<Recorder>(ev, hook); });
    }
    SceneTest() {
        reg("a");
        reg("b");
        reg("dialog");
    }
};

TEST_F(SceneTest, GotoFadesOutThenInWithEventsInOrder) {
    sm().changeScene("a", 0);
    EXPECT_EQ(ev, (Events{"a.create", "a.showWill", "a.showDid"}));  // a 0 ms fade is done within the call
    ev.clear();
    sm().changeScene("b", 200);
    EXPECT_EQ(ev, (Events{"b.create", "a.hideWill", "b.showWill"}));
    EXPECT_TRUE(sm().inTransition());
    EXPECT_EQ(sm().currentName(), "b");
    Group& va = sm().find("a")->view();
    Group& vb = sm().find("b")->view();
    e().advance(50);
    EXPECT_NEAR(va.alpha, 0.5, 1e-3);
    EXPECT_EQ(vb.alpha, 0);
    e().advance(100);
    EXPECT_NEAR(vb.alpha, 0.5, 1e-3);
    EXPECT_EQ(ev.size(), 3u);
    e().advance(50);
    EXPECT_EQ(ev, (Events{"b.create", "a.hideWill", "b.showWill", "a.hideDid", "b.showDid"}));
    EXPECT_FALSE(sm().inTransition());
    EXPECT_EQ(vb.alpha, 1);
    EXPECT_FALSE(va.isVisible);

    ev.clear();
    sm().changeScene("a", 0);  // a still exists: no second creation
    EXPECT_EQ(ev, (Events{"b.hideWill", "a.showWill", "b.hideDid", "a.showDid"}));
}

TEST_F(SceneTest, TheAppsTweenControlsNeverStallAFade) {
    sm().changeScene("a", 0);
    sm().changeScene("b", 200);
    e().tweens().cancelAll();
    e().tweens().pauseAll();
    e().timers().cancelAll();
    e().advance(200);
    EXPECT_FALSE(sm().inTransition());
    EXPECT_EQ(sm().find("b")->view().alpha, 1);
}

TEST_F(SceneTest, OverlayShowsHidesAndIsDestroyedAfterItsHide) {
    sm().changeScene("a", 0);
    ev.clear();
    sm().openOverlay("dialog", 100);
    EXPECT_EQ(ev, (Events{"dialog.create", "dialog.showWill"}));
    e().advance(100);
    EXPECT_EQ(ev.back(), "dialog.showDid");
    EXPECT_EQ(sm().overlayName(), "dialog");
    EXPECT_EQ(sm().front(), sm().overlay());
    GroupPtr view = sm().overlay()->viewPtr();
    ev.clear();
    sm().closeOverlay(100);
    EXPECT_EQ(ev, (Events{"dialog.hideWill"}));
    e().advance(50);
    EXPECT_NEAR(view->alpha, 0.5, 1e-3);
    e().advance(50);
    EXPECT_EQ(ev, (Events{"dialog.hideWill", "dialog.hideDid", "dialog.destroy"}));
    EXPECT_EQ(sm().overlayName(), "");
    EXPECT_TRUE(view->isRemoved());
    EXPECT_EQ(sm().front(), sm().current());
}

TEST_F(SceneTest, HidingAnOverlayStillFadingInShowsItFirst) {
    sm().changeScene("a", 0);
    ev.clear();
    sm().openOverlay("dialog", 200);
    e().advance(50);
    sm().closeOverlay(100);
    EXPECT_EQ(ev, (Events{"dialog.create", "dialog.showWill", "dialog.showDid", "dialog.hideWill"}));
    e().advance(100);
    EXPECT_EQ(ev.back(), "dialog.destroy");
}

TEST_F(SceneTest, ADidCallbackMovesOnInTheSameSettle) {
    // The splash screen's pattern: when it has appeared it goes on to the table.
    reg("splash", [this](Recorder&, const std::string& what) {
        if (what == "showDid") sm().changeScene("a", 0);
    });
    // A dialog whose closing opens the next one.
    reg("first", [this](Recorder&, const std::string& what) {
        if (what == "hideDid") sm().openOverlay("dialog", 0);
    });
    sm().changeScene("splash", 0);
    EXPECT_EQ(sm().currentName(), "a");
    sm().openOverlay("first", 0);
    ev.clear();
    sm().closeOverlay(0);
    EXPECT_EQ(sm().overlayName(), "dialog");
    // The old one is gone before the next one is made.
    EXPECT_EQ(ev, (Events{"first.hideWill", "first.hideDid", "first.destroy", "dialog.create", "dialog.showWill",
                          "dialog.showDid"}));
    EXPECT_FALSE(sm().overlay()->view().isRemoved());
}

TEST_F(SceneTest, RemoveSceneDestroysOnlyAHiddenScene) {
    sm().changeScene("a", 0);
    sm().changeScene("b", 200);
    sm().removeScene("a");  // still fading out
    sm().removeScene("b");  // current
    sm().removeScene("nobody");
    EXPECT_NE(sm().find("a"), nullptr);
    e().advance(200);
    GroupPtr view = sm().find("a")->viewPtr();
    ev.clear();
    sm().removeScene("a");
    EXPECT_EQ(ev, (Events{"a.destroy"}));
    EXPECT_EQ(sm().find("a"), nullptr);
    EXPECT_TRUE(view->isRemoved());
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndIgnored) {
    sm().changeScene("a", 0);
    ev.clear();
    log::Capture cap;
    sm().changeScene("missing");
    sm().openOverlay("missing");
    EXPECT_EQ(cap.lines().size(), 2u);
    EXPECT_TRUE(cap.contains("missing"));
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(sm().currentName(), "a");
    EXPECT_FALSE(sm().isRegistered("missing"));
    EXPECT_TRUE(sm().isRegistered("a"));
}

TEST_F(SceneTest, SceneLayerLiesAboveTheBackgroundLayer) {
    const auto& kids = stage().children();
    auto at = [&](const Group& g) {
        return std::find_if(kids.begin(), kids.end(), [&](const ObjPtr& p) { return p.get() == &g; }) - kids.begin();
    };
    EXPECT_LT(at(e().backgroundLayer()), at(e().sceneLayer()));
    EXPECT_LT(at(e().sceneLayer()), at(e().frontLayer()));
    sm().changeScene("a", 0);
    EXPECT_EQ(sm().current()->view().parent(), &e().sceneLayer());
}

// Touches: swallowed while scenes change, and by a modal overlay that does not take them.
TEST_F(SceneTest, TransitionsAndModalOverlaysSwallowTouches) {
    sm().changeScene("a", 0);
    int tableHits = 0, dialogHits = 0;
    ObjPtr button = addRect(&sm().current()->view(), 100, 100, 50, 50);
    button->addTouchListener([&](const TouchEvent&) { ++tableHits; return true; });
    Driver d(e());
    d.tapAt(100, 100);
    EXPECT_EQ(tableHits, 2);

    struct Case { const char* what; bool modal; int wantTable; } cases[] = {
        {"modal", true, 0}, {"not modal", false, 2},
    };
    for (const Case& c : cases) {
        tableHits = dialogHits = 0;
        sm().openOverlay("dialog", 0, c.modal);
        ObjPtr panel = addRect(&sm().overlay()->view(), 100, 100, 50, 50);
        panel->addTouchListener([&](const TouchEvent&) { ++dialogHits; return false; });
        d.tapAt(100, 100);
        EXPECT_EQ(dialogHits, 2) << c.what;
        EXPECT_EQ(tableHits, c.wantTable) << c.what;
        sm().closeOverlay(0);
    }

    tableHits = 0;
    sm().changeScene("b", 200);
    sm().find("a")->view().alpha = 1;  // even where the old scene still shows
    d.tapAt(100, 100);
    EXPECT_EQ(tableHits, 0);
}

// The front layer (an advert) is asked first whatever the scenes do; what it declines goes on
// beneath as usual, and it is not asked twice.
TEST_F(SceneTest, TheFrontLayerTakesTouchesBeforeEveryScene) {
    sm().changeScene("a", 0);
    int tableHits = 0, frontHits = 0;
    bool frontConsumes = true;
    ObjPtr button = addRect(&sm().current()->view(), 100, 100, 50, 50);
    button->addTouchListener([&](const TouchEvent&) { ++tableHits; return true; });
    ObjPtr cover = addRect(&e().frontLayer(), 160, 240, 320, 480);
    cover->addTouchListener([&](const TouchEvent&) { ++frontHits; return frontConsumes; });
    Driver d(e());

    struct Case {
        const char* what;
        std::function<void()> before;
    } cases[] = {
        {"over the scene", [] {}},
        {"over a modal overlay", [&] { sm().openOverlay("dialog", 0, true); }},
        {"during a scene change", [&] { sm().changeScene("b", 200); }},
    };
    for (const Case& c : cases) {
        c.before();
        tableHits = frontHits = 0;
        d.tapAt(100, 100);
        EXPECT_EQ(frontHits, 2) << c.what;
        EXPECT_EQ(tableHits, 0) << c.what;
    }
    e().advance(300);
    sm().changeScene("a", 0);
    frontConsumes = false;
    tableHits = frontHits = 0;
    d.tapAt(100, 100);
    EXPECT_EQ(frontHits, 2) << "declined touches are asked once";
    EXPECT_EQ(tableHits, 2) << "and reach the scene beneath";
}

TEST_F(SceneTest, OverlappingCallsSettleInOrder) {
    struct Case {
        const char* what;
        std::function<void(SceneManager&)> act;
        Events want;
    } cases[] = {
        {"goto during a goto finishes the first",
         [](SceneManager& m) { m.changeScene("b", 200); m.changeScene("a", 0); },
         {"b.create", "a.hideWill", "b.showWill", "a.hideDid", "b.showDid",
          "b.hideWill", "a.showWill", "b.hideDid", "a.showDid"}},
        {"goto closes the overlay first",
         [](SceneManager& m) { m.openOverlay("dialog", 0); m.changeScene("b", 0); },
         {"dialog.create", "dialog.showWill", "dialog.showDid", "dialog.hideWill", "dialog.hideDid",
          "dialog.destroy", "b.create", "a.hideWill", "b.showWill", "a.hideDid", "b.showDid"}},
        {"goto of the current scene is ignored", [](SceneManager& m) { m.changeScene("a", 0); }, {}},
        {"a second hide is ignored",
         [](SceneManager& m) { m.openOverlay("dialog", 0); m.closeOverlay(100); m.closeOverlay(0); },
         {"dialog.create", "dialog.showWill", "dialog.showDid", "dialog.hideWill"}},
    };
    for (const Case& c : cases) {
        EngineTest::engine_ = std::make_unique<Engine>();
        reg("a");
        reg("b");
        reg("dialog");
        sm().changeScene("a", 0);
        ev.clear();
        c.act(sm());
        EXPECT_EQ(ev, c.want) << c.what;
    }
}

TEST_F(SceneTest, AHeldFingerStillEndsDuringATransition) {
    sm().changeScene("a", 0);
    ObjPtr card = addRect(&sm().current()->view(), 100, 100, 50, 50);
    std::vector<TouchPhase> got;
    card->addTouchListener([&](const TouchEvent& t) {
        got.push_back(t.phase);
        if (t.phase == TouchPhase::Began) e().captureTouch(card.get(), t.id);
        return true;
    });
    TouchEvent t;
    t.x = t.y = 100;
    t.id = 4;
    e().dispatchTouch(t);
    sm().changeScene("b", 200);
    t.phase = TouchPhase::Ended;
    e().dispatchTouch(t);
    EXPECT_EQ(got, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(e().focus(4), nullptr);
}

// A request made inside a callback waits until the callback, and the dispatch or clock step
// that ran it, is over: the scene it would tear down is still whole while the callback runs
// on. Then it is applied, with its fade counted from when it was asked.
TEST_F(SceneTest, ACallbackNeverRunsOnInASceneBeingTornDown) {
    struct Case {
        const char* what;
        // Arms a callback in the scene in front ("a", or "dialog" open over it when `overlay`)
        // that makes the request.
        bool overlay;
        std::function<void(std::function<void()> inCallback)> arm;
        std::function<void()> fire;  // makes the callback run and reaches the settle point
        std::function<void(SceneManager&)> request;
        Events applied;  // the events the request brings, all after the callback
    };
    auto onTouch = [this](std::function<void()> cb) {
        Scene* s = sm().front();
        ObjPtr button = addRect(&s->view(), 160, 240, 60, 60);
        button->addTouchListener([cb](const TouchEvent&) {
            cb();
            return true;
        });
    };
    auto touch = [this] {
        TouchEvent ev;
        ev.x = 160;
        ev.y = 240;
        e().queueTouch(ev);
        e().frame(0);
    };
    const Case cases[] = {
        {"a touch on the overlay closes it at once", true, onTouch, touch, [](SceneManager& m) { m.closeOverlay(0); },
         {"dialog.hideWill", "dialog.hideDid", "dialog.destroy"}},
        {"a touch goes to another scene and removes its own", false, onTouch, touch,
         [](SceneManager& m) {
             m.changeScene("b", 0);
             m.removeScene("a");
         },
         {"b.create", "a.hideWill", "b.showWill", "a.hideDid", "b.showDid", "a.destroy"}},
        {"a timer of the scene goes to another one", false,
         [this](std::function<void()> cb) {
             e().timers().after(sm().current()->viewPtr(), 10, [cb](const TimerEvent&) { cb(); });
         },
         [this] { e().advance(20); }, [](SceneManager& m) { m.changeScene("b", 0); },
         {"b.create", "a.hideWill", "b.showWill", "a.hideDid", "b.showDid"}},
        {"a key closes the overlay", true,
         [this](std::function<void()> cb) {
             e().addKeyListener([cb](const KeyEvent&) {
                 cb();
                 return true;
             });
         },
         [this] { e().dispatchKey(KeyEvent("back")); }, [](SceneManager& m) { m.closeOverlay(0); },
         {"dialog.hideWill", "dialog.hideDid", "dialog.destroy"}},
        {"a sequence's call opens an overlay over the scene", false,
         [this](std::function<void()> cb) {
             e().sequence(sm().current()->viewPtr()).delay(10).call(cb).start();
         },
         [this] { e().advance(20); }, [](SceneManager& m) { m.openOverlay("dialog", 0); },
         {"dialog.create", "dialog.showWill", "dialog.showDid"}},
    };
    for (const Case& c : cases) {
        engine_ = std::make_unique<Engine>();
        ev.clear();
        reg("a");
        reg("b");
        reg("dialog");
        sm().changeScene("a", 0);
        if (c.overlay) sm().openOverlay("dialog", 0);
        ev.clear();
        Events inside;
        bool ran = false;
        c.arm([&] {
            ran = true;
            c.request(sm());
            inside = ev;  // what happened to the scenes while the callback still runs
        });
        c.fire();
        ASSERT_TRUE(ran) << c.what;
        EXPECT_EQ(inside, Events{}) << c.what << ": nothing is torn down inside the callback";
        EXPECT_EQ(ev, c.applied) << c.what << ": applied once the callback is over";
        EXPECT_FALSE(sm().pending()) << c.what;
    }
}

// A request asked in a timer between two frame steps fades from when it was asked, as it
// would have if applied at once.
TEST_F(SceneTest, AWaitingRequestFadesFromWhenItWasAsked) {
    sm().changeScene("a", 0);
    e().timers().after(10, [this](const TimerEvent&) { sm().changeScene("b", 200); });
    e().advance(1000.0 / 60);  // one step: the timer at 10 ms, the settle point at 16.7 ms
    EXPECT_EQ(sm().currentName(), "b");
    EXPECT_NEAR(sm().find("a")->view().alpha, 1 - (1000.0 / 60 - 10) / 100, 1e-3);
}

}  // namespace
