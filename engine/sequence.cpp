// Sequences. Each keeps the clock time it last saw and the time spent in its current step;
// an update hands the time since then to the steps in order, carrying what a finished step
// leaves over. The list changes only by appending during an update; ended sequences are
// dropped once the outermost update ends.
#include "engine/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/liveList.h"
#include "engine/log.h"

namespace eng {

namespace {

constexpr double kSlackMs = 1e-6;  // frame steps are sums of thirds of milliseconds

double saneMs(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

struct Sequence::Step {
    enum class Kind { Tween, Delay, Call };
    Kind kind = Kind::Delay;
    std::weak_ptr<DisplayObject> obj;  // tween steps
    PropMotion motion;
    double delayMs = 0, timeMs = 0;  // a delay step's length is its delayMs
    Easing easing = Easing::Linear;
    int iterations = 1;
    std::function<void()> fn;  // a call, or a tween's onComplete
};

struct Sequences::Seq {
    SequenceId id = 0;
    OwnerRef owner;
    std::string tag;
    std::vector<std::shared_ptr<Sequence::Step>> steps;
    std::size_t index = 0;   // the current step
    double inStepMs = 0;     // time counted in the current step
    bool begun = false;      // the current tween step has taken its start values
    double lastTime = 0;
    bool paused = false, dead = false;
    bool ended() const { return dead || owner.gone(); }
    void next() {
        ++index;
        inStepMs = 0;
        begun = false;
    }
};

namespace {
const DisplayObject* ownerOf(const auto& s) { return s.owner.get(); }
}  // namespace

// --- the builder

Sequence::Sequence(Sequences& manager, const ObjPtr& obj, std::string tag)
    : manager_(&manager), owner_(obj ? OwnerRef(obj) : OwnerRef()),
      refused_(obj && obj->isRemoved()), tag_(std::move(tag)) {}

Sequence& Sequence::tween(const ObjPtr& obj, TweenParams p) {
    auto s = std::make_shared<Step>();
    s->kind = Step::Kind::Tween;
    s->obj = obj;  // none: the step ends at once, like one whose object has gone
    s->motion.to = std::move(p.to);
    s->delayMs = saneMs(p.delayMs);
    s->timeMs = saneMs(p.timeMs);
    s->easing = p.easing;
    s->iterations = p.iterations;
    s->fn = std::move(p.onComplete);
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::delay(double ms) {
    auto s = std::make_shared<Step>();
    s->kind = Step::Kind::Delay;
    if (!std::isfinite(ms) || ms < 0) log::line("sequence: impossible delay, using 0 ms");
    s->delayMs = saneMs(ms);
    steps_.push_back(std::move(s));
    return *this;
}

Sequence& Sequence::call(std::function<void()> fn) {
    if (!fn) return *this;
    auto s = std::make_shared<Step>();
    s->kind = Step::Kind::Call;
    s->fn = std::move(fn);
    steps_.push_back(std::move(s));
    return *this;
}

SequenceId Sequence::start() {
    if (started_) {
        log::line("sequence: started twice; the second start is ignored");
        return 0;
    }
    started_ = true;
    if (refused_ || owner_.gone()) {
        log::line("sequence: its owner has gone; nothing started");
        return 0;
    }
    return manager_->add(owner_, std::move(tag_), std::move(steps_));
}

// --- the manager

Sequences::Sequences() = default;
Sequences::~Sequences() = default;

Sequence Sequences::make(const ObjPtr& owner, std::string tag) { return Sequence(*this, owner, std::move(tag)); }

SequenceId Sequences::add(OwnerRef owner, std::string tag, std::vector<std::shared_ptr<Sequence::Step>> steps) {
    auto s = std::make_unique<Seq>();
    s->id = next_++;
    s->owner = std::move(owner);
    s->tag = std::move(tag);
    s->steps = std::move(steps);
    s->lastTime = now_;
    s->paused = !live::uncovered(pausedBy_, *s, ownerOf<Seq>);
    SequenceId id = s->id;
    seqs_.push_back(std::move(s));
    return id;
}

void Sequences::pause(SequenceId id) { pauseWhere(live::withId(id)); }
void Sequences::resume(SequenceId id) { resumeWhere(live::withId(id)); }
void Sequences::cancel(SequenceId id) { cancelWhere(live::withId(id)); }
void Sequences::pauseTag(const std::string& tag) { pauseWhere(live::withTag(tag)); }
void Sequences::resumeTag(const std::string& tag) { resumeWhere(live::withTag(tag)); }
void Sequences::cancelTag(const std::string& tag) { cancelWhere(live::withTag(tag)); }
void Sequences::pauseWithin(const DisplayObject& root) { pauseWhere(live::within(root, ownerOf<Seq>)); }
void Sequences::resumeWithin(const DisplayObject& root) { resumeWhere(live::within(root, ownerOf<Seq>)); }
void Sequences::cancelWithin(const DisplayObject& root) { cancelWhere(live::within(root, ownerOf<Seq>)); }
void Sequences::pauseAll() { pauseWhere(live::every()); }
void Sequences::resumeAll() { resumeWhere(live::every()); }
void Sequences::cancelAll() { cancelWhere(live::every()); }

void Sequences::pauseWhere(const std::function<bool(const Seq&)>& pred) {
    live::each(seqs_, pred, [](Seq& s) { s.paused = true; });
}

void Sequences::resumeWhere(const std::function<bool(const Seq&)>& pred) {
    live::each(seqs_, pred, [this](Seq& s) {
        if (!s.paused || !live::uncovered(pausedBy_, s, ownerOf<Seq>)) return;
        s.paused = false;
        s.lastTime = now_;  // the paused time does not count
    });
}

void Sequences::cancelWhere(const std::function<bool(const Seq&)>& pred) {
    live::each(seqs_, pred, [](Seq& s) { s.dead = true; });
    live::tidy(seqs_, depth_);
}

bool Sequences::isActive(SequenceId id) const { return live::isActive(seqs_, id); }
std::size_t Sequences::activeCount() const { return live::activeCount(seqs_); }

bool Sequences::anyMoving() const {
    return std::any_of(seqs_.begin(), seqs_.end(), [](const auto& s) {
        return !s->ended() && !s->paused && s->index < s->steps.size() &&
               s->steps[s->index]->kind == Sequence::Step::Kind::Tween;
    });
}

double Sequences::nextDue() const {
    double best = -1;
    for (const auto& s : seqs_) {
        if (s->ended() || s->paused) continue;
        double due = s->lastTime;  // a call, or the end of the list, waits for no time
        if (s->index < s->steps.size()) {
            const auto& st = *s->steps[s->index];
            if (st.kind == Sequence::Step::Kind::Tween) continue;  // moving: drawn every frame
            if (st.kind == Sequence::Step::Kind::Delay) due += std::max(0.0, st.delayMs - s->inStepMs);
        }
        if (best < 0 || due < best) best = due;
    }
    return best;
}

void Sequences::run(const std::function<void()>& fn) {
    if (guard_) {
        guard_(fn);
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        log::line(std::string("Runtime error: ") + e.what());
    } catch (...) {
        log::line("Runtime error: unknown exception");
    }
}

bool Sequences::advance(Seq& s, double nowMs) {
    double budget = std::max(0.0, nowMs - s.lastTime);
    s.lastTime = nowMs;
    bool called = false;
    // A callback may pause, cancel or orphan this sequence: look again before every step.
    while (!s.ended() && !s.paused) {
        if (s.index >= s.steps.size()) {
            s.dead = true;  // done
            break;
        }
        auto step = s.steps[s.index];  // held: the step outlives a callback that cancels
        Sequence::Step& st = *step;
        if (st.kind == Sequence::Step::Kind::Call) {
            s.next();
            run(st.fn);
            called = true;
            continue;
        }
        if (st.kind == Sequence::Step::Kind::Delay) {
            double need = st.delayMs - s.inStepMs;
            if (budget + kSlackMs < need) {
                s.inStepMs += budget;
                break;
            }
            budget = std::max(0.0, budget - need);
            s.next();
            continue;
        }
        ObjPtr obj = st.obj.lock();
        if (!obj || obj->isRemoved()) {
            s.next();  // its object has gone: the step ends quietly, the time goes on
            continue;
        }
        s.inStepMs += budget;
        budget = 0;
        if (s.inStepMs + kSlackMs < st.delayMs) break;
        if (!s.begun) {
            s.begun = true;
            st.motion.begin(*obj);
        }
        double ran = s.inStepMs - st.delayMs;
        auto [eased, finished] = tweenAt(ran, st.timeMs, st.iterations, st.easing);
        st.motion.apply(*obj, eased, finished);
        if (!finished) break;
        budget = std::max(0.0, ran - st.timeMs * std::max(1, st.iterations));
        s.next();
        if (st.fn) {
            run(st.fn);
            called = true;
        }
    }
    return called;
}

bool Sequences::update(double nowMs) {
    now_ = nowMs;
    ++depth_;
    bool called = false;
    // Index loop over the count at entry: sequences started by callbacks wait for the next update.
    std::size_t n = seqs_.size();
    for (std::size_t i = 0; i < n && i < seqs_.size(); ++i) {
        Seq& s = *seqs_[i];
        if (s.ended() || s.paused) {
            s.lastTime = nowMs;
            continue;
        }
        called = advance(s, nowMs) || called;
    }
    --depth_;
    live::tidy(seqs_, depth_);
    return called;
}

}  // namespace eng
