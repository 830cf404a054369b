// The shell's run: the command line, SDL set up once, the window or offscreen surface, the
// frame function, the idle sleep, and the scripted offscreen run with its screenshots.
#include "platform/shell.h"
#include "platform/windowPlace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/deviceScreen.h"
#include "platform/testScene.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/webServices.h"
#endif

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr double kMaxFrameMs = 100.0;  // a stall (debugger, window drag) is not game time
constexpr double kMaxIdleWaitMs = 1000.0;

const DeviceProfile kDevices[] = {
    {"phone", 1080, 1920}, {"tall", 1080, 2340}, {"tablet", 1536, 2048},
    {"square", 1440, 1440}, {"small", 720, 1280},
};

std::optional<int> parseInt(const std::string& s, int lo, int hi) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

class SdlClock : public LoopClock {
public:
    double nowMs() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void wait(double ms, bool untilEvent) override {
        if (untilEvent) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(ms)));
        else SDL_Delay(static_cast<Uint32>(ms));
    }

private:
    Uint64 start_ = SDL_GetPerformanceCounter();
};

bool makeDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) eng::log::line("Folder error: " + dir + ": " + ec.message());
    return !ec;
}

SDL_Surface* readRenderer(SDL_Renderer* r) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        eng::log::line(std::string("Capture error: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

#ifndef __EMSCRIPTEN__
// The desktop pairs a window with its menu entry and task-bar icon by the window's class (X11's
// WM_CLASS, Wayland's app id). SDL 2.26 reads it from the environment as video starts; a class
// the user set is left alone.
void nameWindowClass(const std::string& name) {
    if (name.empty()) return;
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
}
#endif

}  // namespace

const DeviceProfile* findDevice(const std::string& name) {
    for (const auto& d : kDevices)
        if (name == d.name) return &d;
    return nullptr;
}

bool isFirstScene(const std::vector<std::string>& scenes, const std::string& name) {
    return name == "enginetest" || std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

std::string usageText(const std::vector<std::string>& scenes) {
    std::string sceneList;
    for (const std::string& s : scenes) sceneList += s + ", ";
    return "Usage: solitaire [options]\n"
           "  --size WxH       window size (points; pixels offscreen), default 405x720\n"
           "  --device NAME    phone 1080x1920, tall 1080x2340, tablet 1536x2048, square 1440x1440, small 720x1280\n"
           "  --data DIR       documents and caches under DIR (default: the user's app data folder)\n"
           "  --res DIR        resource folder\n"
           "  --env NAME       environment name the game sees: simulator or device\n"
           "  --scene NAME     first scene: " + sceneList + "or enginetest (the shell's test scene)\n"
           "  --api-level N    pretend to be Android with this API level\n"
           "  --offscreen      no window: software rendering, exact frame steps\n"
           "  --script FILE    offscreen: replay a script of timed events\n"
           "  --out DIR        offscreen: folder for the script's screenshots\n"
           "  --frames N       offscreen: run N frames\n"
           "  --record FILE    write every input and lifecycle event to FILE as a script\n"
           "  --seed DIR       copy the files of DIR into the documents folder before starting\n"
           "  --set NAME=VALUE a setting for the app (repeatable; the app's settings are below)\n"
           "  --help           this text\n"
           "Keys of the window: Ctrl+Q quits (suspending the game first, as closing the window does),\n"
           "F11 toggles full screen. The window can be resized or maximised: the phone's screen is\n"
           "scaled to fit it, with bars beside it.\n";
}

bool parseOptions(int argc, const char* const* argv, ShellOptions& o, std::string& error,
                  const std::vector<std::string>& scenes) {
    // The options that take a value; the rest are flags.
    static const char* const kValued[] = {"--size",   "--device", "--data",  "--res",    "--env",  "--scene", "--api-level",
                                          "--script", "--out",    "--frames", "--record", "--seed", "--set"};
    auto bad = [&error](const std::string& what) {
        error = what;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        const auto eq = arg.find('=');
        const bool attached = arg.rfind("--", 0) == 0 && eq != std::string::npos;
        if (attached) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        }
        const bool valued = std::find(std::begin(kValued), std::end(kValued), arg) != std::end(kValued);
        const bool flag = arg == "--offscreen" || arg == "--help" || arg == "-h";
        // An unknown option takes nothing after it: what follows is read as what it is.
        if (!valued && !flag) {
            if (arg.empty() || arg[0] != '-') return bad("unexpected argument \"" + arg + "\"");
            return bad("unknown option " + arg);
        }
        if (flag && attached) return bad(arg + " takes no value");
        if (valued && !attached) {
            if (i + 1 >= argc) return bad(arg + " needs a value");
            value = argv[++i];
        }
        if (valued && value.empty()) return bad(arg + " needs a value");

        if (arg == "--offscreen") o.offscreen = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--size") {
            const auto x = value.find('x');
            auto w = x == std::string::npos ? std::nullopt : parseInt(value.substr(0, x), 16, 8192);
            auto h = x == std::string::npos ? std::nullopt : parseInt(value.substr(x + 1), 16, 8192);
            if (!w || !h) return bad("--size wants WxH, 16 to 8192 each: \"" + value + "\"");
            o.width = *w;
            o.height = *h;
            o.sizeGiven = true;
        } else if (arg == "--device") {
            const auto* d = findDevice(value);
            if (!d) return bad("--device: unknown device \"" + value + "\"");
            o.width = d->width;
            o.height = d->height;
            o.sizeGiven = true;
        } else if (arg == "--frames") {
            auto n = parseInt(value, 0, 10'000'000);
            if (!n) return bad("--frames wants a count from 0 to 10000000: \"" + value + "\"");
            o.frames = *n;
        } else if (arg == "--api-level") {
            auto n = parseInt(value, 0, 1000);
            if (!n) return bad("--api-level wants a number from 0 to 1000: \"" + value + "\"");
            o.apiLevel = *n;
        } else if (arg == "--env") {
            if (value != "simulator" && value != "device") return bad("--env wants simulator or device: \"" + value + "\"");
            o.env = value;
        } else if (arg == "--scene") {
            if (!isFirstScene(scenes, value)) return bad("--scene: no first scene \"" + value + "\"");
            o.scene = value;
        } else if (arg == "--set") {
            const auto at = value.find('=');
            if (at == std::string::npos || at == 0) return bad("--set wants NAME=VALUE: \"" + value + "\"");
            o.appSettings.emplace_back(value.substr(0, at), value.substr(at + 1));
        }
        else if (arg == "--data") o.dataDir = value;
        else if (arg == "--res") o.resDir = value;
        else if (arg == "--script") o.script = value;
        else if (arg == "--out") o.outDir = value;
        else if (arg == "--record") o.record = value;
        else if (arg == "--seed") o.seedDir = value;
    }
    if (!o.offscreen && (!o.script.empty() || o.frames >= 0))
        return bad(std::string(o.script.empty() ? "--frames" : "--script") + " works only with --offscreen");
    return true;
}

