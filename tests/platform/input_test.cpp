// SDL events to engine input: content coordinates on a high-density window, one touch per
// gesture (marked duplicates dropped), key names, and the de-duplicated lifecycle.
#include <gtest/gtest.h>

#include "platform/input.h"

namespace {

using Kind = plat::InputAction::Kind;

// The event starts zeroed, so the click count stays 0 unless a test sets it. A `which` of 0 is an
// ordinary mouse; passing SDL_TOUCH_MOUSEID makes the copy SDL derives from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.which = which;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.which = which;
    ev.motion.x = x;
    ev.motion.y = y;
    return ev;
}
// Finger positions are fractions of the window from 0 to 1, unlike the mouse's window points. The
// default device 7 is an arbitrary one that differs from SDL_MOUSE_TOUCHID, so the event counts as
// a real finger.
SDL_Event finger(Uint32 type, float fx, float fy, SDL_FingerID id, SDL_TouchID touch = 7) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = touch;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = fx;
    ev.tfinger.y = fy;
    return ev;
}
// A nonzero `repeat` marks the auto-repeat of a key held down, and `mod` is the modifier state at
// the moment of the event.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat;
    return ev;
}
SDL_Event window(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    return ev;
}

// A 405 × 720 point window drawn at twice the density: 810 × 1440 pixels, content scale 2.53.
class InputTest : public ::testing::Test {
protected:
    // The window size is in points, as mouse events are, while the letterbox is in pixels; the
    // mapper needs both to get from one to the other. Each test gets a new fixture, so held
    // touches, suspension and exit never leak between tests.
    InputTest() { in.setWindow(405, 720, eng::letterbox(810, 1440)); }
    plat::InputMapper in;
};

TEST_F(InputTest, MouseBecomesOneTouchInContentCoordinates) {
    auto began = in.map(mouseButton(SDL_MOUSEBUTTONDOWN, 202, 360));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].kind, Kind::Touch);
    EXPECT_EQ(began[0].touch.phase, eng::TouchPhase::Began);
    // 202 points are 404 pixels at double density, and 404 / 2.53 is about 159.7, hence the
    // tolerance of 1. Leaving out the density would give about 80.
    EXPECT_NEAR(began[0].touch.x, 160, 1);
    EXPECT_NEAR(began[0].touch.y, 240, 1);
    EXPECT_EQ(began[0].touch.id, 0);

    // The button is still held, so this motion continues the touch begun above rather than moving
    // a bare cursor.
    auto moved = in.map(mouseMotion(0, 0));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].touch.phase, eng::TouchPhase::Moved);
    const auto& sm = eng::letterbox(810, 1440);
    EXPECT_NEAR(moved[0].touch.x, -sm.originX / sm.scale, 0.01);  // the window's left edge, in the bleed
    // The start stays where the press was, however far the touch has moved since.
    EXPECT_NEAR(moved[0].touch.xStart, 160, 1);

    auto ended = in.map(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].touch.phase, eng::TouchPhase::Ended);
    const auto hover = in.map(mouseMotion(202, 360));
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].kind, Kind::Pointer) << "motion without a button is no touch, only the cursor's place";
    EXPECT_NEAR(hover[0].touch.x, 160, 1);
    EXPECT_NEAR(hover[0].touch.y, 240, 1);
    EXPECT_TRUE(in.map(mouseMotion(5, 5, SDL_TOUCH_MOUSEID)).empty()) << "a finger's copy moves no cursor";
    EXPECT_TRUE(in.map(mouseButton(SDL_MOUSEBUTTONUP, 5, 5)).empty()) << "a release without a press";
}

TEST_F(InputTest, AMousePressCarriesItsClickCount) {
    for (Uint8 clicks : {1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(clicks));
        SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 202, 360), up = mouseButton(SDL_MOUSEBUTTONUP, 202, 360);
        // The helper leaves the count at zero, so it is set on both ends of the click.
        down.button.clicks = up.button.clicks = clicks;
        const auto began = in.map(down);
        // SDL's motion event has no click count, so the mapper has to remember the one from the
        // press for the check below to hold.
        const auto moved = in.map(mouseMotion(203, 360));
        const auto ended = in.map(up);
        ASSERT_EQ(began.size(), 1u);
        ASSERT_EQ(moved.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        for (const auto* a : {&began[0], &moved[0], &ended[0]}) EXPECT_EQ(a->touch.tapCount, clicks);
    }
    // The last mouse press had three clicks; a result of 1 here also shows that the mouse's count
    // does not carry over to a finger.
    const auto f = in.map(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 4));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].touch.tapCount, 1) << "a finger's touch counts no clicks";
}

