// Scripts and recordings: what is accepted, what is refused with a log line, a recording read
// back as the same script, an offscreen run of the shell that replays a script into a
// screenshot, and the windowed loop leaving the app on a back key the app leaves alone.
#include <cstdlib>
#include <filesystem>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/script.h"
#include "platform/main/gameApp.h"
#include "platform/shell.h"
#include "tests/platform/windowedRun.h"
#include "tests/support/tempDir.h"

namespace {

using Kind = plat::ScriptItem::Kind;

// Each bad item is parsed together with a good quit item at 9 ms behind it, so a parser that gave
// up at the first fault would fail as surely as one that let the bad item through. The expected
// text is only a fragment, which leaves the rest of the log line free to change.
TEST(Script, BadItemsAreLoggedAndSkipped) {
    eng::log::setQuiet(true);
    struct Case {
        const char* json;
        const char* why;  // a fragment of the log line
    } cases[] = {
        {R"({"touch":"began","x":1,"y":2})", "no time"},
        {R"({"t":-5,"quit":true})", "no time"},
        {R"({"t":0,"touch":"pressed","x":1,"y":2})", "unknown touch phase"},
        {R"({"t":0,"touch":"began","x":1})", "needs"},
        {R"({"t":0,"touch":"began","x":1,"y":2,"px":3,"py":4})", "needs"},
        {R"({"t":0,"touch":"began","x":"a","y":2})", "not a number"},
        {R"({"t":0,"touch":"began","x":1,"y":2,"id":-1})", "id"},
        {R"({"t":0,"touch":"began","x":1,"y":2,"taps":0})", "taps"},
        {R"({"t":0,"key":""})", "key"},
        {R"({"t":0,"key":"a","phase":"sideways"})", "phase"},
        {R"({"t":0,"key":"z","mods":["ctrl","hyper"]})", "mods"},
        {R"({"t":0,"key":"z","mods":"ctrl"})", "mods"},
        {R"({"t":0,"system":"sleep"})", "system"},
        {R"({"t":0,"shot":"../escape.png"})", "plain file name"},
        {R"({"t":0,"shot":"/tmp/x.png"})", "plain file name"},
        {R"({"t":0})", "no touch"},
        {R"(17)", "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case: several cases expect the same fragment, such as "needs" or
        // "mods", and a line logged for an earlier one must not satisfy a later one.
        eng::log::Capture cap;
        auto items = plat::parseScript(eng::Json::array({eng::Json::parse(c.json), eng::Json::parse(R"({"t":9,"quit":true})")}));
        // This has to be an ASSERT, since the next line indexes the list and would read past the
        // end of an empty one.
        ASSERT_EQ(items.size(), 1u) << "the good item stays";
        EXPECT_EQ(items[0].kind, Kind::Quit);
        EXPECT_TRUE(cap.contains(c.why));
    }
    // The outermost value is held to its own rule: an object in place of the array gives an empty
    // script and one log line.
    eng::log::Capture cap;
    EXPECT_TRUE(plat::parseScript(eng::Json::object()).empty());
    EXPECT_TRUE(cap.contains("not a JSON array"));
}

// The file lists times 500, 0, 500, 100 and the script must come out as 0, 100, 500, 500. The two
// items at 500 keep the order they were written in, so the key press still comes before the shot
// that may show its effect. A sort that is not stable could swap them.
TEST(Script, ItemsRunInTimeOrderEqualTimesInFileOrder) {
    auto items = plat::parseScript(eng::Json::parse(R"([
        {"t":500,"key":"t"},
        {"t":0,"touch":"began","px":10,"py":20,"id":2},
        {"t":500,"shot":"table"},
        {"t":100,"system":"suspend"}])"));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, Kind::Touch);
    // Giving px and py in place of x and y is what sets this flag; a player of the script must
    // then convert the position from window pixels to content coordinates before it dispatches the
    // touch.
    EXPECT_TRUE(items[0].windowPixels);
    EXPECT_EQ(items[0].id, 2);
    EXPECT_EQ(items[1].kind, Kind::System);
    EXPECT_EQ(items[2].kind, Kind::Key);
    EXPECT_FALSE(items[2].keyPhase.has_value()) << "no phase: a whole press";
    // A shot name without an extension has .png added while the script is parsed, so the item
    // already holds the final file name.
    EXPECT_EQ(items[3].shot, "table.png");
}

// Six actions go into the recorder and four must come back, in the order they were added. The same
// check then runs on a damaged copy of the file, so a cut recording has to yield every item that
// was written in full.
TEST(Script, ARecordingReadsBackAsTheSameEventsEvenWhenCutShort) {
    eng::log::setQuiet(true);
    testsupport::TempDir dir;
    const std::string path = dir.file("rec.json");
    {
        // The recorder lives in its own block and is closed there, so the file is complete before
        // it is loaded below.
        plat::Recorder rec;
        ASSERT_TRUE(rec.open(path));
        plat::InputAction touch;
        touch.kind = plat::InputAction::Kind::Touch;
        touch.touch.phase = eng::TouchPhase::Moved;
        touch.touch.x = 12.345f;
        touch.touch.y = 67.5f;
        touch.touch.id = 3;
        touch.touch.tapCount = 2;
        // The time comes back as 16.7, checked to within 1e-9: times are kept to a tenth of a
        // millisecond. The other times used here have at most one decimal, so they lose nothing.
        rec.add(16.6667, touch);
        plat::InputAction hover;
        hover.kind = plat::InputAction::Kind::Pointer;  // the cursor only: not recorded
        rec.add(20, hover);
        plat::InputAction key;
        key.kind = plat::InputAction::Kind::Key;
        key.key = {"back", eng::KeyPhase::Up};
        rec.add(33.3, key);
        key.key = {"z", eng::KeyPhase::Down, {.shift = true, .ctrl = true}};
        rec.add(40, key);
        plat::InputAction sys;
        sys.kind = plat::InputAction::Kind::System;
        sys.system = eng::SystemEvent::Suspend;
        rec.add(50, sys);
        sys.system = eng::SystemEvent::Start;  // the shell's own: not recorded
        rec.add(50, sys);
        rec.close();
    }
    // A failed ASSERT inside a lambda returns from the lambda only, so the test goes on to its
    // next step after a wrong count. The count comes first because the lines after it index up to
    // item 3.
    auto check = [](const std::vector<plat::ScriptItem>& items) {
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].kind, Kind::Touch);
        EXPECT_EQ(items[0].phase, eng::TouchPhase::Moved);
        EXPECT_NEAR(items[0].x, 12.345f, 0.01f);
        EXPECT_EQ(items[0].id, 3);
        EXPECT_EQ(items[0].taps, 2);
        EXPECT_NEAR(items[0].t, 16.7, 1e-9);
        EXPECT_EQ(items[1].key, "back");
        EXPECT_EQ(items[1].keyPhase, eng::KeyPhase::Up);
        EXPECT_EQ(items[1].keyModifiers, eng::KeyModifiers{}) << "a plain key";
        EXPECT_EQ(items[2].key, "z");
        EXPECT_EQ(items[2].keyModifiers, (eng::KeyModifiers{.shift = true, .ctrl = true})) << "Ctrl+Shift+Z replays as such";
        EXPECT_EQ(items[3].system, eng::SystemEvent::Suspend);
    };
    auto whole = plat::loadScript(path);
    ASSERT_TRUE(whole);
    check(*whole);