// ---------------------------------------------------------------------------------------------

SdlLibs::SdlLibs(bool video) : video_(video) {
    const Uint32 flags = video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0;
    if (flags && SDL_InitSubSystem(flags) != 0) {
        eng::log::line(std::string("SDL error: ") + SDL_GetError());
        video_ = false;
        return;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) eng::log::line(std::string("Image error: ") + IMG_GetError());
    if (TTF_Init() != 0) {
        eng::log::line(std::string("Font error: ") + TTF_GetError());
        return;
    }
    ok_ = true;
}

SdlLibs::~SdlLibs() {
    if (ok_) TTF_Quit();  // counted: only the last one closes the library
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Offscreen::Offscreen(int pixelWidth, int pixelHeight, float contentWidth, float contentHeight)
    : w_(std::max(1, pixelWidth)), h_(std::max(1, pixelHeight)), contentW_(contentWidth), contentH_(contentHeight) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        eng::log::line(std::string("Offscreen error: ") + SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
}

Offscreen::~Offscreen() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

eng::ScreenMetrics Offscreen::metrics() const {
    return eng::letterbox(w_, h_, contentW_, contentH_);
}

void Offscreen::attach(eng::Engine& e) {
    e.setScreen(metrics());
    if (renderer_) renderer_->installTextMeasurer();
}

void Offscreen::render(eng::Engine& e) {
    if (!renderer_) return;
    renderer_->draw(e);
    SDL_RenderPresent(sdl_);
}

SDL_Color Offscreen::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return SDL_Color{0, 0, 0, 255};
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    Uint32 v = 0;
    std::memcpy(&v, row + x * 4, 4);
    SDL_Color c{};
    SDL_GetRGB(v, surface_->format, &c.r, &c.g, &c.b);
    c.a = 255;
    return c;
}