TEST_F(InputTest, SynthesisedDuplicatesAreDropped) {
    struct Case {
        const char* what;
        SDL_Event ev;
    } cases[] = {
        {"mouse press made from a touch", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)},
        {"mouse motion made from a touch", mouseMotion(10, 10, SDL_TOUCH_MOUSEID)},
        {"touch made from the mouse", finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID)},
    };
    // All cases go through one mapper: had the first press been accepted, the motion after it
    // would come out as a moved touch.
    for (const auto& c : cases) EXPECT_TRUE(in.map(c.ev).empty()) << c.what;
}

TEST_F(InputTest, FingersGetSmallIdsOfTheirOwn) {
    // SDL's finger ids may be any number, so the mapper hands out its own from 1 up; 0 is the
    // mouse's, as the first test shows.
    auto a = in.map(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1001));
    auto b = in.map(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 1002));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].touch.id, 1);
    EXPECT_EQ(b[0].touch.id, 2);
    EXPECT_NEAR(a[0].touch.x, 160, 0.5);
    EXPECT_NEAR(a[0].touch.y, 240, 0.5);
    // Lifting the first finger frees id 1 while the second still holds 2.
    auto up = in.map(finger(SDL_FINGERUP, 0.5f, 0.6f, 1001));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].touch.phase, eng::TouchPhase::Ended);
    EXPECT_EQ(up[0].touch.id, 1);
    EXPECT_TRUE(in.map(finger(SDL_FINGERMOTION, 0.5f, 0.6f, 1001)).empty()) << "a finger already lifted";
    // The new finger takes the freed 1 rather than going on to 3.
    EXPECT_EQ(in.map(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1003))[0].touch.id, 1) << "a free id is reused";
}

TEST_F(InputTest, KeysGetTheEngineNames) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode sc;
        const char* name;  // "" = no event
    } cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "back"},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, "back"},
        {SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK, "back"},
        {SDLK_s, SDL_SCANCODE_S, "s"},
        {SDLK_b, SDL_SCANCODE_B, "b"},
        {SDLK_7, SDL_SCANCODE_7, "7"},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, "space"},
        {SDLK_F5, SDL_SCANCODE_F5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto down = in.map(key(SDL_KEYDOWN, c.sym, c.sc));
        // The release is mapped before the check for an unnamed key, so that no row leaves its key
        // down for the next.
        auto up = in.map(key(SDL_KEYUP, c.sym, c.sc));
        if (!*c.name) {
            EXPECT_TRUE(down.empty());
            continue;
        }
        ASSERT_EQ(down.size(), 1u);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(down[0].key.keyName, c.name);
        EXPECT_EQ(down[0].key.phase, eng::KeyPhase::Down);
        EXPECT_EQ(up[0].key.phase, eng::KeyPhase::Up);
    }
    // The loop has already released S, so it is the repeat flag that drops this press, not a
    // memory of the key being held.
    EXPECT_TRUE(in.map(key(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, 1)).empty()) << "auto-repeat";
}

// Reduces actions to their kinds, in order. System events are appended to `sys`, which is not
// cleared first, so callers pass an empty vector.
std::vector<Kind> kinds(const std::vector<plat::InputAction>& acts, std::vector<eng::SystemEvent>* sys = nullptr) {
    std::vector<Kind> out;
    for (const auto& a : acts) {
        out.push_back(a.kind);
        if (sys && a.kind == Kind::System) sys->push_back(a.system);
    }
    return out;
}

