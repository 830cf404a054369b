// The engine: one clock, the stage, tweens, timers, sequences, scenes, input and lifecycle dispatch, the
// app folders, screen metrics, the random generator and the phone services. It runs headless;
// a platform backend feeds it input and draws its stage.
//
// Time moves only through frame() or advance(): tests step it by exact milliseconds.
// Every listener, timer, tween, sequence and scene callback runs through guard(): an exception that
// escapes it reaches the unhandled-error handler, and the loop goes on.
//
// One Engine exists at a time; engine() returns it. Tests make a fresh one per test.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/adService.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/sequence.h"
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

// A turn of the mouse wheel or a touchpad's two-finger scroll at a content point: dy in content
// units, positive to see further down (the content moves up).
struct WheelEvent {
    float x = 0, y = 0;
    float dy = 0;
};

enum class SystemEvent { Start, Suspend, Resume, Exit };
using SystemListener = std::function<void(SystemEvent)>;

// The app's own settings for trying and testing, NAME=VALUE pairs that the platform hands on
// unread (the desktop shell's --set).
using AppSettings = std::vector<std::pair<std::string, std::string>>;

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
    // A sentence for a player who cannot see the screen. `speak`: the player turned speech on;
    // the desktop speaks only then, the browser's live region takes every one (a screen reader
    // reads it when it runs). The default keeps them for tests.
    virtual void announce(const std::string& sentence, bool speak) {
        (void)speak;
        announcements.push_back(sentence);
    }
    // A brief notice to the player that no screen of the app owns (a copy on the clipboard,
    // where a screenshot went, saved files that were damaged): the platform shows it for a
    // moment over whatever is in front.
    virtual void notice(const std::string& text) { notices.push_back(text); }

    std::vector<SystemBarMode> systemBarModes;
    bool statusBarHidden = false;
    int captures = 0;
    std::string lastShare, lastUrl;
    std::vector<std::string> announcements;
    // The system asks for less motion (the browser's prefers-reduced-motion).
    virtual bool prefersReducedMotion() const { return reduceMotion; }
    bool reduceMotion = false;
    std::vector<std::string> notices;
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
    // The input point of a frame on its own: cancels the touches a pause took away, then
    // dispatches the queued input in order. Input queued meanwhile waits for the next one.
    void drainInput();
    // Advances the clock by ms in steps of at most one frame (1000/60 ms): due timers fire at
    // their exact due times; tweens, then sequences, then the scene manager (the scene changes
    // asked for meanwhile, then its fades) update at each step's end.
    void advance(double ms);
    // For a loop that sleeps when idle: something moves on screen (a tween past its delay, a
    // sequence on a tween step, a scene fade), and the earliest clock time a timer, a sequence
    // or a tween's end of delay needs the clock again (negative: none).
    bool animating() const;
    double nextDue() const;

    // --- display
    Group& stage() { return *stage_; }
    Group& backgroundLayer() { return *background_; }  // below every scene
    Group& sceneLayer() { return *sceneLayer_; }
    // Above every scene and overlay (a full-screen advert): drawn last, asked first for touches,
    // even during a scene change or under a modal overlay.
    Group& frontLayer() { return *frontLayer_; }
    Tweens& tweens() { return tweens_; }
    Timers& timers() { return timers_; }
    Sequences& sequences() { return sequences_; }
    // A sequence of tween, delay and call steps that ends with owner (nullptr: bound to nothing):
    //   SequenceId id = e.sequence(owner, tag).tween(obj, TweenParams{...}).delay(300).call(fn).start();
    Sequence sequence(const ObjPtr& owner, std::string tag = {}) { return sequences_.make(owner, std::move(tag)); }
    SceneManager& scenes() { return *scenes_; }

    // --- screen
    void setScreen(const ScreenMetrics& m) { screen_ = m; }
    const ScreenMetrics& screen() const { return screen_; }

    // --- pause by owner or tag
    // pauseOwned(root) freezes every tween whose object, and every timer and sequence whose
    // owner, lies in root's subtree (root included), and the subtree takes no touch: hit
    // testing passes over its objects to whatever lies beneath. The pause is a state: what is
    // made in the subtree while it holds starts paused, and it holds until resumeOwned(root),
    // which lets run again every tween, timer and sequence of the subtree that no other pause
    // still covers (also ones paused one by one). Pauses nest: a pause of an inner group
    // outlasts the resume of an outer one. Pausing a removed root does nothing.
    // A touch in progress: an object of the subtree that holds a touch's focus keeps it for
    // now, but the touch's further events are held back from it; at the next input point (the
    // start of the next frame or advance) it hears a Cancelled event at the touch's last
    // position and loses the focus, even if the pause was lifted meanwhile. A paused object
    // cannot take the focus. Key and system listeners are not paused: a scene under an
    // overlay still hears suspend, and keys go where the app sends them.
    // cancelOwned(root) cancels the subtree's tweens, timers and sequences; the pause state
    // stays as it is. The tagged forms do the same for tweens, timers and sequences carrying
    // the tag (an empty tag is refused); they pause no touches. The per-service calls keep
    // working beside these, but cannot resume what a pause here still covers.
    void pauseOwned(const DisplayObject& root);
    void resumeOwned(const DisplayObject& root);
    void cancelOwned(const DisplayObject& root);
    void pauseTagged(const std::string& tag);
    void resumeTagged(const std::string& tag);
    void cancelTagged(const std::string& tag);
    bool inPausedSubtree(const DisplayObject& obj) const;

    // --- input (content coordinates). dispatch* acts now; queue* waits for the next input
    // point (drainInput, which frame() runs first), where the queue is dispatched in order.
    // The scene changes the listeners ask for take effect at the end of the input point, or
    // of a dispatch made outside one (scene.h).
    void dispatchTouch(TouchEvent e);
    void queueTouch(const TouchEvent& e);
    bool dispatchKey(const KeyEvent& e);  // true when a listener consumed it
    // onDone, when given, hears at the input point whether a listener consumed the key (the
    // platform leaves the app on a back key the app leaves alone). It runs through guard().
    void queueKey(const KeyEvent& e, std::function<void(bool consumed)> onDone = {});
    // Scrolls the front-most scrolling area under the point; true when one took it.
    bool dispatchWheel(const WheelEvent& e);
    void queueWheel(const WheelEvent& e);
    void dispatchSystem(SystemEvent e);
    void queueSystem(SystemEvent e);
    // Routes every later event of touch `touchId` to obj (nullptr releases the focus). The focus
    // ends by itself after that touch's Ended or Cancelled event, or when obj is removed.
    void captureTouch(DisplayObject* obj, int touchId = 0);
    DisplayObject* focus(int touchId = 0) const;
    // Whether a touch beginning at this content point now would reach an object that listens
    // (the same hit test as dispatchTouch: modal overlays, transitions, clipping, hidden
    // objects). The platform shows a pointing hand there.
    bool touchableAt(float x, float y) const;

    // Key and system listeners, called in order of addition over a snapshot: one added during
    // a dispatch first hears the next event, one removed during it hears no more. The owner
    // forms end with their owner: once it is removed (or an ancestor is) the listener is never
    // called again and is dropped. No owner, or a removed one: logged, nothing added, 0.
    // first: heard before every listener added so far (what lies above every scene).
    ListenerId addKeyListener(KeyListener fn, bool first = false);
    ListenerId addKeyListener(const ObjPtr& owner, KeyListener fn);
    void removeKeyListener(ListenerId id);
    ListenerId addSystemListener(SystemListener fn);
    ListenerId addSystemListener(const ObjPtr& owner, SystemListener fn);
    void removeSystemListener(ListenerId id);

    // --- the keyboard focus: shown from the first key that moves it, hidden by the next touch
    // that begins. Each screen draws its own ring; the listeners (ending with their owner, in
    // order of addition) hear each change.
    bool keyFocusShown() const { return keyFocusShown_; }
    void setKeyFocusShown(bool shown);
    ListenerId addKeyFocusListener(const ObjPtr& owner, std::function<void(bool shown)> fn);
    void removeKeyFocusListener(ListenerId id);

    // --- errors
    void setUnhandledErrorHandler(ErrorHandler h) { errorHandler_ = std::move(h); }
    // Runs fn; an escaping exception goes to the handler. Unhandled, it is logged as
    // "Runtime error: <message>" (the platform's own report) and counted.
    void guard(const std::function<void()>& fn);
    int unreportedErrors() const { return unhandledCount_; }
    // A callback is running (under guard): the scene manager holds its requests back for the
    // settle point (scene.h).
    bool inCallback() const { return callbackDepth_ > 0; }

    // --- system
    Files& files() { return files_; }
    Random& random() { return random_; }
    Services& services() { return *services_; }
    void setServices(std::unique_ptr<Services> s) { services_ = std::move(s); }
    // The advertising service, or nullptr when the platform has none.
    AdService* adService() { return adService_.get(); }
    void setAdService(std::unique_ptr<AdService> s) { adService_ = std::move(s); }