SDL_Surface* Offscreen::copy() const {
    return surface_ ? SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
}

bool Offscreen::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        eng::log::line("Screenshot error: " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Shell::Shell(ShellOptions o, AppInfo app)
    : o_(std::move(o)), app_(std::move(app)), frameMs_(1000.0 / std::max(1, app_.fps)),
      sdlClock_(std::make_unique<SdlClock>()), clock_(sdlClock_.get()) {}

void Shell::setClock(LoopClock* c) { clock_ = c ? c : sdlClock_.get(); }

Shell::~Shell() {
    recorder_.close();
    engine_.reset();
    renderer_.reset();
    for (SDL_Cursor* c : {handCursor_, arrowCursor_})
        if (c) SDL_FreeCursor(c);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    off_.reset();
    libs_.reset();
    eng::log::setFile("");
}

bool Shell::setUpFolders() {
    std::error_code ec;
    // An installed game's resources come first: an installed tree unpacked on the machine that
    // built it must not read the build's folder instead.
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    const std::string installed = base.empty() ? "" : (fs::path(base) / SOL_INSTALLED_RES).lexically_normal().string();
    if (!o_.resDir.empty()) res_ = o_.resDir;
    else if (!installed.empty() && fs::is_directory(installed, ec)) res_ = installed;
    else if (fs::is_directory(SOL_RES_DIR, ec)) res_ = SOL_RES_DIR;
    else if (!base.empty()) res_ = base + "res";
    std::string data;
    if (!o_.dataDir.empty()) {
        data = o_.dataDir + "/";
    } else if (char* pref = SDL_GetPrefPath(app_.orgName.c_str(), app_.appName.c_str())) {
        data = pref;
        SDL_free(pref);
    } else {
        eng::log::line(std::string("Folder error: no app data folder: ") + SDL_GetError());
        return false;
    }
    docs_ = data + "documents";
    caches_ = data + "caches";
    out_ = o_.outDir.empty() ? caches_ + "/shots" : o_.outDir;
    if (!makeDir(docs_) || !makeDir(caches_)) return false;
    eng::log::setFile(caches_ + "/log.txt");
    if (!o_.seedDir.empty()) seedDocuments();
    if (!fs::is_directory(res_, ec)) eng::log::line("Folder error: no resource folder at \"" + res_ + "\"");
    eng::log::line("Folders: resources " + res_ + ", documents " + docs_ + ", caches " + caches_);
    return true;
}

void Shell::seedDocuments() {
    // A fixed start (a saved game for a test or a demo): the seed's files replace the documents'.
    std::error_code dirError;
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(o_.seedDir, dirError)) {
        std::error_code ec;
        if (!entry.is_regular_file(ec)) continue;
        fs::copy_file(entry.path(), fs::path(docs_) / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) eng::log::line("Seed error: " + entry.path().string() + ": " + ec.message());
        else ++copied;
    }
    if (dirError) eng::log::line("Seed error: " + o_.seedDir + ": " + dirError.message());
    eng::log::line("Seed: " + std::to_string(copied) + " files from " + o_.seedDir + " into the documents");
}

void Shell::startGame() {
    std::string scene = o_.scene;
    if (!scene.empty() && !isFirstScene(app_.firstScenes, scene)) {
        eng::log::line("Option error: unknown scene \"" + scene + "\"; starting normally");
        scene.clear();
    }
    if (scene != "enginetest") {
        if (app_.start) app_.start(*engine_, scene, o_.appSettings);
        else eng::log::line("Shell error: no app to start");
        return;
    }
    registerEngineTestScene(*engine_);
    engine_->scenes().changeScene("enginetest", 0);
}