TEST_F(InputTest, KeysCarryTheModifiersHeld) {
    using M = eng::KeyModifiers;
    struct Case {
        const char* what;
        Uint16 mod;
        M want;
        bool command;  // Ctrl, Alt or Super: not a plain key, so no developer key
    } cases[] = {
        {"plain", KMOD_NONE, {}, false},
        {"caps lock and num lock are no modifiers", KMOD_CAPS | KMOD_NUM, {}, false},
        {"shift alone", KMOD_LSHIFT, {.shift = true}, false},
        {"left ctrl", KMOD_LCTRL, {.ctrl = true}, true},
        {"right ctrl and shift", KMOD_RCTRL | KMOD_RSHIFT, {.shift = true, .ctrl = true}, true},
        {"alt", KMOD_LALT, {.alt = true}, true},
        {"super", KMOD_RGUI, {.super = true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The release carries modifiers too, read from its own event. The name stays "z" even with
        // Shift: the modifiers are reported beside it, not folded into it.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            auto acts = in.map(key(type, SDLK_z, SDL_SCANCODE_Z, 0, c.mod));
            ASSERT_EQ(acts.size(), 1u);
            EXPECT_EQ(acts[0].key.keyName, "z");
            EXPECT_EQ(acts[0].key.modifiers, c.want);
            EXPECT_EQ(acts[0].key.modifiers.command(), c.command);
        }
    }
}

TEST_F(InputTest, CtrlQQuitsAndF11IsTheWindowsOwn) {
    // Ctrl+Q leaves as closing the window does: suspend, exit, quit, and no "q" for the game.
    std::vector<eng::SystemEvent> sys;
    auto k = kinds(in.map(key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, 0, KMOD_LCTRL)), &sys);
    EXPECT_EQ(sys, (std::vector<eng::SystemEvent>{eng::SystemEvent::Suspend, eng::SystemEvent::Exit}));
    ASSERT_FALSE(k.empty());
    // Quit is an action kind of its own and so is absent from `sys`; it must come last, after the
    // game has had its suspend and exit.
    EXPECT_EQ(k.back(), Kind::Quit);
    EXPECT_TRUE(in.exited());

    // The fixture's mapper has exited by now, so the remaining keys need one that is still
    // running.
    plat::InputMapper other;
    other.setWindow(405, 720, eng::letterbox(810, 1440));
    // Ctrl with Alt is among the plain cases: Ctrl held is not enough, it must be held without
    // Alt. The casts give the braced list a single element type.
    for (const int mod : {int(KMOD_NONE), int(KMOD_LALT), KMOD_LCTRL | KMOD_LALT}) {
        auto q = other.map(key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, 0, static_cast<Uint16>(mod)));
        ASSERT_EQ(q.size(), 1u) << "Q without Ctrl alone is a key: " << mod;
        EXPECT_EQ(q[0].kind, Kind::Key);
    }
    EXPECT_FALSE(other.exited());
    auto f11 = other.map(key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11));
    ASSERT_EQ(f11.size(), 1u);
    EXPECT_EQ(f11[0].kind, Kind::Fullscreen);
    EXPECT_TRUE(other.map(key(SDL_KEYUP, SDLK_F11, SDL_SCANCODE_F11)).empty()) << "one toggle a press";
    EXPECT_TRUE(other.map(key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11, 1)).empty()) << "auto-repeat";
}

TEST_F(InputTest, LifecycleSuspendsAndResumesOncePerPeriod) {
    using S = eng::SystemEvent;
    struct Step {
        SDL_Event ev;
        std::vector<S> expect;
    } steps[] = {
        {window(SDL_WINDOWEVENT_SHOWN), {}},  // the first show of the window is no resume
        {window(SDL_WINDOWEVENT_MINIMIZED), {S::Suspend}},
        {window(SDL_WINDOWEVENT_HIDDEN), {}},
        {[] { SDL_Event e{}; e.type = SDL_APP_WILLENTERBACKGROUND; return e; }(), {}},
        {window(SDL_WINDOWEVENT_RESTORED), {S::Resume}},
        {window(SDL_WINDOWEVENT_SHOWN), {}},
        {[] { SDL_Event e{}; e.type = SDL_APP_DIDENTERBACKGROUND; return e; }(), {S::Suspend}},
        {[] { SDL_Event e{}; e.type = SDL_APP_WILLENTERFOREGROUND; return e; }(), {S::Resume}},
        {window(SDL_WINDOWEVENT_CLOSE), {S::Suspend, S::Exit}},
        {[] { SDL_Event e{}; e.type = SDL_QUIT; return e; }(), {}},  // after exit nothing more
    };
    int i = 0;
    // The steps share one mapper, so their order matters: minimizing suspends, and the hide and
    // background events that follow find it already suspended and add nothing, until the restore
    // resumes once.
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        std::vector<S> got;
        // Just the system events are compared; actions of other kinds, such as the quit after
        // closing, pass unnoticed here.
        kinds(in.map(s.ev), &got);
        EXPECT_EQ(got, s.expect);
    }
    EXPECT_TRUE(in.exited());
}

TEST_F(InputTest, ClosingWhileSuspendedExitsWithoutASecondSuspend) {
    in.map(window(SDL_WINDOWEVENT_MINIMIZED));
    std::vector<eng::SystemEvent> sys;
    auto k = kinds(in.map(window(SDL_WINDOWEVENT_CLOSE)), &sys);
    // Minimizing has already suspended the game, so closing adds the exit alone, where closing a
    // running window gives suspend and then exit.
    EXPECT_EQ(sys, std::vector<eng::SystemEvent>{eng::SystemEvent::Exit});
    EXPECT_EQ(k.back(), Kind::Quit);
}

TEST_F(InputTest, AHeldTouchIsCancelledBeforeTheAppLeaves) {
    // The mouse and a finger are held at once, to show that both kinds of touch are cancelled.
    in.map(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    in.map(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 9));
    auto acts = in.map(window(SDL_WINDOWEVENT_MINIMIZED));
    // Two cancels and then the suspend: the game hears the end of its touches while it is still
    // running.
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0].touch.phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(acts[1].touch.phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(acts[2].kind, Kind::System);
    // Cancelling also clears the mapper's record of the held button, so the real release counts as
    // one without a press.
    EXPECT_TRUE(in.map(mouseButton(SDL_MOUSEBUTTONUP, 100, 100)).empty()) << "the cancelled touch does not end again";
}

}  // namespace
