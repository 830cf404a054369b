// The shell: options, the SDL window (a desktop window or the browser's canvas) or an offscreen
// surface, folders, services, the frame function and the scripted offscreen run.
// Invariant: the window's run is frame() and nothing else; only the desktop's loop around it
// may block or sleep.
//
// Contents
//   ShellOptions, parseOptions   the shell's own command line (the game reads none of it)
//   SdlLibs                      SDL, SDL_image and SDL_ttf set up once per process
//   Offscreen                    software rendering into a surface: tests and tools
//   Shell                        the executable's whole run
//
// Input from the window and from scripts is recorded, then queued to the engine, which drains
// it at the input point of each frame (a script's shot drains it first, so the picture shows the
// items before it). Lifecycle events from the event watch are drained at once: the OS may freeze
// the app before the next frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/engine.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/script.h"
#include "platform/services.h"

namespace plat {

// What the shell knows of the app it runs: its names, its content area and frame rate, and how
// to start it. The executable fills it in; the shell itself knows no game.
// The app's own settings, NAME=VALUE pairs from --set, which the shell hands on unread.
using AppSettings = eng::AppSettings;

struct AppInfo {
    std::string orgName = "app", appName = "app";  // the data folder, the window title, captures
    float contentWidth = 320, contentHeight = 480;
    int fps = 60;
    std::vector<std::string> firstScenes;  // scenes --scene may name, beside "enginetest"
    std::string settingsHelp;              // the settings --set may give, for --help
    std::string iconFile;                  // the window's icon, a PNG in the resource folder
    std::string windowClass;               // the desktop's name for the window (its menu entry's)
    std::function<void(eng::Engine&, const std::string& firstScene, const AppSettings& settings)> start;
    std::string noticeFont;  // the resource font of the platform's notices
    // Whether the back key would do nothing now but what a phone does with it: leave the app
    // (the table with nothing over it). The browser's own back then leaves the page.
    std::function<bool(eng::Engine&)> backLeavesApp;
};

struct DeviceProfile {
    const char* name;
    int width, height;
};
// "phone" 1080×1920, "tall" 1080×2340, "tablet" 1536×2048, "square" 1440×1440, "small" 720×1280.
const DeviceProfile* findDevice(const std::string& name);

struct ShellOptions {
    int width = 405, height = 720;  // window size: points on screen, pixels offscreen
    bool sizeGiven = false;         // --size or --device: the window's last place is not taken
    std::string dataDir, resDir, env, scene, script, outDir, record;
    std::string seedDir;  // files copied into the documents folder before the app starts
    AppSettings appSettings;  // --set NAME=VALUE, in order
    bool offscreen = false;
    int frames = -1;  // offscreen: frames to run (-1: until the script ends)
    int apiLevel = 0;
    bool help = false;
};
// The shell's command line into o. False at the first argument that is no option, an unknown
// option, a value missing or bad, or an option that needs --offscreen without it: `error` then
// says which in one line (without the usage), and o holds what came before it. `scenes` are
// the app's first scenes that --scene may name beside "enginetest".
bool parseOptions(int argc, const char* const* argv, ShellOptions& o, std::string& error,
                  const std::vector<std::string>& scenes = {});
// The options, with the app's first scenes.
std::string usageText(const std::vector<std::string>& scenes);
// A scene --scene may name: one of the app's, or the shell's own "enginetest".
bool isFirstScene(const std::vector<std::string>& scenes, const std::string& name);

// Initialises SDL (video only when asked), SDL_image and SDL_ttf for as long as it lives.
class SdlLibs {
public:
    explicit SdlLibs(bool video);
    ~SdlLibs();
    SdlLibs(const SdlLibs&) = delete;
    SdlLibs& operator=(const SdlLibs&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false, video_ = false;
};

// A software renderer drawing into a surface of an exact pixel size: no window, no display.
class Offscreen {
public:
    Offscreen(int pixelWidth, int pixelHeight, float contentWidth = 320, float contentHeight = 480);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Letterbox metrics of this size for the 320 × 480 content area.
    eng::ScreenMetrics metrics() const;
    // Hands the metrics to the engine and makes text measuring use the real fonts.
    void attach(eng::Engine& e);