void Shell::apply(const InputAction& a) {
    if (a.kind == InputAction::Kind::Pointer || (a.kind == InputAction::Kind::Touch && a.touch.id == 0)) {
        pointerKnown_ = true;
        pointerX_ = a.touch.x;
        pointerY_ = a.touch.y;
    }
    if (a.kind == InputAction::Kind::Pointer) {
        updateCursor();  // a hover changes nothing in the app
        return;
    }
    recorder_.add(engine_->now(), a);
    switch (a.kind) {
    case InputAction::Kind::Touch: engine_->queueTouch(a.touch); break;
    case InputAction::Kind::Key:
        if (a.key.keyName == "back" && a.key.phase == eng::KeyPhase::Up && !o_.offscreen) {
            // As on a phone, a back key the app leaves alone leaves the app. The exit is
            // queued behind it and drained before the clock moves on (see frame).
#ifdef __EMSCRIPTEN__
            // A page cannot close itself: only the browser's own back leaves it (webBrowserBack).
            engine_->queueKey(a.key);
#else
            engine_->queueKey(a.key, [this](bool consumed) {
                if (consumed) return;
                eng::log::line("Back key not consumed: leaving the app");
                applyAll(input_.system(eng::SystemEvent::Exit));
            });
#endif
        } else {
            engine_->queueKey(a.key);
        }
        break;
    case InputAction::Kind::Wheel: engine_->queueWheel(a.wheel); break;
    case InputAction::Kind::System: engine_->queueSystem(a.system); break;
    case InputAction::Kind::Quit: running_ = false; break;
    case InputAction::Kind::Pointer: break;
    case InputAction::Kind::Fullscreen: toggleFullscreen(); break;
    }
}

void Shell::toggleFullscreen() {
    if (!window_) return;  // offscreen: there is no window
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::log::line(std::string("Full screen error: ") + SDL_GetError());
    // The size change that follows lays the phone's screen out in the new window.
}

void Shell::updateCursor() {
    if (!handCursor_ || !arrowCursor_ || !pointerKnown_) return;
    const bool hand = engine_->touchableAt(pointerX_, pointerY_);
    if (hand == handShown_) return;
    SDL_SetCursor(hand ? handCursor_ : arrowCursor_);
    handShown_ = hand;
}

void Shell::applyAll(const std::vector<InputAction>& acts) {
    for (const auto& a : acts) apply(a);
}

SDL_Surface* Shell::captureScreen() {
    forceDraw_ = true;  // the capture drew into the back buffer
    if (off_) {
        off_->render(*engine_);
        return off_->copy();
    }
    if (!renderer_) return nullptr;
    renderer_->draw(*engine_);
    return readRenderer(sdl_);
}

void Shell::updateWindowMetrics() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    // The phone's screen keeps the shape the game was laid out for; bars fill the rest.
    const auto m = fitScreen(std::max(pw, 1), std::max(ph, 1), screenW_, screenH_, app_.contentWidth, app_.contentHeight);
    engine_->setScreen(m);
    input_.setWindow(ww, wh, m);
    forceDraw_ = true;
}

void Shell::showNotice(const std::string& text) {
    if (notice_) notice_->remove();
    notice_ = eng::addGroup(&engine_->frontLayer());
    notice_->name = "platformNotice";
    const float w = app_.contentWidth, bottom = (app_.contentHeight + engine_->screen().windowSize.height) / 2;
    eng::TextOptions t;
    t.text = text;
    t.font = app_.noticeFont;
    t.fontSize = 13;
    t.x = w / 2;
    t.y = bottom - 84;  // above the table's bottom row of buttons
    auto label = eng::addText(notice_.get(), t);
    label->fill = {0.96f, 0.96f, 0.96f, 1};
    const float boxW = std::min(w - 16, label->measuredWidth() + 28), boxH = label->measuredHeight() + 14;
    auto box = eng::addRoundedRect(notice_.get(), t.x, t.y, boxW, boxH, boxH / 2);
    box->fill = {0.12f, 0.12f, 0.13f, 0.92f};
    box->sendToBack();
    notice_->alpha = 0;
    eng::GroupPtr shown = notice_;
    auto fade = [](float to, float ms) {
        eng::TweenParams p;
        p.to = {{eng::Prop::Alpha, to}};
        p.timeMs = ms;
        return p;
    };
    engine_->sequence(shown)
        .tween(shown, fade(1, 200))
        .delay(2600)
        .tween(shown, fade(0, 300))
        .call([shown] { shown->remove(); })
        .start();
}