    // A crash leaves the file without its closing bracket.
    std::string text = dir.read("rec.json");
    // The last bracket in the text closes the outer array. Dropping it with everything after it,
    // then adding a comma and a newline, leaves the file as if writing had stopped between two
    // items.
    text.erase(text.rfind(']'));
    dir.write("cut.json", text + ",\n");
    auto cut = plat::loadScript(dir.file("cut.json"));
    ASSERT_TRUE(cut);
    check(*cut);
}

// An empty result means the name is refused. A name that does not end in .png gets the ending
// added, not swapped in: "a.b" becomes "a.b.png".
TEST(Script, ShotNamesStayInTheOutputFolder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"table.png", "table.png"}, {"table", "table.png"}, {"a.b", "a.b.png"},
        {"../x.png", ""}, {"sub/x.png", ""}, {"..", ""}, {"", ""}, {"c:\\x.png", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::safeShotName(c.in), c.out) << c.in;
}

// The first bad argument stops the parse and is named in one line; an unknown option takes
// nothing after it.
TEST(ShellOptions, TheFirstBadArgumentIsNamedAndNothingAfterItIsRead) {
    // The size is checked for refused command lines too. 405 by 720 is what the options hold when
    // no size was accepted, so in the case of --bogus followed by --device tall it proves that the
    // device was not read; the first case shows that the same device gives 1080 by 2340.
    struct Case {
        std::vector<const char*> args;
        const char* error;  // "" for a good command line
        int width, height;
    } cases[] = {
        {{"x", "--device", "tall"}, "", 1080, 2340},
        {{"x", "--size=800x600"}, "", 800, 600},
        {{"x", "--offscreen", "--scene", "settings", "--frames", "3"}, "", 405, 720},
        {{"x", "--size", "800"}, "--size wants WxH, 16 to 8192 each: \"800\"", 405, 720},
        {{"x", "--size", "-5x10"}, "--size wants WxH", 405, 720},
        {{"x", "--size", "99999x10"}, "--size wants WxH", 405, 720},
        {{"x", "--device", "toaster"}, "--device: unknown device \"toaster\"", 405, 720},
        {{"x", "--offscreen", "--frames"}, "--frames needs a value", 405, 720},
        {{"x", "--data="}, "--data needs a value", 405, 720},
        {{"x", "--bogus", "1"}, "unknown option --bogus", 405, 720},
        {{"x", "--bogus", "--device", "tall"}, "unknown option --bogus", 405, 720},
        {{"x", "-q"}, "unknown option -q", 405, 720},
        {{"x", "table.json"}, "unexpected argument \"table.json\"", 405, 720},
        {{"x", "--offscreen=yes"}, "--offscreen takes no value", 405, 720},
        {{"x", "--env", "phone"}, "--env wants simulator or device: \"phone\"", 405, 720},
        {{"x", "--scene", "splash"}, "--scene: no first scene \"splash\"", 405, 720},
        {{"x", "--script", "s.json"}, "--script works only with --offscreen", 405, 720},
        {{"x", "--frames", "5"}, "--frames works only with --offscreen", 405, 720},
    };
    for (const auto& c : cases) {
        plat::ShellOptions o;
        std::string error;
        // The first argument, "x", stands in the place of the program name. The last parameter
        // lists the scene names that --scene accepts, which is why "settings" passes and "splash"
        // is refused.
        const bool good = plat::parseOptions(static_cast<int>(c.args.size()), c.args.data(), o, error, {"settings"});
        EXPECT_EQ(good, *c.error == 0) << c.args[1];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets a case give just the opening of the message, as "--size wants WxH" does
        // without the quoted value.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.args[1] << ": " << error;
        EXPECT_EQ(o.width, c.width) << c.args[1];
        EXPECT_EQ(o.height, c.height) << c.args[1];
    }
}

