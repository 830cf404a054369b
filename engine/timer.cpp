// Timers. A firing moves the timer's due time on by its delay before the callback runs, so a
// pause inside the callback keeps the full next interval and a late timer keeps its schedule.
// Cancelled, finished and orphaned timers are dropped once the outermost firing loop ends.
#include "engine/timer.h"

#include <algorithm>
#include <cmath>

#include "engine/liveList.h"
#include "engine/log.h"

namespace eng {

struct Timers::Timer {
    TimerId id = 0;
    double delayMs = 0;
    std::function<void(const TimerEvent&)> fn;
    int iterations = 1;
    std::string tag;
    int count = 0;
    double due = 0;
    double remaining = 0;  // while paused
    bool paused = false, dead = false;
    bool deferred = false;  // made with no delay inside a firing: waits for the next step
    OwnerRef owner;
    bool ended() const { return dead || owner.gone(); }
};

namespace {
const DisplayObject* ownerOf(const auto& t) { return t.owner.get(); }
}  // namespace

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
        return 0;
    }
    return add(OwnerRef(owner), delayMs, std::move(fn), iterations, std::move(tag));
}

TimerId Timers::add(OwnerRef owner, double delayMs, std::function<void(const TimerEvent&)> fn,
                    int iterations, std::string tag) {
    if (!fn) return 0;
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
    t->id = next_++;
    t->delayMs = delayMs;
    t->fn = std::move(fn);
    t->iterations = iterations;
    t->tag = std::move(tag);
    t->owner = std::move(owner);
    t->due = now_ + delayMs;
    // "Run this right after" chains would otherwise never let a step end.
    t->deferred = depth_ > 0 && delayMs == 0;
    if (!live::uncovered(pausedBy_, *t, ownerOf<Timer>)) {
        t->paused = true;
        t->remaining = delayMs;
    }
    TimerId id = t->id;
    timers_.push_back(std::move(t));
    return id;
}

void Timers::pause(TimerId id) { pauseWhere(live::withId(id)); }
void Timers::resume(TimerId id) { resumeWhere(live::withId(id)); }
void Timers::cancel(TimerId id) { cancelWhere(live::withId(id)); }
void Timers::pauseTag(const std::string& tag) { pauseWhere(live::withTag(tag)); }
void Timers::resumeTag(const std::string& tag) { resumeWhere(live::withTag(tag)); }
void Timers::cancelTag(const std::string& tag) { cancelWhere(live::withTag(tag)); }
void Timers::pauseWithin(const DisplayObject& root) { pauseWhere(live::within(root, ownerOf<Timer>)); }
void Timers::resumeWithin(const DisplayObject& root) { resumeWhere(live::within(root, ownerOf<Timer>)); }
void Timers::cancelWithin(const DisplayObject& root) { cancelWhere(live::within(root, ownerOf<Timer>)); }
void Timers::pauseAll() { pauseWhere(live::every()); }
void Timers::resumeAll() { resumeWhere(live::every()); }
void Timers::cancelAll() { cancelWhere(live::every()); }

void Timers::pauseWhere(const std::function<bool(const Timer&)>& pred) {
    live::each(timers_, pred, [this](Timer& t) {
        if (t.paused) return;
        t.paused = true;
        t.remaining = std::max(0.0, t.due - now_);
    });
}

void Timers::resumeWhere(const std::function<bool(const Timer&)>& pred) {
    live::each(timers_, pred, [this](Timer& t) {
        if (!t.paused || !live::uncovered(pausedBy_, t, ownerOf<Timer>)) return;
        t.paused = false;
        t.due = now_ + t.remaining;
    });
}

void Timers::cancelWhere(const std::function<bool(const Timer&)>& pred) {
    live::each(timers_, pred, [](Timer& t) { t.dead = true; });
    live::tidy(timers_, depth_);
}

bool Timers::isActive(TimerId id) const { return live::isActive(timers_, id); }
std::size_t Timers::activeCount() const { return live::activeCount(timers_); }

double Timers::nextDue() const {
    double best = -1;
    for (const auto& t : timers_)
        if (!t->ended() && !t->paused && (best < 0 || t->due < best)) best = t->due;
    return best;
}

void Timers::fireDue(double nowMs, const std::function<void(double)>& setClock,
                     const std::function<void(const std::function<void()>&)>& guard) {
    ++depth_;
    while (true) {
        // The earliest due timer; ties go to the older one (lower id, earlier in the list).
        Timer* next = nullptr;
        for (const auto& t : timers_) {
            // ended(): an owner removed by an earlier callback silences its timers at once
            if (t->ended() || t->paused || t->deferred || t->due > nowMs + 1e-6) continue;
            if (!next || t->due < next->due) next = t.get();
        }
        if (!next) break;
        if (next->due > now_) now_ = next->due;
        if (setClock) setClock(now_);
        ++next->count;
        bool last = next->iterations > 0 && next->count >= next->iterations;
        if (!last) next->due += next->delayMs;
        TimerEvent ev{next->id, next->count};
        auto fn = next->fn;  // the callback may cancel its own timer
        if (last) next->dead = true;
        if (guard) guard([&] { fn(ev); });
        else fn(ev);
    }
    if (nowMs > now_) now_ = nowMs;
    --depth_;
    if (depth_ == 0)
        for (auto& t : timers_) t->deferred = false;
    live::tidy(timers_, depth_);
}

}  // namespace eng