void Shell::saveShot(const std::string& name) {
    engine_->drainInput();  // the picture shows the input before it, as the next frame would
    const std::string path = out_ + "/" + name;
    off_->render(*engine_);
    if (off_->savePng(path)) eng::log::line("Screenshot saved: " + path);
}

bool Shell::openWindow() {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    int w = o_.width, h = o_.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
#ifndef __EMSCRIPTEN__
    // The window as it was left, unless a size was asked for; at its place only while that
    // still lies on a display (a screen may have gone since).
    if (!o_.sizeGiven) {
        if (const auto last = readWindowPlace(caches_ + "/" + kWindowFile)) {
            w = last->width;
            h = last->height;
            const SDL_Point centre{last->x + last->width / 2, last->y + last->height / 2};
            for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
                SDL_Rect b;
                if (SDL_GetDisplayBounds(d, &b) == 0 && SDL_PointInRect(&centre, &b)) {
                    x = last->x;
                    y = last->y;
                }
            }
        }
    }
#endif
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // A device profile larger than the desktop is shown scaled down, same shape.
        const double fit = std::min({1.0, 0.92 * usable.w / w, 0.92 * usable.h / h});
        w = static_cast<int>(w * fit);
        h = static_cast<int>(h * fit);
    }
    // In the browser the page's style sizes the canvas to the viewport; SDL follows it at the
    // device's pixel ratio (resizable and high-density).
    window_ = SDL_CreateWindow(app_.appName.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        eng::log::line(std::string("SDL error: ") + SDL_GetError());
        return false;
    }
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) {
        eng::log::line(std::string("No GPU renderer (") + SDL_GetError() + "): using the software renderer");
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl_) {
        eng::log::line(std::string("SDL error: ") + SDL_GetError());
        return false;
    }
    // The phone's screen is the window as the game is laid out: its size once made (in the
    // browser the canvas's, which the page's style gives, not the size asked for).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    screenW_ = static_cast<float>(ww > 0 ? ww : w);
    screenH_ = static_cast<float>(wh > 0 ? wh : h);
#ifndef __EMSCRIPTEN__
    // Set once the renderer is made: making an OpenGL one may create the window anew. The
    // browser's canvas is the page's to size.
    const eng::Size least = minimumWindow(screenW_, screenH_, app_.contentWidth, app_.contentHeight);
    SDL_SetWindowMinimumSize(window_, static_cast<int>(least.width), static_cast<int>(least.height));
    setWindowIcon();  // the browser's tab shows the page's own icons
#endif
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (!handCursor_ || !arrowCursor_) eng::log::line(std::string("No pointing hand cursor: ") + SDL_GetError());
    eng::log::line(std::string("Renderer: ") + info.name);
    renderer_ = std::make_unique<Renderer>(sdl_);
    return true;
}