// --set gathers the app's settings in order, unread; a value without a name is refused.
TEST(ShellOptions, SetGathersTheAppsSettings) {
    // Only the first equals sign after the option parts name from value: "note=a=b" gives the name
    // note and the value "a=b". In "--set=ads=off" the first sign ends the option itself and the
    // second one splits the pair.
    std::vector<const char*> args = {"x", "--set", "adLoadMs=500", "--set=ads=off", "--set", "note=a=b"};
    plat::ShellOptions o;
    std::string error;
    EXPECT_TRUE(plat::parseOptions(static_cast<int>(args.size()), args.data(), o, error));
    EXPECT_EQ(o.appSettings, (plat::AppSettings{{"adLoadMs", "500"}, {"ads", "off"}, {"note", "a=b"}}));
    // The three refused forms are a name with no equals sign, a value with an empty name, and an
    // empty argument. None may leave an entry behind in the settings.
    for (const char* bad : {"adLoadMs", "=5", ""}) {
        plat::ShellOptions b;
        std::vector<const char*> a = {"x", "--set", bad};
        EXPECT_FALSE(plat::parseOptions(static_cast<int>(a.size()), a.data(), b, error)) << bad;
        EXPECT_TRUE(b.appSettings.empty()) << bad;
        EXPECT_NE(error.find("--set"), std::string::npos) << bad;
    }
}

