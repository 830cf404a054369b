// Tweens. Each tween keeps the clock time it last saw, so one created inside a callback
// counts only from its creation, and a paused one does not count at all. Lists change only
// by appending during an update; finished tweens are dropped once the outermost update ends.
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {

float ease(Easing e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Easing::Linear: return t;
        case Easing::OutQuad: return t * (2 - t);
    }
    return t;
}


float* field(DisplayObject& o, Prop p) {
    switch (p) {
        case Prop::X: return &o.x;
        case Prop::Y: return &o.y;
        case Prop::XScale: return &o.xScale;
        case Prop::YScale: return &o.yScale;
        case Prop::Rotation: return &o.rotation;
        case Prop::Alpha: return &o.alpha;
        case Prop::Width: return &o.width;
        case Prop::Height: return &o.height;
    }
    return &o.x;
}

namespace {

// The bodies of PropMotion::apply and tweenAt, inlined into the tween step (the hot loop).
inline void applyMotion(const PropMotion& m, DisplayObject& o, float eased, bool finished) {
    for (std::size_t i = 0; i < m.from.size(); ++i) {  // begin() sized `from` to `to`
        float a = m.from[i], b = m.to[i].second;
        // The end values are set exactly, not through the easing curve.
        *field(o, m.to[i].first) = finished ? b : a + (b - a) * eased;
    }
}

inline TweenAt at(double ranMs, double timeMs, int iterations, Easing easing) {
    double ran = ranMs + kFrameSlackMs;
    if (timeMs <= 0) return {1, true};
    double loops = std::floor(ran / timeMs);
    if (iterations > 0 && loops >= iterations) return {1, true};
    return {ease(easing, static_cast<float>((ran - loops * timeMs) / timeMs)), false};
}

}  // namespace

void PropMotion::begin(DisplayObject& o) {
    from.clear();
    for (auto& [prop, target] : to) from.push_back(*field(o, prop));
}

void PropMotion::apply(DisplayObject& o, float eased, bool finished) const { applyMotion(*this, o, eased, finished); }

TweenAt tweenAt(double ranMs, double timeMs, int iterations, Easing easing) {
    return at(ranMs, timeMs, iterations, easing);
}

struct Tweens::Tween final : live::Entry {
    // The object it was made for, or none: it ends when that object goes, and raw still
    // matches it by object afterwards.
    std::weak_ptr<DisplayObject> obj;
    const DisplayObject* raw = nullptr;
    PropMotion motion;
    double timeMs = 0, delayMs = 0;
    Easing easing = Easing::Linear;
    int iterations = 1;
    std::function<void()> onComplete;
    std::function<void(float)> onStep;  // progress tweens
    double lastTime = 0;
    double elapsed = 0;  // counted time, delay included
    bool started = false;
    // Within its delay: step() leaves it and its object untouched.
    bool waiting() const { return elapsed + kFrameSlackMs < delayMs; }
    // It has no owner (ended() is dead alone): it finds its object gone when it next steps.
    const DisplayObject* object() const override {
        return raw && !obj.expired() && !raw->isRemoved() ? raw : nullptr;
    }
};

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

TweenId Tweens::add(std::unique_ptr<Tween> t) {
    t->timeMs = saneMs(t->timeMs);
    t->delayMs = saneMs(t->delayMs);
    t->lastTime = now_;
    return enter(std::move(t));
}

TweenId Tweens::animate(const ObjPtr& obj, TweenParams p) {
    if (!obj || obj->isRemoved()) {
        log::line("tween: no object, or a removed one; nothing to animate");
        return {};
    }
    auto t = std::make_unique<Tween>();
    t->obj = obj;
    t->raw = obj.get();
    t->motion.to = std::move(p.to);
    t->timeMs = p.timeMs;
    t->delayMs = p.delayMs;
    t->easing = p.easing;
    t->tag = std::move(p.tag);
    t->iterations = p.iterations;
    t->onComplete = std::move(p.onComplete);
    return add(std::move(t));
}

TweenId Tweens::progress(const ObjPtr& obj, float timeMs, float delayMs, Easing easing,
                         std::function<void(float)> onStep, std::string tag,
                         std::function<void()> onComplete) {
    if (obj && obj->isRemoved()) return {};
    auto t = std::make_unique<Tween>();
    t->obj = obj;
    t->raw = obj.get();
    t->timeMs = timeMs;
    t->delayMs = delayMs;
    t->easing = easing;
    t->tag = std::move(tag);
    t->onStep = std::move(onStep);
    t->onComplete = std::move(onComplete);
    return add(std::move(t));
}

Tweens::Pred Tweens::madeFor(const DisplayObject* obj) {
    return [obj](const live::Entry& e) { return obj && static_cast<const Tween&>(e).raw == obj; };
}

void Tweens::pauseObject(const DisplayObject* obj) { pauseWhere(madeFor(obj)); }
void Tweens::resumeObject(const DisplayObject* obj) { resumeWhere(madeFor(obj)); }
void Tweens::cancelObject(const DisplayObject* obj) { cancelWhere(madeFor(obj)); }

void Tweens::onResume(live::Entry& e) {
    static_cast<Tween&>(e).lastTime = now_;  // the paused time does not count
}

bool Tweens::anyRunning() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) {
        const auto& t = static_cast<const Tween&>(*e);
        return !t.dead && !t.paused && !t.waiting();
    });
}

double Tweens::nextStart() const {
    double best = -1;
    for (const auto& e : entries_) {
        const auto& t = static_cast<const Tween&>(*e);
        if (t.dead || t.paused || !t.waiting()) continue;
        const double start = t.lastTime + (t.delayMs - t.elapsed);
        if (best < 0 || start < best) best = start;
    }
    return best;
}

void Tweens::step(Tween& t, double nowMs) {
    double dt = nowMs - t.lastTime;
    t.lastTime = nowMs;
    if (t.dead || t.paused) return;
    ObjPtr obj;
    if (t.raw) {
        obj = t.obj.lock();
        if (!obj || obj->isRemoved()) {
            t.dead = true;  // its object has gone: end quietly
            return;
        }
    }
    if (dt > 0) t.elapsed += dt;
    if (t.waiting()) return;
    if (!t.started) {
        t.started = true;
        if (obj && !t.onStep) t.motion.begin(*obj);
    }
    // Plain names, not a structured binding: the browser's compiler cannot capture those in a lambda.
    const TweenAt now = at(t.elapsed - t.delayMs, t.timeMs, t.iterations, t.easing);
    const float e = now.eased;
    const bool finished = now.finished;
    if (t.onStep) {
        bool threw = true;
        run([&] {
            t.onStep(e);
            threw = false;
        });
        if (threw) {
            t.dead = true;  // a failing step would fail again every frame
            return;
        }
    } else if (obj) {
        applyMotion(t.motion, *obj, e, finished);
    }
    if (finished) {
        t.dead = true;
        if (t.onComplete) {
            auto done = std::move(t.onComplete);
            run(done);
        }
    }
}

void Tweens::update(double nowMs) {
    now_ = nowMs;
    ++depth_;
    // Index loop over the count at entry: tweens added by callbacks wait for the next update.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) step(static_cast<Tween&>(*entries_[i]), nowMs);
    --depth_;
    tidy();
}

}  // namespace eng
