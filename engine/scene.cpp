// The scene manager. Its fades are plain arithmetic on the views' alpha, driven by update(),
// so nothing the app does to its own tweens can stall a transition. Requests asked for inside a
// callback wait in `pending` for the engine's settle point; the do* functions apply them.
#include "engine/scene.h"

#include <cmath>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

// Runs scene changes and one overlay as two small state machines, go and ov, whose alphas update()
// moves with the clock. A request enters through ask(), is applied at once or queued for settle(),
// and reaches a do* function, which sends the Will events and starts a fade. The matching finish*
// function ends that fade and sends the Did events. Since an event may itself change scenes, state
// is written before callbacks run and checked again after them. Lasting scenes are kept in the
// scenes map, while an overlay is owned by ov and destroyed on closing.
struct SceneManager::Impl {
    explicit Impl(Group& l) : layer(l) {}
    Group& layer;
    std::map<std::string, Factory> factories;
    std::map<std::string, std::unique_ptr<Scene>> scenes;
    std::string current;
    double lastUpdate = 0;

    struct Goto {
        bool active = false;
        std::string from, to;
        double start = 0, fadeMs = 0;
        // Tells this transition from a later one, even between the same two scenes.
        std::uint64_t serial = 0;
    } go;
    std::uint64_t serial = 0;

    enum class OvState { In, Shown, Out };
    struct Overlay {
        std::unique_ptr<Scene> scene;
        bool modal = true;
        OvState state = OvState::In;
        double start = 0, fadeMs = 0;
        // The alpha at which a fade-out begins, below 1 when the overlay was closed before it had
        // fully appeared.
        float startAlpha = 1;
    } ov;

    std::deque<Request> pending;
    bool settling = false;

    // Without an engine, time is whatever update() was last given.
    double clock() const { return hasEngine() ? engine().now() : lastUpdate; }

    // Every scene event, factory and onOpened goes through here, so that a failing one is reported
    // and the manager's own steps after it still run.
    static void call(const std::function<void()>& fn) {
        if (hasEngine()) {
            engine().guard(fn);
            return;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            log::line(std::string("Runtime error: ") + e.what());
        }
    }

    Scene* scene(const std::string& name) const {
        auto it = scenes.find(name);
        return it == scenes.end() ? nullptr : it->second.get();
    }
};

struct SceneManager::Request {
    enum class Kind { Change, Open, Close, Remove } kind;
    std::string name;
    float fadeMs = 0;
    bool modal = true;
    Opened onOpened;
    double at = 0;  // the clock when it was asked for
};

// NaN, infinite, negative and zero lengths all become 0, which the do* functions take as "finish
// at once".
static float saneFade(float ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

// Scenes whose events keep asking for more scenes would never let the frame go on.
constexpr int kMostRequestsPerSettle = 64;

SceneManager::SceneManager(Group& sceneLayer) : impl_(std::make_unique<Impl>(sceneLayer)) {}
SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, Factory f) {
    if (name.empty() || !f) {
        log::line("scene: a scene needs a name and a factory");
        return;
    }
    impl_->factories[name] = std::move(f);
}

bool SceneManager::isRegistered(const std::string& name) const {
    return impl_->factories.count(name) > 0;
}

// The name must be registered, as at() throws otherwise. Name and view are set before create() so
// that the scene can fill its view there, and alpha 0 keeps it unseen until a fade or finish
// raises it. The caller takes ownership; until it stores the scene, find() does not know it.
std::unique_ptr<Scene> SceneManager::make(const std::string& name) {
    std::unique_ptr<Scene> s;
    Impl::call([&] { s = impl_->factories.at(name)(); });
    if (!s) {
        log::line("scene: the factory of \"" + name + "\" made nothing");
        return nullptr;
    }
    s->name_ = name;
    s->view_ = addGroup(&impl_->layer);
    s->view_->name = name;
    s->view_->alpha = 0;
    Scene* raw = s.get();
    Impl::call([raw] { raw->create(); });
    return s;
}

bool SceneManager::deferring() const { return hasEngine() && engine().inCallback(); }