void Shell::setWindowIcon() {
    if (app_.iconFile.empty()) return;
    const std::string path = res_ + "/" + app_.iconFile;
    if (!eng::isRegularFile(path)) {
        eng::log::line("Icon error: " + path + ": not a regular file");
        return;
    }
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        eng::log::line("Icon error: " + path + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

int Shell::run() {
    // A script that cannot be read ends the run before anything starts.
    if (o_.offscreen && !o_.script.empty()) {
        auto loaded = loadScript(o_.script);
        if (!loaded) return 1;
        script_ = std::move(*loaded);
    }
    if (!setUpFolders()) return 1;
#ifndef __EMSCRIPTEN__
    if (!o_.offscreen) nameWindowClass(app_.windowClass);
#endif
    libs_ = std::make_unique<SdlLibs>(!o_.offscreen);
    if (!libs_->ok()) return 1;
    if (!o_.offscreen && !displayFound()) return 1;

    if (o_.offscreen) {
        off_ = std::make_unique<Offscreen>(o_.width, o_.height, app_.contentWidth, app_.contentHeight);
        if (!off_->ok()) return 1;
    } else if (!openWindow()) {
        return 1;
    }

    engine_ = std::make_unique<eng::Engine>();
    engine_->files().setFolder(eng::Folder::Resource, res_);
    engine_->files().setFolder(eng::Folder::Documents, docs_);
    engine_->files().setFolder(eng::Folder::Caches, caches_);
    auto capture = [this] { return captureScreen(); };
    const std::string env = o_.env.empty() ? defaultEnvironment() : o_.env;
#ifdef __EMSCRIPTEN__
    auto services = std::make_unique<WebServices>(app_.appName, env, o_.apiLevel, capture);
    // The documents folder is the browser's storage: each save is written through at once.
    engine_->files().setWriteListener([](eng::Folder f) {
        if (f == eng::Folder::Documents) web::persist();
    });
#else
    auto services = std::make_unique<DesktopServices>(app_.appName, env, o_.apiLevel, capture);
#endif
    services->allowOpen = !o_.offscreen;
    services->allowSpeech = !o_.offscreen;
    services->showNotice = [this](const std::string& text) { showNotice(text); };
    engine_->setServices(std::move(services));
    if (off_) {
        off_->attach(*engine_);
        input_.setWindow(o_.width, o_.height, engine_->screen());
    } else {
        updateWindowMetrics();
        renderer_->installTextMeasurer();
    }
    if (!o_.record.empty()) recorder_.open(o_.record);

    startGame();
    applyAll(input_.system(eng::SystemEvent::Start));
    if (off_) {
        const int code = runOffscreen();
        finish();
        return code;
    }
    return runWindow();
}

void Shell::keepWindowPlace() {
#ifndef __EMSCRIPTEN__
    // A full-screen, maximised or minimised window is no size to open at: the last normal one stays.
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    WindowPlace p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    writeWindowPlace(caches_ + "/" + kWindowFile, p);
#endif
}

void Shell::finish() {
    keepWindowPlace();
    if (!input_.exited()) applyAll(input_.system(eng::SystemEvent::Exit));
    engine_->drainInput();  // what the last frame left queued, and the exit, at the clock's last time
    if (engine_->unreportedErrors() > 0)
        eng::log::line("Unhandled errors during the run: " + std::to_string(engine_->unreportedErrors()));
}

int Shell::lifecycleWatch(void* self, SDL_Event* ev) {
    bool now = ev->type == SDL_APP_WILLENTERBACKGROUND || ev->type == SDL_APP_TERMINATING;
#ifdef __EMSCRIPTEN__
    // A hidden tab gets no more animation frames until it is shown: suspend (and save) at once.
    now = now || (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_HIDDEN);
#endif
    if (now) {
        auto* sh = static_cast<Shell*>(self);
        sh->applyAll(sh->input_.map(*ev));
        sh->engine_->drainInput();  // the OS may freeze the app before the next frame
    }
    return 0;
}

int Shell::runWindow() {
    // Lifecycle events of a phone must be handled before the OS freezes the app: at once, from
    // the event watch; the mapper drops the copy that arrives through the queue later.
    SDL_AddEventWatch(&Shell::lifecycleWatch, this);
    lastFrame_ = clock_->nowMs();
    allowanceMs_ = kMaxFrameMs;
#ifdef __EMSCRIPTEN__
    // The page (pre.js) calls webFrame on animation frames and webTick on timeouts, and only
    // while there is something to do. Starting it unwinds run()'s stack: run never returns.
    web::startLoop(this);
    emscripten_exit_with_live_runtime();
#else
    while (frame()) waitForNextFrame();
    SDL_DelEventWatch(&Shell::lifecycleWatch, this);
    finish();
#endif
    return 0;
}

bool Shell::frame() {
    frameStart_ = clock_->nowMs();
    SDL_Event ev;
    while (running_ && SDL_PollEvent(&ev)) {
        if (ev.type == SDL_APP_WILLENTERBACKGROUND || ev.type == SDL_APP_TERMINATING) continue;  // the watch had it
        if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           ev.window.event == SDL_WINDOWEVENT_EXPOSED))
            updateWindowMetrics();
        if (ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) {
            renderer_->dropTextures();
            forceDraw_ = true;
        }
        // X11 may report the new window hidden and shown again at start: a hide that the
        // window's present state already contradicts is stale, and no suspend.
        if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
                                           ev.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
            !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
            continue;
        applyAll(input_.map(ev));
    }
    if (!running_) return false;

    const double now = clock_->nowMs();
    const double dt = std::min(now - lastFrame_, allowanceMs_);
    lastFrame_ = now;
    // The frame in two halves: the input point, then the clock. A back key that leaves the
    // app stops the loop at the input point, so the exit it queued is drained (in run) at the
    // same clock time.
    engine_->drainInput();
    if (!running_) return false;
    engine_->advance(dt);

    animating_ = engine_->animating();
    const std::uint64_t hash = renderer_->stageHash(*engine_);
    // The stage's hash is what decides: a timer, a tween in its delay, an object at alpha 0 or
    // wholly off the screen changes nothing visible.
    drew_ = !input_.suspended() && (forceDraw_ || hash != lastHash_);
    if (drew_) {
        ++framesDrawn_;
        renderer_->draw(*engine_);
        SDL_RenderPresent(sdl_);
        lastHash_ = hash;
        forceDraw_ = false;
        updateCursor();  // what lies under a still mouse may have moved, come or gone
    }
    allowanceMs_ = kMaxFrameMs;
    return running_;
}

