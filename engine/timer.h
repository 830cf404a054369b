// Timers on the engine clock. A repeating timer that is late fires on its schedule (its
// leftover time carries forward), so results do not depend on the frame rate. Timers due at
// the same moment fire in order of creation. A paused timer does not count.
//
// Invariants
//   A timer made with an owner ends with it: once the owner is removed (itself or with an
//   ancestor group) or destroyed, the timer never fires again, is not active and is dropped,
//   even when that happens inside another timer's callback due at the same moment.
//   The controls (pause, resume, cancel by id, tag, root or all; isActive) are the shared
//   list's (liveList.h); the root forms select owned timers by their owner.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/liveList.h"

namespace eng {

struct TimerEvent {
    TimerId source;
    int count = 0;  // 1 on the first firing
};

class Timers : public live::ListOf<TimerId> {
public:
    Timers();
    ~Timers() override;

    // iterations: 1 = one-shot; 0 or negative = endless.
    TimerId after(double delayMs, std::function<void(const TimerEvent&)> fn,
                             int iterations = 1, std::string tag = {});
    // The same, ending with owner. No owner, or a removed one: logged, nothing scheduled, 0.
    TimerId after(const ObjPtr& owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                  int iterations = 1, std::string tag = {});

    // Engine use: the earliest due time of a running timer, or a negative number.
    double nextDue() const;
    // Engine use: fires every timer due at or before nowMs, in due order; `setClock` is called
    // with each firing's due time first, so callbacks read the exact time. Callbacks run under
    // the list's guard.
    void fireDue(double nowMs, const std::function<void(double)>& setClock);

private:
    struct Timer;
    TimerId add(OwnerRef owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                int iterations, std::string tag);
    void onPause(live::Entry& e) override;
    void onResume(live::Entry& e) override;
};

}  // namespace eng