void SceneManager::ask(Request r) {
    // Stamped before any waiting, so a request that sits in the queue for 30 ms of a 200 ms fade
    // has 170 ms left when applied.
    r.at = impl_->clock();
    if (deferring()) {
        impl_->pending.push_back(std::move(r));
        return;
    }
    apply(r);
    settle();  // what its own events asked for
}

void SceneManager::changeScene(const std::string& name, float fadeMs) {
    ask({Request::Kind::Change, name, fadeMs, true, {}, 0});
}
void SceneManager::openOverlay(const std::string& name, float fadeMs, bool modal, Opened onOpened) {
    ask({Request::Kind::Open, name, fadeMs, modal, std::move(onOpened), 0});
}
void SceneManager::closeOverlay(float fadeMs) { ask({Request::Kind::Close, {}, fadeMs, true, {}, 0}); }
void SceneManager::removeScene(const std::string& name) { ask({Request::Kind::Remove, name, 0, true, {}, 0}); }

bool SceneManager::pending() const { return !impl_->pending.empty(); }

void SceneManager::settle() {
    Impl& m = *impl_;
    if (m.settling) return;  // the loop below picks up what is asked meanwhile
    m.settling = true;
    for (int applied = 0; !m.pending.empty(); ++applied) {
        // After 64 applied requests a queue that is still not empty is cleared, which ends a loop
        // such as two scenes that each change to the other in show().
        if (applied == kMostRequestsPerSettle) {
            log::line("scene: scene events keep asking for more scene changes; the rest dropped");
            m.pending.clear();
            break;
        }
        // Taken off the queue before it is applied, so that requests its events add line up behind
        // the ones already waiting.
        Request r = std::move(m.pending.front());
        m.pending.pop_front();
        apply(r);
    }
    m.settling = false;
}

void SceneManager::apply(Request& r) {
    switch (r.kind) {
    case Request::Kind::Change: doChangeScene(r.name, r.fadeMs, r.at); break;
    case Request::Kind::Open: doOpenOverlay(r.name, r.fadeMs, r.modal, r.at, r.onOpened); break;
    case Request::Kind::Close: doCloseOverlay(r.fadeMs, r.at); break;
    case Request::Kind::Remove: doRemoveScene(r.name); break;
    }
}

// The order of checks matters: an unknown name disturbs nothing, then a running transition is
// finished, and only then is the name compared with the current one. Asking for B while A fades to
// B therefore completes that fade at once and logs that B is already current. An open overlay is
// closed only after these checks, so a refused request leaves it alone.
void SceneManager::doChangeScene(const std::string& name, float fadeMs, double at) {
    Impl& m = *impl_;
    if (!isRegistered(name)) {
        log::line("scene: changeScene of an unknown scene \"" + name + "\" ignored");
        return;
    }
    fadeMs = saneFade(fadeMs);
    if (m.go.active) finishGoto();
    if (name == m.current) {
        log::line("scene: \"" + name + "\" is already the current scene");
        return;
    }
    if (m.ov.scene) closeOverlayNow();

    // A scene visited before is shown again as it was left, without a second create().
    Scene* to = m.scene(name);
    if (!to) {
        auto made = make(name);
        // The current scene stays in place when the factory makes nothing.
        if (!made) return;
        to = made.get();
        m.scenes[name] = std::move(made);
    }
    to->view_->isVisible = true;
    to->view_->alpha = 0;
    to->view_->bringToFront();

    std::string from = m.current;
    // Changed at the start of the fade, so currentName() and the Will events already see the new
    // scene.
    m.current = name;
    m.go = {true, from, name, at, fadeMs, ++m.serial};
    std::uint64_t mine = m.go.serial;
    if (Scene* a = m.scene(from)) Impl::call([a] { a->hide(Phase::Will); });
    if (Scene* b = m.scene(name)) Impl::call([b] { b->show(Phase::Will); });
    // Without an engine nothing is deferred, so a Will event may have finished this transition or
    // begun another; the serial makes sure only our own is finished here.
    if (fadeMs <= 0 && m.go.active && m.go.serial == mine) finishGoto();
}