    // Draws the engine's stage into the surface.
    void render(eng::Engine& e);
    // The colour at a device pixel of the last render (alpha 255); black outside.
    SDL_Color pixel(int x, int y) const;
    // A copy of the last render (the caller frees it).
    SDL_Surface* copy() const;
    bool savePng(const std::string& path) const;
    Renderer& renderer() { return *renderer_; }

private:
    int w_, h_;
    float contentW_, contentH_;
    SdlLibs libs_{false};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// The window loop's time: SDL's counter and its waits, or a stepped clock that a test or tool
// moves on itself (each wait then takes no real time).
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual double nowMs() = 0;
    // Waits ms; with untilEvent, less when an event comes first (the idle sleep).
    virtual void wait(double ms, bool untilEvent) = 0;
};

// The window's run is one frame function: the desktop calls it in a loop that sleeps while
// idle; the browser calls it from each animation frame and never blocks or sleeps.
class Shell {
public:
    Shell(ShellOptions o, AppInfo app);
    ~Shell();
    // The whole run: set-up, the app, the loop, shut-down. The process exit code.
    // In the browser it hands the loop to the page and does not return: the shell must live on
    // the heap, beyond main.
    int run();
    // Frames the window loop has drawn (benchmarks and tests count them).
    long framesDrawn() const { return framesDrawn_.load(); }
    // The window loop's time from c (which must outlive the run) instead of SDL's; tests only.
    void setClock(LoopClock* c);
#ifdef __EMSCRIPTEN__
    // The browser's loop: the page calls webFrame on an animation frame and webTick on a
    // timeout when a timer is due while idle. Each says when to call again: 0 at the next
    // animation frame, a positive number of ms (the next due timer), -1 only on input, a
    // resize or a shown tab, -2 never (the app has quit).
    double webFrame();
    double webTick();
    // Another tab takes the game: this one suspends (and so saves) at once, and plays no more.
    void webSuspend();
    // The browser's back: true when it should leave the page (see AppInfo::backLeavesApp), else
    // it is queued as the back key.
    bool webBrowserBack();
#endif

private:
    bool setUpFolders();
    void seedDocuments();
    bool openWindow();
    void keepWindowPlace();  // the desktop window's size and position, for the next start
    void setWindowIcon();
    // False, with a log line pointing to --offscreen, when SDL found no display to open a window on.
    bool displayFound() const;
    void startGame();
    void apply(const InputAction& a);
    void applyAll(const std::vector<InputAction>& acts);
    void toggleFullscreen();
    SDL_Surface* captureScreen();
    int runWindow();
    // One frame of the window: its events, the engine's step, a draw when anything changed.
    // False once the app has quit.
    bool frame();
    // Desktop only: sleeps until an event or the next timer when idle, else to the frame rate.
    void waitForNextFrame();
    void finish();
    static int lifecycleWatch(void* self, SDL_Event* ev);
    int runOffscreen();
    void runScriptItem(const ScriptItem& it, std::map<int, std::pair<float, float>>& starts);
    void updateWindowMetrics();
    // A pointing hand over whatever would take a touch at the mouse's place, an arrow elsewhere.
    void updateCursor();
    void saveShot(const std::string& name);
    // A line over the bottom of the screen for a few seconds, above every scene; a new one
    // replaces it.
    void showNotice(const std::string& text);

    ShellOptions o_;
    AppInfo app_;
    std::vector<ScriptItem> script_;  // offscreen: the items of --script, read before the start
    double frameMs_;
    std::string res_, docs_, caches_, out_;
    std::unique_ptr<SdlLibs> libs_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<Offscreen> off_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    InputMapper input_;
    Recorder recorder_;
    bool running_ = true;
    bool forceDraw_ = true;
    // The window's frame state, kept between frame() calls.
    std::uint64_t lastHash_ = 0;
    double lastFrame_ = 0, frameStart_ = 0;  // the loop clock's ms
    double allowanceMs_ = 0;
    bool drew_ = false, animating_ = false;
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    bool handShown_ = false;
    bool pointerKnown_ = false;
    float pointerX_ = 0, pointerY_ = 0;  // the mouse, content coordinates
    float screenW_ = 405, screenH_ = 720;  // the phone's screen shape: the window's at its opening
    eng::GroupPtr notice_;
    std::atomic<long> framesDrawn_{0};  // read from a benchmark's timer thread
#ifdef __EMSCRIPTEN__
    double webNext();
    bool idleCounts_ = false;  // the page sleeps and the time it sleeps is game time
#endif
    std::unique_ptr<LoopClock> sdlClock_;
    LoopClock* clock_ = nullptr;  // sdlClock_ unless a test set its own
};

}  // namespace plat
