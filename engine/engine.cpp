// The engine: the clock, the input queue and dispatch, the error guard.
//
// A step of advance(): due timers fire at their own times (the clock reads each due time),
// then tweens and the scene fades move to the step's end. Touches are hit-tested front to
// back on a snapshot of candidates, so listeners may change the tree while one is delivered.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <variant>

#include "engine/log.h"

namespace eng {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

std::vector<Engine*>& engines() {
    static std::vector<Engine*> live;  // the stack behind engine()
    return live;
}

bool inside(const Bounds& b, float x, float y) {
    return x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

bool shown(const DisplayObject& o) {
    return o.isVisible && (o.alpha > 0 || o.touchableWhenClear) && !o.isRemoved();
}

// Every object with touch listeners under (x, y), front-most first.
void collectHits(const Group& g, float x, float y, std::vector<ObjPtr>& out) {
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const ObjPtr& c = *it;
        if (!shown(*c)) continue;
        if (c->kind() == ObjKind::Group) {
            const auto& g = static_cast<const Group&>(*c);
            if (g.clipsChildren && !inside(g.contentBounds(), x, y)) continue;  // clipped away
            collectHits(g, x, y, out);
        }
        if (c->hasTouchListeners() && inside(c->touchBounds(), x, y)) out.push_back(c);
    }
}

// A removed object, or one in a group that has since been hidden, hears nothing more.
bool reachable(const DisplayObject& o) {
    if (!shown(o)) return false;
    for (const Group* g = o.parent(); g; g = g->parent())
        if (!shown(*g)) return false;
    return true;
}

}  // namespace

double Services::wallClockSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Engine::Input {
    using Queued = std::variant<TouchEvent, KeyEvent, SystemEvent>;
    std::vector<Queued> queue;  // a vector: swapping out an empty one allocates nothing
    struct Focus {
        DisplayObject* raw = nullptr;
        std::weak_ptr<DisplayObject> weak;
    };
    std::map<int, Focus> focus;
    template <class Fn>
    struct Entry {
        ListenerId id;
        std::shared_ptr<Fn> fn;
    };
    std::vector<Entry<KeyListener>> keys;
    std::vector<Entry<SystemListener>> systems;
    ListenerId nextId = 1;

    template <class Fn>
    ListenerId add(std::vector<Entry<Fn>>& list, Fn fn) {
        if (!fn) return 0;
        ListenerId id = nextId++;
        list.push_back({id, std::make_shared<Fn>(std::move(fn))});
        return id;
    }
    template <class Fn>
    static void remove(std::vector<Entry<Fn>>& list, ListenerId id) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& x) { return x.id == id; }),
                   list.end());
    }
    // Calls each listener in order on a snapshot, skipping any removed meanwhile, until one
    // returns true.
    template <class Fn, class Call>
    static void each(const std::vector<Entry<Fn>>& list, Call call) {
        auto snapshot = list;
        for (const auto& l : snapshot) {
            bool still = std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.id == l.id; });
            if (still && call(*l.fn)) return;
        }
    }

    DisplayObject* focused(int id) {
        auto it = focus.find(id);
        if (it == focus.end()) return nullptr;
        ObjPtr o = it->second.weak.lock();
        if (!o || o->isRemoved()) {
            focus.erase(it);  // a removed object loses the focus
            return nullptr;
        }
        return it->second.raw;
    }
};

Engine::Engine()
    : stage_(std::make_shared<Group>()),
      services_(std::make_unique<Services>()),
      input_(std::make_unique<Input>()) {
    stage_->name = "stage";
    background_ = addGroup(stage_.get());
    background_->name = "backgroundLayer";
    sceneLayer_ = addGroup(stage_.get());
    sceneLayer_->name = "sceneLayer";
    scenes_ = std::make_unique<SceneManager>(*sceneLayer_);
    tweens_.setGuard([this](const std::function<void()>& fn) { guard(fn); });
    engines().push_back(this);
}