void SceneManager::finishGoto() {
    Impl& m = *impl_;
    if (!m.go.active) return;
    // Cleared before the callbacks, so that a nested call returns at once and the Did events are
    // not sent twice.
    m.go.active = false;
    Scene* a = m.scene(m.go.from);
    Scene* b = m.scene(m.go.to);
    if (a) {
        a->view_->alpha = 0;
        a->view_->isVisible = false;
    }
    if (b) b->view_->alpha = 1;
    if (a) Impl::call([a] { a->hide(Phase::Did); });
    // The hide callback may have moved on already; show only the scene still current.
    if (b && m.current == b->sceneName() && m.scene(b->sceneName()) == b)
        Impl::call([b] { b->show(Phase::Did); });
}

// If onOpened is given it is called once on every path: with nullptr for an unknown name or a
// factory that made nothing, otherwise with the created scene. Any earlier overlay is closed
// before the new one is made, since ov holds just one.
void SceneManager::doOpenOverlay(const std::string& name, float fadeMs, bool modal, double at,
                                 const Opened& onOpened) {
    Impl& m = *impl_;
    auto tell = [&](Scene* s) {
        if (onOpened) Impl::call([&] { onOpened(s); });
    };
    if (!isRegistered(name)) {
        log::line("scene: openOverlay of an unknown scene \"" + name + "\" ignored");
        tell(nullptr);
        return;
    }
    fadeMs = saneFade(fadeMs);
    if (m.ov.scene) closeOverlayNow();
    auto made = make(name);
    if (!made) {
        tell(nullptr);
        return;
    }
    made->view_->bringToFront();
    Scene* o = made.get();
    m.ov.scene = std::move(made);
    m.ov.modal = modal;
    m.ov.state = Impl::OvState::In;
    m.ov.start = at;
    m.ov.fadeMs = fadeMs;
    tell(o);
    // onOpened may have closed or replaced the overlay, and then o must not be touched.
    if (m.ov.scene.get() != o) return;
    Impl::call([o] { o->show(Phase::Will); });
    if (fadeMs <= 0 && m.ov.scene.get() == o && m.ov.state == Impl::OvState::In) finishShowOverlay();
}

void SceneManager::finishShowOverlay() {
    Impl& m = *impl_;
    Scene* o = m.ov.scene.get();
    if (!o || m.ov.state != Impl::OvState::In) return;
    // Set before show(Did), so a close asked for inside that event finds the overlay Shown and
    // does not deliver show(Did) again.
    m.ov.state = Impl::OvState::Shown;
    o->view_->alpha = 1;
    Impl::call([o] { o->show(Phase::Did); });
}

void SceneManager::doCloseOverlay(float fadeMs, double at) {
    Impl& m = *impl_;
    if (!m.ov.scene || m.ov.state == Impl::OvState::Out) return;
    fadeMs = saneFade(fadeMs);
    Scene* o = m.ov.scene.get();
    // Closed while still fading in: it has appeared, as far as its own code knows.
    if (m.ov.state == Impl::OvState::In) {
        finishShowOverlayKeepingAlpha();
        // The show(Did) just sent may have closed the overlay already.
        if (m.ov.scene.get() != o) return;
    }
    m.ov.state = Impl::OvState::Out;
    m.ov.start = at;
    m.ov.fadeMs = fadeMs;
    // update() scales down from this value, which avoids a jump to full alpha when a half-shown
    // overlay closes.
    m.ov.startAlpha = o->view_->alpha;
    Impl::call([o] { o->hide(Phase::Will); });
    if (fadeMs <= 0 && m.ov.scene.get() == o && m.ov.state == Impl::OvState::Out) finishHideOverlay();
}

// finishShowOverlay() sets alpha to 1, so the old value is put back: an overlay closed at 0.4 gets
// its show(Did) and then fades from 0.4. Call it only while an overlay is fading in.
void SceneManager::finishShowOverlayKeepingAlpha() {
    Impl& m = *impl_;
    Scene* o = m.ov.scene.get();
    float a = o->view_->alpha;
    finishShowOverlay();
    if (m.ov.scene.get() == o) o->view_->alpha = a;
}

