// Timers on the engine clock. A repeating timer that is late fires on its schedule (its
// leftover time carries forward), so results do not depend on the frame rate. Timers due at
// the same moment fire in order of creation. A paused timer does not count.
//
// Invariants
//   A timer made with an owner ends with it: once the owner is removed (itself or with an
//   ancestor group) or destroyed, the timer never fires again, is not active and is dropped,
//   even when that happens inside another timer's callback due at the same moment.
//   The within forms select owned timers whose owner lies in root's subtree (root included).
//   A timer that the engine's pause by owner or tag covers starts paused, and no resume lets
//   it run until that pause is lifted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/liveList.h"

namespace eng {

using TimerId = std::uint64_t;

struct TimerEvent {
    TimerId source = 0;
    int count = 0;  // 1 on the first firing
};

class Timers {
public:
    Timers();
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // iterations: 1 = one-shot; 0 or negative = endless.
    TimerId after(double delayMs, std::function<void(const TimerEvent&)> fn,
                             int iterations = 1, std::string tag = {});
    // The same, ending with owner. No owner, or a removed one: logged, nothing scheduled, 0.
    TimerId after(const ObjPtr& owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                  int iterations = 1, std::string tag = {});
    void pause(TimerId id);
    void resume(TimerId id);
    void cancel(TimerId id);
    void pauseTag(const std::string& tag);
    void resumeTag(const std::string& tag);
    void cancelTag(const std::string& tag);
    void pauseWithin(const DisplayObject& root);
    void resumeWithin(const DisplayObject& root);
    void cancelWithin(const DisplayObject& root);
    void pauseAll();
    void resumeAll();
    void cancelAll();
    bool isActive(TimerId id) const;  // pending (paused counts), not cancelled, finished or orphaned
    std::size_t activeCount() const;

    // Engine use: the earliest due time of a running timer, or a negative number.
    double nextDue() const;
    // Engine use: fires every timer due at or before nowMs, in due order; `setClock` is called
    // with each firing's due time first, so callbacks read the exact time.
    void fireDue(double nowMs, const std::function<void(double)>& setClock,
                 const std::function<void(const std::function<void()>&)>& guard);
    // Engine use: what its pause by owner or tag covers.
    void setPausedBy(live::PausedBy p) { pausedBy_ = std::move(p); }

private:
    struct Timer;
    TimerId add(OwnerRef owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                int iterations, std::string tag);
    void pauseWhere(const std::function<bool(const Timer&)>& pred);
    void resumeWhere(const std::function<bool(const Timer&)>& pred);
    void cancelWhere(const std::function<bool(const Timer&)>& pred);
    std::vector<std::unique_ptr<Timer>> timers_;
    TimerId next_ = 1;
    double now_ = 0;
    int depth_ = 0;
    live::PausedBy pausedBy_;
};

}  // namespace eng