// The whole shell, offscreen: the test scene, a tap on its circle, a suspend sent twice, a shot.
TEST(ShellRun, AScriptReplaysIntoAScreenshot) {
    // The run is driven wholly by the script, and its results are read from what it leaves behind:
    // the shot, the captured log lines, the recording and the log file. The session records itself
    // while it replays, so one run covers both directions.
    eng::log::setQuiet(true);
    testsupport::TempDir data, out;
    data.write("script.json", R"([
        {"t":0,"touch":"began","x":160,"y":400},
        {"t":50,"touch":"ended","x":160,"y":400},
        {"t":100,"system":"suspend"},
        {"t":120,"system":"suspend"},
        {"t":150,"system":"resume"},
        {"t":1000,"shot":"scene.png"},
        {"t":1200,"quit":true},
        {"t":5000,"shot":"never.png"}])");
    plat::ShellOptions o;
    o.offscreen = true;
    o.width = 320;
    o.height = 480;
    o.scene = "enginetest";
    o.dataDir = data.path();
    o.resDir = SOL_SOURCE_DIR "/resources";
    o.script = data.file("script.json");
    o.outDir = out.path();
    o.record = data.file("rec.json");
    eng::log::Capture cap;
    {
        // The shell is destroyed at the end of this block, before any of its output files are
        // opened.
        plat::Shell shell(o, plat::gameApp());
        EXPECT_EQ(shell.run(), 0);
    }
    ASSERT_TRUE(out.exists("scene.png"));
    EXPECT_FALSE(out.exists("never.png")) << "nothing runs after quit";
    SDL_Surface* shot = IMG_Load(out.file("scene.png").c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 480);
    SDL_FreeSurface(shot);

    int suspends = 0, exits = 0;
    // Each comparison adds 0 or 1. The suspend at 100 counts, the repeat at 120 does not, the
    // resume at 150 brings the app back, and the quit at 1200 suspends it again before the exit:
    // two suspends and one exit.
    for (const auto& l : cap.lines()) {
        suspends += l == "Engine test: system event suspend";
        exits += l == "Engine test: system event exit";
    }
    EXPECT_EQ(suspends, 2) << "the repeated suspend reaches the app once, quitting in the foreground once more";
    EXPECT_EQ(exits, 1);
    // The session's own recording replays the same events.
    auto rec = plat::loadScript(data.file("rec.json"));
    ASSERT_TRUE(rec);
    ASSERT_GE(rec->size(), 4u);
    EXPECT_EQ((*rec)[0].kind, Kind::Touch);
    EXPECT_EQ(rec->back().kind, Kind::Quit);
    // The quit may be recorded up to 17 ms away from the script's 1200, so the times are not
    // compared exactly.
    EXPECT_NEAR(rec->back().t, 1200, 17);
    EXPECT_TRUE(std::filesystem::exists(data.file("caches/log.txt")));
}

