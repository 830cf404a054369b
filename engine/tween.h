// Tweens of object properties and of a bare progress value, driven only by the engine clock.
// Start values are taken when a tween starts running (after its delay). A tween whose object
// has been removed ends quietly: no more steps, no completion call. The within forms select
// tweens whose object lies in root's subtree (root included). A tween that the engine's pause
// by owner or tag covers starts paused, and no resume lets it run until that pause is lifted.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/liveList.h"

namespace eng {

// The game's two: linear (colour fades) and quadratic ease-out (the table's motion).
enum class Easing { Linear, OutQuad };
float ease(Easing e, float t);  // t in 0..1

enum class Prop { X, Y, XScale, YScale, Rotation, Alpha, Width, Height };

// Engine use: the property part of a tween, shared with the tween steps of sequences.
struct PropMotion {
    std::vector<std::pair<Prop, float>> to;
    std::vector<float> from;
    void begin(DisplayObject& o);  // takes the start values
    void apply(DisplayObject& o, float eased, bool finished) const;
};
// Engine use: where a tween stands ranMs after its delay: the eased progress of the current
// loop, or 1 and finished once its iterations are done (never, when endless).
struct TweenAt {
    float eased;
    bool finished;
};
TweenAt tweenAt(double ranMs, double timeMs, int iterations, Easing easing);
// Engine use: frame steps are sums of thirds of milliseconds, so times are compared with this
// much allowance for the rounding (a 200 ms tween ends on the step that reaches 200 ms).
inline constexpr double kFrameSlackMs = 1e-6;
// Engine use: a duration or delay as used: a negative or not finite one is 0.
inline double saneMs(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

struct TweenParams {
    std::vector<std::pair<Prop, float>> to;  // target values
    float timeMs = 500;                      // the service's default duration
    float delayMs = 0;
    Easing easing = Easing::Linear;
    std::string tag;
    int iterations = 1;                 // 0 or negative: endless; each loop restarts from the start values
    std::function<void()> onComplete;  // after the last iteration
};

// The controls (pause, resume, cancel by id, tag, root or all; isActive) are the shared
// list's (liveList.h); the root forms select tweens by their object while it is there.
class Tweens : public live::ListOf<TweenId> {
public:
    Tweens();
    ~Tweens() override;

    TweenId animate(const ObjPtr& obj, TweenParams p);
    // A progress value from 0 to 1 (colour fades). With an object, it ends quietly when the
    // object is removed; with nullptr it is bound to nothing.
    TweenId progress(const ObjPtr& obj, float timeMs, float delayMs, Easing easing,
                     std::function<void(float)> onStep, std::string tag = {},
                     std::function<void()> onComplete = {});

    // The tweens made for obj, matched by address (also after its removal); nullptr: none.
    void pauseObject(const DisplayObject* obj);
    void resumeObject(const DisplayObject* obj);
    void cancelObject(const DisplayObject* obj);

    // A tween that moves its object now: not paused and past its delay (the renderer must keep
    // drawing). One still in its delay changes nothing on screen.
    bool anyRunning() const;
    // The earliest clock time at which a tween in its delay starts moving; negative: none.
    double nextStart() const;

    // Engine use: advances every running tween to the clock time nowMs.
    void update(double nowMs);
    // Engine use: the clock time at which new tweens start counting.
    void setClock(double nowMs) { now_ = nowMs; }

private:
    struct Tween;
    TweenId add(std::unique_ptr<Tween> t);  // makes its times sane, starts its clock, enters it
    static Pred madeFor(const DisplayObject* obj);  // nullptr selects none
    void onResume(live::Entry& e) override;
    void step(Tween& t, double nowMs);
};

}  // namespace eng