void SceneManager::finishHideOverlay() {
    Impl& m = *impl_;
    // The scene is taken out of ov and ov reset before any event runs, so the callbacks see no
    // overlay and may open a new one. The local pointer keeps the scene alive until its view has
    // been removed.
    std::unique_ptr<Scene> o = std::move(m.ov.scene);
    m.ov = {};
    if (!o) return;
    o->view_->alpha = 0;
    Scene* raw = o.get();
    Impl::call([raw] { raw->hide(Phase::Did); });
    Impl::call([raw] { raw->destroy(); });
    o->view_->remove();
}

// An overlay already fading out has had its hide(Will), so only the finishing part is left for it;
// in the other states a close with fade 0 sends the whole sequence.
void SceneManager::closeOverlayNow() {
    Impl& m = *impl_;
    if (!m.ov.scene) return;
    if (m.ov.state != Impl::OvState::Out) doCloseOverlay(0, m.clock());
    else finishHideOverlay();
}

void SceneManager::doRemoveScene(const std::string& name) {
    Impl& m = *impl_;
    if (name == m.current) {
        log::line("scene: removeScene of the current scene \"" + name + "\" ignored");
        return;
    }
    if (m.go.active && m.go.from == name) {
        log::line("scene: removeScene of \"" + name + "\" while it fades out ignored");
        return;
    }
    auto it = m.scenes.find(name);
    if (it == m.scenes.end()) return;
    std::unique_ptr<Scene> s = std::move(it->second);
    // Out of the map before destroy() runs, so the scene cannot be found or removed a second time
    // from there.
    m.scenes.erase(it);
    Scene* raw = s.get();
    Impl::call([raw] { raw->destroy(); });
    s->view_->remove();
}

std::string SceneManager::currentName() const { return impl_->current; }

std::string SceneManager::overlayName() const {
    return impl_->ov.scene ? impl_->ov.scene->sceneName() : std::string();
}

Scene* SceneManager::current() const { return impl_->scene(impl_->current); }
Scene* SceneManager::overlay() const { return impl_->ov.scene.get(); }

// A lasting scene wins over an overlay of the same name.
Scene* SceneManager::find(const std::string& name) const {
    if (Scene* s = impl_->scene(name)) return s;
    if (impl_->ov.scene && impl_->ov.scene->sceneName() == name) return impl_->ov.scene.get();
    return nullptr;
}

bool SceneManager::inTransition() const { return impl_->go.active; }
bool SceneManager::modalOverlay() const { return impl_->ov.scene && impl_->ov.modal; }

void SceneManager::update(double nowMs) {
    Impl& m = *impl_;
    m.lastUpdate = nowMs;
    settle();  // what the step's timers, tweens and sequences asked for
    if (m.go.active) {
        // The halves run one after the other: with a 200 ms fade, at 50 ms the old scene has alpha
        // 0.5 and the new one 0, and at 150 ms the old one has 0 and the new one 0.5.
        double el = nowMs - m.go.start, half = m.go.fadeMs / 2;
        Scene* a = m.scene(m.go.from);
        Scene* b = m.scene(m.go.to);
        if (el >= m.go.fadeMs) {
            finishGoto();
        } else if (el < half) {
            if (a) a->view_->alpha = static_cast<float>(1 - el / half);
            if (b) b->view_->alpha = 0;
        } else {
            if (a) a->view_->alpha = 0;
            if (b) b->view_->alpha = static_cast<float>((el - half) / half);
        }
    }
    // Read only now, because the events of finishGoto() may have opened or closed an overlay.
    if (Scene* o = m.ov.scene.get()) {
        double el = nowMs - m.ov.start;
        // A fade of length 0 counts as complete, which also avoids dividing by zero.
        double p = m.ov.fadeMs > 0 ? el / m.ov.fadeMs : 1;
        if (m.ov.state == Impl::OvState::In) {
            if (p >= 1) finishShowOverlay();
            else o->view_->alpha = static_cast<float>(p);
        } else if (m.ov.state == Impl::OvState::Out) {
            if (p >= 1) finishHideOverlay();
            else o->view_->alpha = static_cast<float>(m.ov.startAlpha * (1 - p));
        }
    }
    settle();  // what the Did events asked for
}

}  // namespace eng