// The windowed loop on SDL's dummy video driver (no display needed): Escape is pressed and
// released at the start. The shell queues it; the engine reports whether the app consumed it.
TEST(ShellRun, ABackKeyTheAppLeavesAloneLeavesTheApp) {
    // Both cases send the same two key events and differ only in what the app's key listener
    // returns. That answer decides whether the run ends at once or goes on until the window is
    // closed by the timer.
    eng::log::setQuiet(true);
    struct Case {
        const char* what;
        bool consume;
    } cases[] = {{"left alone", false}, {"consumed", true}};
    for (const Case& c : cases) {
        testsupport::TempDir data;
        plat::ShellOptions o;
        o.width = 160;
        o.height = 240;
        o.dataDir = data.path();
        o.resDir = SOL_SOURCE_DIR "/resources";
        o.record = data.file("rec.json");
        // Each system event is stored with the engine's time when it was heard, so that the end of
        // the test can tell whether the clock moved between start and exit. The list is declared
        // outside the callback because the listeners write to it during the run and it is read
        // afterwards.
        std::vector<std::pair<eng::SystemEvent, double>> heard;
        plat::AppInfo app;
        app.start = [&](eng::Engine& e, const std::string&, const plat::AppSettings&) {
            // Escape reaches the app under the name "back". Returning true marks the key as
            // consumed, for the press and the release alike.
            e.addKeyListener([&](const eng::KeyEvent& k) { return c.consume && k.keyName == "back"; });
            e.addSystemListener([&](eng::SystemEvent s) { heard.push_back({s, e.now()}); });
            for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                // SDL copies the event into its queue, so a local variable that ends with each
                // pass of the loop is enough.
                SDL_Event ev{};
                ev.type = type;
                ev.key.keysym.sym = SDLK_ESCAPE;
                ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                SDL_PushEvent(&ev);
            }
            // The way out when the key is consumed: the window is closed later.
            e.timers().after(200, [](const eng::TimerEvent&) { testsupport::closeWindow(); });
        };
        eng::log::Capture cap;
        EXPECT_EQ(testsupport::runWindowed(o, app), 0) << c.what;
        EXPECT_EQ(cap.contains("Back key not consumed: leaving the app"), !c.consume) << c.what;
        // Start, suspend and exit are the whole life of the app in both cases, whether it ends by
        // the key or by the closed window. The count must hold before the entries are indexed here
        // and further down.
        ASSERT_EQ(heard.size(), 3u) << c.what;
        EXPECT_EQ(heard[0].first, eng::SystemEvent::Start) << c.what;
        EXPECT_EQ(heard[1].first, eng::SystemEvent::Suspend) << c.what;
        EXPECT_EQ(heard[2].first, eng::SystemEvent::Exit) << c.what;

        auto rec = plat::loadScript(data.file("rec.json"));
        ASSERT_TRUE(rec) << c.what;
        // The recording holds the press as well as the release, so the search asks for the release
        // phase; its time is the one the exit is compared with.
        auto up = std::find_if(rec->begin(), rec->end(), [](const plat::ScriptItem& i) {
            return i.kind == Kind::Key && i.key == "back" && i.keyPhase == eng::KeyPhase::Up;
        });
        ASSERT_NE(up, rec->end()) << c.what << ": the recording has the key";
        ASSERT_EQ(rec->back().kind, Kind::Quit) << c.what;
        if (!c.consume) {
            // Left at once: the exit follows the key at the same clock time, before time moves.
            EXPECT_EQ(rec->back().t, up->t) << c.what;
            // The check before this one compares two times in the recording; this one uses the
            // engine's own clock, which must read the same at the exit as it did at the start.
            EXPECT_EQ(heard[2].second, heard[0].second) << c.what;
        } else {
            // The timer that closes the window fires after 200 ms, so an earlier quit would mean
            // that the consumed key had ended the run.
            EXPECT_GE(rec->back().t, 200) << c.what << ": it stayed until the window closed";
        }
    }
}

}  // namespace