private:
    std::vector<ObjPtr> hitsAt(float x, float y) const;

    double now_ = 0;
    GroupPtr stage_, background_, sceneLayer_, frontLayer_;
    Tweens tweens_;
    Timers timers_;
    Sequences sequences_;
    // The three share their pauses, cancels and error guard.
    std::array<live::List*, 3> lists() { return {&tweens_, &timers_, &sequences_}; }
    std::unique_ptr<SceneManager> scenes_;
    ScreenMetrics screen_;
    Files files_;
    Random random_;
    std::unique_ptr<Services> services_;
    ErrorHandler errorHandler_;
    int unhandledCount_ = 0;
    int callbackDepth_ = 0;
    bool draining_ = false;  // inside drainInput: its end is the settle point
    void settleAfterDispatch();
    void routeTouch(TouchEvent e);  // dispatchTouch without its settle point
    bool keyFocusShown_ = false;
    struct Input;
    std::unique_ptr<Input> input_;
    struct Pauses;
    std::unique_ptr<Pauses> pauses_;
    void deliverCancels();
    // Last: it goes first, while the layers and timers it uses still exist.
    std::unique_ptr<AdService> adService_;
};

// The engine that exists now (the last one constructed and not yet destroyed).
Engine& engine();
bool hasEngine();

}  // namespace eng