Engine::~Engine() {
    // Scenes go first, while the layers and services they may touch still exist.
    scenes_.reset();
    auto& live = engines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Engine& engine() {
    if (engines().empty()) throw std::logic_error("no engine exists");
    return *engines().back();
}

bool hasEngine() { return !engines().empty(); }

bool Engine::takeDirty() {
    bool d = dirty_ || tweens_.anyRunning() || scenes_->inTransition();
    dirty_ = false;
    return d;
}

void Engine::guard(const std::function<void()>& fn) {
    std::string message;
    try {
        fn();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown exception";
    }
    bool handled = false;
    if (errorHandler_) {
        try {
            handled = errorHandler_(message);
        } catch (...) {
            log::line("Runtime error in the error handler");
        }
    }
    if (handled) {
        log::line("Error handled by the app: " + message);
    } else {
        log::line("Runtime error: " + message);
        ++unhandledCount_;
    }
}

void Engine::frame(double dtMs) {
    std::vector<Input::Queued> pending;
    pending.swap(input_->queue);
    for (auto& q : pending) {
        if (auto* t = std::get_if<TouchEvent>(&q)) dispatchTouch(*t);
        else if (auto* k = std::get_if<KeyEvent>(&q)) dispatchKey(*k);
        else dispatchSystem(std::get<SystemEvent>(q));
    }
    advance(dtMs);
}

void Engine::advance(double ms) {
    if (!std::isfinite(ms) || ms < 0) {
        log::line("engine: advance by an impossible time ignored");
        return;
    }
    const double target = now_ + ms;
    auto setClock = [this](double t) {
        now_ = t;
        tweens_.setClock(t);
        dirty_ = true;
    };
    auto guardFn = [this](const std::function<void()>& fn) { guard(fn); };
    while (now_ < target) {
        double end = std::min(now_ + kFrameMs, target);
        if (target - end < 1e-9) end = target;
        timers_.fireDue(end, setClock, guardFn);
        now_ = end;
        tweens_.update(end);
        scenes_->update(end);
    }
}

// The objects a touch beginning at (x, y) would be offered to, front-most first; none while
// scenes change.
std::vector<ObjPtr> Engine::hitsAt(float x, float y) const {
    std::vector<ObjPtr> hits;
    if (scenes_->inTransition()) return hits;  // swallowed while scenes change
    const Group* root = stage_.get();
    if (scenes_->modalOverlay()) {
        root = &scenes_->overlay()->view();
        if (!reachable(*root)) return hits;
    }
    collectHits(*root, x, y, hits);
    hits.erase(std::remove_if(hits.begin(), hits.end(), [](const ObjPtr& o) { return !reachable(*o); }), hits.end());
    return hits;
}

bool Engine::touchableAt(float x, float y) const { return !hitsAt(x, y).empty(); }

void Engine::dispatchTouch(TouchEvent e) {
    dirty_ = true;
    if (DisplayObject* f = input_->focused(e.id)) {
        ObjPtr keep = f->shared_from_this();
        e.target = f;
        guard([&] { f->deliverTouch(e); });
        // The touch is over: its id may come back for another finger.
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) {
            auto it = input_->focus.find(e.id);
            if (it != input_->focus.end() && it->second.raw == f) input_->focus.erase(it);
        }
        return;
    }
    for (const ObjPtr& o : hitsAt(e.x, e.y)) {
        if (!reachable(*o)) continue;  // hidden by a listener before it
        e.target = o.get();
        bool consumed = true;  // a listener that throws ends the event's journey
        guard([&] { consumed = o->deliverTouch(e); });
        if (consumed) return;
    }
}

void Engine::queueTouch(const TouchEvent& e) { input_->queue.emplace_back(e); }
void Engine::queueKey(const KeyEvent& e) { input_->queue.emplace_back(e); }
void Engine::queueSystem(SystemEvent e) { input_->queue.emplace_back(e); }

bool Engine::dispatchKey(const KeyEvent& e) {
    dirty_ = true;
    bool consumed = false;
    input_->each(input_->keys, [&](const KeyListener& fn) {
        guard([&] { consumed = fn(e); });
        return consumed;
    });
    return consumed;
}

void Engine::dispatchSystem(SystemEvent e) {
    dirty_ = true;
    input_->each(input_->systems, [&](const SystemListener& fn) {
        guard([&] { fn(e); });
        return false;
    });
}

void Engine::captureTouch(DisplayObject* obj, int touchId) {
    if (!obj || obj->isRemoved()) {
        input_->focus.erase(touchId);
        return;
    }
    input_->focus[touchId] = {obj, obj->weak_from_this()};
}

DisplayObject* Engine::focus(int touchId) const { return input_->focused(touchId); }

ListenerId Engine::addKeyListener(KeyListener fn) { return input_->add(input_->keys, std::move(fn)); }
void Engine::removeKeyListener(ListenerId id) { Input::remove(input_->keys, id); }
ListenerId Engine::addSystemListener(SystemListener fn) { return input_->add(input_->systems, std::move(fn)); }
void Engine::removeSystemListener(ListenerId id) { Input::remove(input_->systems, id); }

}  // namespace eng
