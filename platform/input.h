// Turns SDL events into the engine's plain input records: touches in content coordinates,
// key names, lifecycle events. Mouse and touch both become touches, never twice: the mouse
// events SDL synthesises from touches, and the touches it synthesises from the mouse, are
// dropped. Lifecycle events are de-duplicated: one Suspend per background period, one Resume
// per return, and closing suspends first if the app is still in the foreground. A mouse press
// carries SDL's click count (2: a double-click); the mouse moving with no button held is a
// Pointer action, for the cursor only. Two keys are the window's own and never reach the
// engine: Ctrl+Q closes the app (as closing the window does) and F11 toggles full screen.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/screen.h"

namespace plat {

struct InputAction {
    enum class Kind { Touch, Key, Wheel, System, Quit, Pointer, Fullscreen };
    Kind kind = Kind::Touch;
    eng::TouchEvent touch;  // a Pointer action's content position is in x, y
    eng::KeyEvent key;
    eng::WheelEvent wheel;
    eng::SystemEvent system = eng::SystemEvent::Start;
};

// Content units a wheel notch (or a touchpad's equivalent) scrolls.
inline constexpr float kWheelStep = 40;

// The engine's name for a key, or "" for a key the game has no name for.
std::string keyName(const SDL_Keysym& k);
// The modifier keys of SDL's key state.
eng::KeyModifiers keyModifiers(Uint16 mod);

class InputMapper {
public:
    // Window size in SDL's window coordinates (points) and the screen metrics in pixels.
    void setWindow(int windowWidth, int windowHeight, const eng::ScreenMetrics& m);

    std::vector<InputAction> map(const SDL_Event& ev);
    // A lifecycle event from elsewhere (a script, the shell quitting): the same de-duplication.
    std::vector<InputAction> system(eng::SystemEvent e);

    bool suspended() const { return suspended_; }
    bool exited() const { return exited_; }

private:
    struct Active { int id; float xStart, yStart; int taps = 1; };
    void toContent(float wx, float wy, float& cx, float& cy) const;
    InputAction touch(eng::TouchPhase phase, const Active& a, float cx, float cy) const;
    void cancelAll(std::vector<InputAction>& out);
    int nextFingerId();

    int winW_ = 320, winH_ = 480;
    eng::ScreenMetrics m_;
    bool mouseDown_ = false;
    Active mouse_{0, 0, 0};
    float mouseX_ = 0, mouseY_ = 0;  // last content position of the held mouse
    struct Finger { Active a; float x, y; };
    std::map<SDL_FingerID, Finger> fingers_;
    bool suspended_ = false, exited_ = false;
};

}  // namespace plat
