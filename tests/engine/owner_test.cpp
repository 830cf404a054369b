// Timers and key and system listeners that end with their owner: removed directly, with an
// ancestor group, by another callback in the same moment, or destroyed without removal.
#include <gtest/gtest.h>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// A scene group holding a card; things under test belong to the card.
class OwnerTest : public EngineTest {
public:
    GroupPtr scene;
    ObjPtr card;
    OwnerTest() { build(); }
    // loose: the card is on no stage, held by the test alone.
    void build(bool loose = false) {
        engine_ = std::make_unique<Engine>();
        scene = addGroup(&stage());
        card = addRect(loose ? nullptr : scene.get(), 50, 50, 10, 10);
    }
};

struct OwnerCase {
    const char* what;
    bool loose;
    std::function<void(OwnerTest&)> end;  // makes the card go
};

const OwnerCase kEnds[] = {
    {"owner removed", false, [](OwnerTest& t) { t.card->remove(); }},
    {"ancestor removed", false, [](OwnerTest& t) { t.scene->remove(); }},
    {"owner destroyed, never on a stage", true, [](OwnerTest& t) { t.card.reset(); }},
};

TEST_F(OwnerTest, AnOwnedTimerNeverFiresOnceItsOwnerHasGone) {
    for (const OwnerCase& c : kEnds) {
        build(c.loose);
        int fired = 0;
        TimerId id = e().timers().after(card, 100, [&](const TimerEvent&) { ++fired; }, 0);
        ASSERT_TRUE(id) << c.what;
        e().advance(50);
        c.end(*this);
        EXPECT_FALSE(e().timers().isActive(id)) << c.what;
        EXPECT_EQ(e().timers().activeCount(), 0u) << c.what;
        e().advance(500);
        EXPECT_EQ(fired, 0) << c.what;
    }
    build();
    int fired = 0;
    e().timers().after(card, 100, [&](const TimerEvent&) { ++fired; }, 0);
    e().advance(550);
    EXPECT_EQ(fired, 5) << "an owner that stays keeps its timer";
}

TEST_F(OwnerTest, AnOwnerRemovedByACallbackSilencesTimersDueInTheSameMoment) {
    std::vector<std::string> fired;
    // Older, so it fires first at 100 and takes the card away before the card's timers run.
    e().timers().after(100, [&](const TimerEvent&) { fired.push_back("remover"); card->remove(); });
    e().timers().after(card, 100, [&](const TimerEvent&) { fired.push_back("card"); });
    e().timers().after(scene, 100, [&](const TimerEvent&) { fired.push_back("scene"); });
    e().advance(1000.0 / 60 * 10);  // one step covers 100 ms: both are due within it
    EXPECT_EQ(fired, (std::vector<std::string>{"remover", "scene"})) << "the scene stays, the card does not";

    // A repeating timer whose callback removes its own owner fires no more.
    build();
    int count = 0;
    e().timers().after(card, 10, [&](const TimerEvent& ev) {
        ++count;
        if (ev.count == 2) card->remove();
    }, 0);
    e().advance(1000);
    EXPECT_EQ(count, 2);
}

TEST_F(OwnerTest, AnOwnedTimerNeedsALiveOwner) {
    log::Capture cap;
    auto none = [](const TimerEvent&) {};
    EXPECT_FALSE(e().timers().after(nullptr, 10, none));
    ObjPtr gone = addRect(&stage(), 0, 0, 1, 1);
    gone->remove();
    EXPECT_FALSE(e().timers().after(gone, 10, none));
    EXPECT_TRUE(cap.contains("timer: no owner, or a removed one; nothing scheduled"));
    EXPECT_EQ(e().timers().activeCount(), 0u);
}

TEST_F(OwnerTest, KeyAndSystemListenersEndWithTheirOwnerAndAreDropped) {
    for (const OwnerCase& c : kEnds) {
        build(c.loose);
        std::vector<std::string> heard;
        auto token = std::make_shared<int>(0);  // held only by the owned listeners
        e().addKeyListener(card, [&heard, token](const KeyEvent&) { heard.push_back("card key"); return true; });
        e().addSystemListener(card, [&heard, token](SystemEvent) { heard.push_back("card system"); });
        e().addKeyListener([&](const KeyEvent&) { heard.push_back("app key"); return true; });
        EXPECT_TRUE(e().dispatchKey({"back", KeyPhase::Up}));
        EXPECT_EQ(heard, (std::vector<std::string>{"card key"})) << c.what << ": the owner first consumes";
        heard.clear();
        c.end(*this);
        EXPECT_TRUE(e().dispatchKey({"back", KeyPhase::Up}));
        e().dispatchSystem(SystemEvent::Suspend);
        EXPECT_EQ(heard, (std::vector<std::string>{"app key"})) << c.what;
        EXPECT_EQ(token.use_count(), 1) << c.what << ": the engine let go of the owned listeners";
    }
}

TEST_F(OwnerTest, ListenersChangedDuringADispatch) {
    std::vector<std::string> heard;
    ListenerId second;
    // The first listener removes the card (owner of the second); the third adds a newcomer.
    e().addKeyListener([&](const KeyEvent&) {
        heard.push_back("first");
        card->remove();
        return false;
    });
    second = e().addKeyListener(card, [&](const KeyEvent&) { heard.push_back("second"); return false; });
    ListenerId third = e().addKeyListener([&](const KeyEvent&) {
        heard.push_back("third");
        e().addKeyListener([&](const KeyEvent&) { heard.push_back("newcomer"); return false; });
        return false;
    });
    e().addKeyListener([&](const KeyEvent&) { heard.push_back("fourth"); return false; });
    ASSERT_TRUE(second);
    EXPECT_FALSE(e().dispatchKey({"a", KeyPhase::Down}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "fourth"}))
        << "a removed owner's listener is skipped; a newcomer waits for the next event";

    // A listener that removes one later in the order, and one that removes itself.
    heard.clear();
    ListenerId self;
    build();
    e().addKeyListener([&](const KeyEvent&) { heard.push_back("remover"); e().removeKeyListener(third); return false; });
    third = e().addKeyListener([&](const KeyEvent&) { heard.push_back("victim"); return false; });
    self = e().addKeyListener(card, [&](const KeyEvent&) { heard.push_back("self"); e().removeKeyListener(self); return false; });
    e().dispatchKey({"a", KeyPhase::Down});
    e().dispatchKey({"a", KeyPhase::Up});
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", "self", "remover"}));
}

TEST_F(OwnerTest, AnOwnedListenerNeedsALiveOwner) {
    log::Capture cap;
    card->remove();
    EXPECT_FALSE(e().addKeyListener(card, [](const KeyEvent&) { return true; }));
    EXPECT_FALSE(e().addSystemListener(nullptr, [](SystemEvent) {}));
    EXPECT_FALSE(e().dispatchKey({"back", KeyPhase::Up}));
    EXPECT_TRUE(cap.contains("engine: a listener with no owner, or a removed one, is not added"));
}

}  // namespace
