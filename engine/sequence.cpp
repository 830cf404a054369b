// Sequences. Each keeps the clock time it last saw and the time spent in its current step;
// an update hands the time since then to the steps in order, carrying what a finished step
// leaves over. The list changes only by appending during an update; ended sequences are
// dropped once the outermost update ends.
#include "engine/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {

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

struct Sequences::Seq final : live::Entry {
    std::vector<std::shared_ptr<Sequence::Step>> steps;
    std::size_t index = 0;   // the current step
    double inStepMs = 0;     // time counted in the current step
    bool begun = false;      // the current tween step has taken its start values
    double lastTime = 0;
    bool onTween() const { return index < steps.size() && steps[index]->kind == Sequence::Step::Kind::Tween; }
    void next() {
        ++index;
        inStepMs = 0;
        begun = false;
    }
};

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
        return {};
    }
    started_ = true;
    if (refused_ || owner_.gone()) {
        log::line("sequence: its owner has gone; nothing started");
        return {};
    }
    return manager_->add(owner_, std::move(tag_), std::move(steps_));
}

// --- the manager

Sequences::Sequences() = default;
Sequences::~Sequences() = default;

Sequence Sequences::make(const ObjPtr& owner, std::string tag) { return Sequence(*this, owner, std::move(tag)); }

SequenceId Sequences::add(OwnerRef owner, std::string tag, std::vector<std::shared_ptr<Sequence::Step>> steps) {
    auto s = std::make_unique<Seq>();
    s->owner = std::move(owner);
    s->tag = std::move(tag);
    s->steps = std::move(steps);
    s->lastTime = now_;
    return enter(std::move(s));
}

void Sequences::onResume(live::Entry& e) {
    static_cast<Seq&>(e).lastTime = now_;  // the paused time does not count
}

bool Sequences::anyMoving() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) {
        const auto& s = static_cast<const Seq&>(*e);
        return !s.ended() && !s.paused && s.onTween();
    });
}

double Sequences::nextDue() const {
    double best = -1;
    for (const auto& e : entries_) {
        const auto& s = static_cast<const Seq&>(*e);
        if (s.ended() || s.paused || s.onTween()) continue;  // moving ones are drawn every frame
        double due = s.lastTime;  // a call, or the end of the list, waits for no time
        if (s.index < s.steps.size()) due += std::max(0.0, s.steps[s.index]->delayMs - s.inStepMs);
        if (best < 0 || due < best) best = due;
    }
    return best;
}

void Sequences::advance(Seq& s, double nowMs) {
    double budget = std::max(0.0, nowMs - s.lastTime);
    s.lastTime = nowMs;
    // A callback may pause, cancel or orphan this sequence: look again before every step.
    while (!s.ended() && !s.paused) {
        if (s.index >= s.steps.size()) {
            s.dead = true;  // done
            break;
        }
        // A callback that cancels leaves the steps in place: the list drops ended entries only
        // after its walk.
        Sequence::Step& st = *s.steps[s.index];
        if (st.kind == Sequence::Step::Kind::Call) {
            s.next();
            run(st.fn);
            continue;
        }
        if (st.kind == Sequence::Step::Kind::Delay) {
            double need = st.delayMs - s.inStepMs;
            if (budget + kFrameSlackMs < need) {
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
        if (s.inStepMs + kFrameSlackMs < st.delayMs) break;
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
        if (st.fn) run(st.fn);
    }
}

void Sequences::update(double nowMs) {
    now_ = nowMs;
    ++depth_;
    // Index loop over the count at entry: sequences started by callbacks wait for the next update.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        auto& s = static_cast<Seq&>(*entries_[i]);
        if (s.ended() || s.paused) {
            s.lastTime = nowMs;
            continue;
        }
        advance(s, nowMs);
    }
    --depth_;
    tidy();
}

}  // namespace eng
