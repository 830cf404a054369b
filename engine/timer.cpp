// Timers. A firing moves the timer's due time on by its delay before the callback runs, so a
// pause inside the callback keeps the full next interval and a late timer keeps its schedule.
// Cancelled, finished and orphaned timers are dropped once the outermost firing loop ends.
#include "engine/timer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {

struct Timers::Timer final : live::Entry {
    double delayMs = 0;
    std::function<void(const TimerEvent&)> fn;
    int iterations = 1;
    int count = 0;
    double due = 0;
    double remaining = 0;  // while paused
    bool deferred = false;  // made with no delay inside a firing: waits for the next step
};

Timers::Timers() = default;
Timers::~Timers() = default;

TimerId Timers::after(double delayMs, std::function<void(const TimerEvent&)> fn,
                                 int iterations, std::string tag) {
    return add({}, delayMs, std::move(fn), iterations, std::move(tag));
}

TimerId Timers::after(const ObjPtr& owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                      int iterations, std::string tag) {
    if (!owner || owner->isRemoved()) {
        log::line("timer: no owner, or a removed one; nothing scheduled");
        return {};
    }
    return add(OwnerRef(owner), delayMs, std::move(fn), iterations, std::move(tag));
}

TimerId Timers::add(OwnerRef owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                    int iterations, std::string tag) {
    if (!fn) return {};
    if (!std::isfinite(delayMs) || delayMs < 0) {
        log::line("timer: impossible delay, using 0 ms");
        delayMs = 0;
    }
    // An endless timer without a delay would fire forever within one frame.
    if (iterations <= 0 && delayMs < 1) {
        log::line("timer: an endless timer needs a delay; using 1 ms");
        delayMs = 1;
    }
    auto t = std::make_unique<Timer>();
    t->delayMs = delayMs;
    t->fn = std::move(fn);
    t->iterations = iterations;
    t->tag = std::move(tag);
    t->owner = std::move(owner);
    t->due = now_ + delayMs;
    // "Run this right after" chains would otherwise never let a step end.
    t->deferred = depth_ > 0 && delayMs == 0;
    return enter(std::move(t));
}

void Timers::onPause(live::Entry& e) {
    auto& t = static_cast<Timer&>(e);
    t.remaining = std::max(0.0, t.due - now_);
}

void Timers::onResume(live::Entry& e) {
    auto& t = static_cast<Timer&>(e);
    t.due = now_ + t.remaining;
}

double Timers::nextDue() const {
    double best = -1;
    for (const auto& e : entries_) {
        const auto& t = static_cast<const Timer&>(*e);
        if (!t.ended() && !t.paused && (best < 0 || t.due < best)) best = t.due;
    }
    return best;
}

void Timers::fireDue(double nowMs, const std::function<void(double)>& setClock) {
    ++depth_;
    while (true) {
        // The earliest due timer; ties go to the older one (lower id, earlier in the list).
        Timer* next = nullptr;
        for (const auto& e : entries_) {
            auto* t = static_cast<Timer*>(e.get());
            // ended(): an owner removed by an earlier callback silences its timers at once
            if (t->ended() || t->paused || t->deferred || t->due > nowMs + 1e-6) continue;
            if (!next || t->due < next->due) next = t;
        }
        if (!next) break;
        if (next->due > now_) now_ = next->due;
        if (setClock) setClock(now_);
        ++next->count;
        bool last = next->iterations > 0 && next->count >= next->iterations;
        if (!last) next->due += next->delayMs;
        TimerEvent ev{TimerId(next->id), next->count};
        auto fn = next->fn;  // the callback may cancel its own timer
        if (last) next->dead = true;
        run([&] { fn(ev); });
    }
    if (nowMs > now_) now_ = nowMs;
    --depth_;
    if (depth_ == 0)
        for (auto& e : entries_) static_cast<Timer&>(*e).deferred = false;
    tidy();
}

}  // namespace eng
