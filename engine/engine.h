// The engine: one clock, the stage, tweens, timers, scenes, input and lifecycle dispatch, the
// app folders, screen metrics, the random generator and the phone services. It runs headless;
// a platform backend feeds it input and draws its stage.
//
// Time moves only through frame() or advance(): tests step it by exact milliseconds.
// Every listener, timer, tween and scene callback runs through guard(): an exception that
// escapes it reaches the unhandled-error handler, and the loop goes on.
//
// One Engine exists at a time; engine() returns it. Tests make a fresh one per test.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace eng {

enum class KeyPhase { Down, Up };
// The modifier keys held with a key (a desktop keyboard; a phone's keys come without).
struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false, super = false;
    // Ctrl, Alt or Super held: a shortcut, not the plain key (Shift alone still is).
    bool command() const { return ctrl || alt || super; }
    bool operator==(const KeyModifiers&) const = default;
};
struct KeyEvent {
    // {name, phase} without modifiers, as a phone sends its keys.
    KeyEvent(std::string name = {}, KeyPhase p = KeyPhase::Down, KeyModifiers mods = {})
        : keyName(std::move(name)), phase(p), modifiers(mods) {}
    std::string keyName;  // "back" (Escape, Android back), "a".."z", "0".."9", "space", ...
    KeyPhase phase = KeyPhase::Down;
    KeyModifiers modifiers;
};
using KeyListener = std::function<bool(const KeyEvent&)>;  // true: consumed

enum class SystemEvent { Start, Suspend, Resume, Exit };
using SystemListener = std::function<void(SystemEvent)>;

// Returns true when it handled the error (the platform then reports nothing).
using ErrorHandler = std::function<bool(const std::string& message)>;

// Phone services a desktop lacks; the platform provides real ones, the default records calls.
enum class SystemBarMode { ImmersiveSticky, LowProfile, Default };
class Services {
public:
    virtual ~Services() = default;
    virtual void setSystemBarMode(SystemBarMode m) { systemBarModes.push_back(m); }
    virtual void hideStatusBar() { statusBarHidden = true; }
    virtual float statusBarHeight() const { return 0; }   // content units
    virtual int androidApiLevel() const { return 0; }     // 0: not Android
    virtual std::string environment() const { return env; }
    // Captures the screen and saves it to the photo album; true when saved.
    virtual bool captureScreenToAlbum() { ++captures; return false; }
    virtual void share(const std::string& message, const std::string& url) { lastShare = message + " " + url; }
    virtual bool openUrl(const std::string& url) { lastUrl = url; return false; }
    virtual double wallClockSeconds() const;  // real time; tests may override

    std::vector<SystemBarMode> systemBarModes;
    bool statusBarHidden = false;
    int captures = 0;
    std::string lastShare, lastUrl;
    std::string env = "device";
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- time
    double now() const { return now_; }  // ms since launch, the engine clock
    // One frame: drains queued input, then advances the clock by dtMs.
    void frame(double dtMs);
    // Advances the clock by ms in steps of at most one frame (1000/60 ms): due timers fire at
    // their exact due times, tweens and scene fades update at each step's end.
    void advance(double ms);

    // --- display
    Group& stage() { return *stage_; }
    Group& backgroundLayer() { return *background_; }  // below every scene
    Group& sceneLayer() { return *sceneLayer_; }
    Tweens& tweens() { return tweens_; }
    Timers& timers() { return timers_; }
    SceneManager& scenes() { return *scenes_; }

    // --- screen
    void setScreen(const ScreenMetrics& m) { screen_ = m; }
    const ScreenMetrics& screen() const { return screen_; }

    // --- input (content coordinates). dispatch* acts now; queue* waits for the next frame.
    void dispatchTouch(TouchEvent e);
    void queueTouch(const TouchEvent& e);
    bool dispatchKey(const KeyEvent& e);  // true when a listener consumed it
    void queueKey(const KeyEvent& e);
    void dispatchSystem(SystemEvent e);
    void queueSystem(SystemEvent e);
    // Routes every later event of touch `touchId` to obj (nullptr releases the focus). The focus
    // ends by itself after that touch's Ended or Cancelled event, or when obj is removed.
    void captureTouch(DisplayObject* obj, int touchId = 0);
    DisplayObject* focus(int touchId = 0) const;

    ListenerId addKeyListener(KeyListener fn);
    void removeKeyListener(ListenerId id);
    ListenerId addSystemListener(SystemListener fn);
    void removeSystemListener(ListenerId id);

    // --- errors
    void setUnhandledErrorHandler(ErrorHandler h) { errorHandler_ = std::move(h); }
    // Runs fn; an escaping exception goes to the handler. Unhandled, it is logged as
    // "Runtime error: <message>" (the platform's own report) and counted.
    void guard(const std::function<void()>& fn);
    int unreportedErrors() const { return unhandledCount_; }

    // --- system
    Files& files() { return files_; }
    Random& random() { return random_; }
    Services& services() { return *services_; }
    void setServices(std::unique_ptr<Services> s) { services_ = std::move(s); }

    // The renderer redraws only when something may have changed: a running tween, a scene
    // fade, input, a timer firing, or an explicit mark.
    void markDirty() { dirty_ = true; }
    bool takeDirty();

private:
    double now_ = 0;
    GroupPtr stage_, background_, sceneLayer_;
    Tweens tweens_;
    Timers timers_;
    std::unique_ptr<SceneManager> scenes_;
    ScreenMetrics screen_;
    Files files_;
    Random random_;
    std::unique_ptr<Services> services_;
    ErrorHandler errorHandler_;
    int unhandledCount_ = 0;
    bool dirty_ = true;
    struct Input;
    std::unique_ptr<Input> input_;
};

// The engine that exists now (the last one constructed and not yet destroyed).
Engine& engine();
bool hasEngine();

}  // namespace eng