#ifdef __EMSCRIPTEN__
double Shell::webFrame() {
    // The page slept through an idle stretch: that time is game time, as the desktop's sleep is.
    if (idleCounts_) allowanceMs_ = std::max(kMaxFrameMs, clock_->nowMs() - lastFrame_ + 1);
    idleCounts_ = false;
    if (!frame()) {
        SDL_DelEventWatch(&Shell::lifecycleWatch, this);
        finish();
        return -2;
    }
    return webNext();
}

double Shell::webTick() {
    // A timer fell due while the page slept: the clock moves on without drawing, and a frame is
    // asked for only when that changed the picture (the table's clock ticks every second, hidden
    // or unchanged on screen most of the time).
    const double now = clock_->nowMs();
    engine_->advance(std::max(0.0, now - lastFrame_));
    lastFrame_ = now;
    idleCounts_ = false;
    animating_ = engine_->animating();
    drew_ = false;
    if (animating_ || (!input_.suspended() && renderer_->stageHash(*engine_) != lastHash_)) return 0;
    return webNext();
}

void Shell::webSuspend() {
    applyAll(input_.system(eng::SystemEvent::Suspend));
    engine_->drainInput();
}

bool Shell::webBrowserBack() {
    if (app_.backLeavesApp && app_.backLeavesApp(*engine_)) {
        eng::log::line("Back at the table: leaving the page");
        return true;
    }
    InputAction a;
    a.kind = InputAction::Kind::Key;
    a.key.keyName = "back";
    for (const auto phase : {eng::KeyPhase::Down, eng::KeyPhase::Up}) {
        a.key.phase = phase;
        apply(a);
    }
    return false;
}

double Shell::webNext() {
    if (drew_ || animating_) return 0;  // one more frame after a drawn one, as on the desktop
    // A hidden tab's time is a stall, not game time: it waits to be shown, as it waited for
    // animation frames before.
    if (input_.suspended()) return -1;
    idleCounts_ = true;
    const double due = engine_->nextDue();
    return due >= 0 ? std::max(1.0, std::ceil(due - engine_->now())) : -1;
}
#endif

void Shell::waitForNextFrame() {
    if (!drew_ && !animating_) {
        // Idle: sleep until an event arrives or the next timer is due.
        const double due = engine_->nextDue();
        double waitMs = due >= 0 ? due - engine_->now() : kMaxIdleWaitMs;
        waitMs = std::ceil(std::clamp(waitMs, 1.0, kMaxIdleWaitMs));
        clock_->wait(waitMs, true);
        allowanceMs_ += waitMs;  // the time slept is real game time, not a stall
    } else if (const double spent = clock_->nowMs() - frameStart_; spent < frameMs_) {
        clock_->wait(frameMs_ - spent, false);
    }
}

void Shell::runScriptItem(const ScriptItem& it, std::map<int, std::pair<float, float>>& starts) {
    switch (it.kind) {
    case ScriptItem::Kind::Touch: {
        InputAction a;
        a.kind = InputAction::Kind::Touch;
        a.touch.phase = it.phase;
        a.touch.id = it.id;
        a.touch.tapCount = it.taps;
        if (it.windowPixels) engine_->screen().screenToContent(it.x, it.y, a.touch.x, a.touch.y);
        else { a.touch.x = it.x; a.touch.y = it.y; }
        if (it.phase == eng::TouchPhase::Began) starts[it.id] = {a.touch.x, a.touch.y};
        const auto s = starts.find(it.id);
        if (s == starts.end()) {
            eng::log::line("Script error: touch " + std::to_string(it.id) + " moves before it began; skipped");
            return;
        }
        a.touch.xStart = s->second.first;
        a.touch.yStart = s->second.second;
        if (it.phase == eng::TouchPhase::Ended || it.phase == eng::TouchPhase::Cancelled) starts.erase(s);
        apply(a);
        break;
    }
    case ScriptItem::Kind::Key: {
        InputAction a;
        a.kind = InputAction::Kind::Key;
        a.key.keyName = it.key;
        a.key.phase = it.keyPhase.value_or(eng::KeyPhase::Down);
        a.key.modifiers = it.keyModifiers;
        apply(a);
        if (!it.keyPhase) {
            a.key.phase = eng::KeyPhase::Up;
            apply(a);
        }
        break;
    }
    case ScriptItem::Kind::Wheel: {
        InputAction a;
        a.kind = InputAction::Kind::Wheel;
        a.wheel = {it.x, it.y, it.dy};
        apply(a);
        break;
    }
    case ScriptItem::Kind::System: applyAll(input_.system(it.system)); break;
    case ScriptItem::Kind::Shot: saveShot(it.shot); break;
    case ScriptItem::Kind::Quit: applyAll(input_.system(eng::SystemEvent::Exit)); break;
    }
}

bool Shell::displayFound() const {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    // A driver asked for by name is taken as it is (tests ask for "dummy"). Without one SDL
    // falls back on its offscreen driver when it finds no display: the window would then open
    // nowhere, and the game run unseen until killed.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked && *asked) || !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return true;
    eng::log::line("No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): run with --offscreen "
                   "to render without a window");
    return false;
#endif
}

int Shell::runOffscreen() {
    const std::vector<ScriptItem>& items = script_;
    const bool wantsShots = o_.script.empty() ||
                            std::any_of(items.begin(), items.end(), [](const ScriptItem& i) { return i.kind == ScriptItem::Kind::Shot; });
    if (wantsShots && !makeDir(out_)) return 1;
    // Without a script: one second of the app, then a picture of it.
    const int frames = o_.frames >= 0 ? o_.frames : o_.script.empty() ? 60 : -1;

    std::map<int, std::pair<float, float>> starts;
    std::size_t next = 0;
    for (int frame = 0; running_; ++frame) {
        // Items due by now run before the frame, in order; a tiny margin absorbs the rounding
        // of 1000/60 steps, so an item at t=1000 runs on frame 60 exactly.
        while (running_ && next < items.size() && items[next].t <= engine_->now() + 1e-6)
            runScriptItem(items[next++], starts);
        if (!running_) break;
        if (frames >= 0 ? frame >= frames : next >= items.size()) break;
        engine_->frame(frameMs_);
    }
    if (o_.script.empty()) saveShot("screen.png");
    return 0;
}

}  // namespace plat
