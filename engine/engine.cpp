// The engine: the clock, the input queue and dispatch, the error guard.
//
// A step of advance(): due timers fire at their own times (the clock reads each due time),
// then tweens, sequences and the scene fades move to the step's end. Touches are hit-tested front to
// back on a snapshot of candidates, so listeners may change the tree while one is delivered.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <variant>

#include "engine/log.h"
#include "engine/scrollView.h"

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

// Every object with touch listeners under (x, y), front-most first; `skip` is left out.
void collectHits(const Group& g, float x, float y, std::vector<ObjPtr>& out, const Group* skip = nullptr) {
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const ObjPtr& c = *it;
        if (!shown(*c) || c.get() == skip) continue;
        if (c->kind() == ObjKind::Group) {
            const auto& g = static_cast<const Group&>(*c);
            if (g.clipsChildren && !inside(g.contentBounds(), x, y)) continue;  // clipped away
            collectHits(g, x, y, out);
        }
        if (c->hasTouchListeners() && inside(c->touchBounds(), x, y)) out.push_back(c);
    }
}

// The front-most scrolling area under (x, y) that is shown, or nullptr.
ScrollView* scrollAt(const Group& g, float x, float y) {
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!shown(**it) || (*it)->kind() != ObjKind::Group) continue;
        const auto& child = static_cast<const Group&>(**it);
        if (child.clipsChildren && !inside(child.contentBounds(), x, y)) continue;
        if (ScrollView* inner = scrollAt(child, x, y)) return inner;
        if (auto* v = dynamic_cast<const ScrollView*>(&child)) return const_cast<ScrollView*>(v);
    }
    return nullptr;
}

// A removed object, or one in a group that has since been hidden, hears nothing more.
bool reachable(const DisplayObject& o) {
    if (!shown(o)) return false;
    for (const Group* g = o.parent(); g; g = g->parent())
        if (!shown(*g)) return false;
    return true;
}

bool refuseOwner(const ObjPtr& owner) {
    if (owner && !owner->isRemoved()) return false;
    log::line("engine: a listener with no owner, or a removed one, is not added");
    return true;
}

bool refuseTag(const std::string& tag) {
    if (!tag.empty()) return false;
    log::line("engine: an empty tag names nothing to pause, resume or cancel");
    return true;
}

}  // namespace

double Services::wallClockSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Engine::Input {
    struct QueuedKey {
        KeyEvent key;
        std::function<void(bool consumed)> onDone;
    };
    using Queued = std::variant<TouchEvent, QueuedKey, WheelEvent, SystemEvent>;
    std::vector<Queued> queue;  // a vector: swapping out an empty one allocates nothing
    struct Focus {
        DisplayObject* raw = nullptr;
        std::weak_ptr<DisplayObject> weak;
        TouchEvent last;             // where the touch was last seen: a cancel is sent from there
        bool cancelPending = false;  // a pause took the touch away: Cancelled at the next input point
    };
    std::map<int, Focus> focus;
    std::map<int, TouchEvent> seen;  // the last event of each touch in progress
    template <class Fn>
    struct Entry {
        ListenerId id;
        std::shared_ptr<Fn> fn;
        OwnerRef owner;  // empty: the listener lasts until it is removed
    };
    std::vector<Entry<KeyListener>> keys;
    std::vector<Entry<SystemListener>> systems;
    std::vector<Entry<std::function<void(bool)>>> keyFocus;
    std::uint64_t nextId = 1;

    template <class Fn>
    ListenerId add(std::vector<Entry<Fn>>& list, Fn fn, OwnerRef owner = {}) {
        if (!fn) return {};
        dropOrphans(list);  // a list that is never dispatched still lets go of removed owners
        ListenerId id(nextId++);
        list.push_back({id, std::make_shared<Fn>(std::move(fn)), std::move(owner)});
        return id;
    }
    template <class Fn>
    static void remove(std::vector<Entry<Fn>>& list, ListenerId id) {
        std::erase_if(list, [id](const auto& x) { return x.id == id; });
    }
    template <class Fn>
    static void dropOrphans(std::vector<Entry<Fn>>& list) {
        std::erase_if(list, [](const auto& x) { return x.owner.gone(); });
    }
    // Calls each listener in order on a snapshot, skipping any removed meanwhile or whose owner
    // has gone, until one returns true. Listeners of removed owners are dropped afterwards.
    template <class Fn, class Call>
    static void each(std::vector<Entry<Fn>>& list, Call call) {
        auto snapshot = list;
        for (const auto& l : snapshot) {
            bool still = !l.owner.gone() &&
                         std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.id == l.id; });
            if (still && call(*l.fn)) break;
        }
        dropOrphans(list);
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

// The roots and tags under a pause. Roots are held weakly; one removed or destroyed covers
// nothing and is dropped.
struct Engine::Pauses {
    std::vector<OwnerRef> roots;
    std::vector<std::string> tags;

    bool coversObject(const DisplayObject& o) const {
        return std::any_of(roots.begin(), roots.end(), [&](const OwnerRef& r) {
            const DisplayObject* root = r.get();
            return root && o.isWithin(*root);
        });
    }
    bool covers(const DisplayObject* o, const std::string& tag) const {
        if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) != tags.end()) return true;
        return o && coversObject(*o);
    }
    void prune() { std::erase_if(roots, [](const OwnerRef& r) { return r.gone(); }); }
};

Engine::Engine()
    : stage_(std::make_shared<Group>()),
      services_(std::make_unique<Services>()),
      input_(std::make_unique<Input>()),
      pauses_(std::make_unique<Pauses>()) {
    stage_->name = "stage";
    background_ = addGroup(stage_.get());
    background_->name = "backgroundLayer";
    sceneLayer_ = addGroup(stage_.get());
    sceneLayer_->name = "sceneLayer";
    frontLayer_ = addGroup(stage_.get());
    frontLayer_->name = "frontLayer";
    scenes_ = std::make_unique<SceneManager>(*sceneLayer_);
    for (live::List* l : lists()) {
        l->setGuard([this](const std::function<void()>& fn) { guard(fn); });
        l->setPausedBy([this](const DisplayObject* o, const std::string& tag) { return pauses_->covers(o, tag); });
    }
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

bool Engine::animating() const {
    return tweens_.anyRunning() || sequences_.anyMoving() || scenes_->inTransition();
}

double Engine::nextDue() const {
    double best = -1;
    for (double t : {timers_.nextDue(), sequences_.nextDue(), tweens_.nextStart()})
        if (t >= 0 && (best < 0 || t < best)) best = t;
    return best;
}

void Engine::guard(const std::function<void()>& fn) {
    std::string message;
    try {
        struct Depth {
            int& d;
            explicit Depth(int& n) : d(++n) {}
            ~Depth() { --d; }
        } depth(callbackDepth_);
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
    drainInput();
    advance(dtMs);
}

void Engine::drainInput() {
    draining_ = true;
    deliverCancels();
    std::vector<Input::Queued> pending;
    pending.swap(input_->queue);
    for (auto& q : pending) {
        if (auto* t = std::get_if<TouchEvent>(&q)) {
            dispatchTouch(*t);
        } else if (auto* k = std::get_if<Input::QueuedKey>(&q)) {
            const bool consumed = dispatchKey(k->key);
            if (k->onDone) guard([&] { k->onDone(consumed); });
        } else if (auto* w = std::get_if<WheelEvent>(&q)) {
            dispatchWheel(*w);
        } else {
            dispatchSystem(std::get<SystemEvent>(q));
        }
    }
    draining_ = false;
    scenes_->settle();
}

// A dispatch made by hand (a test, the platform outside a frame) is its own settle point.
void Engine::settleAfterDispatch() {
    if (!draining_ && !inCallback()) scenes_->settle();
}

void Engine::deliverCancels() {
    std::vector<int> ids;
    for (const auto& [id, f] : input_->focus)
        if (f.cancelPending) ids.push_back(id);
    for (int id : ids) {
        auto it = input_->focus.find(id);
        if (it == input_->focus.end() || !it->second.cancelPending) continue;  // a listener changed it
        Input::Focus f = it->second;
        input_->focus.erase(it);  // first: the listener may take the focus again once resumed
        input_->seen.erase(id);
        ObjPtr o = f.weak.lock();
        if (!o || o->isRemoved()) continue;
        TouchEvent c = f.last;
        c.phase = TouchPhase::Cancelled;
        c.id = id;
        c.target = o.get();
        guard([&] { o->deliverTouch(c); });
    }
}

void Engine::advance(double ms) {
    if (!std::isfinite(ms) || ms < 0) {
        log::line("engine: advance by an impossible time ignored");
        return;
    }
    deliverCancels();
    const double target = now_ + ms;
    auto setClock = [this](double t) {
        now_ = t;
        tweens_.setClock(t);
        sequences_.setClock(t);
    };
    while (now_ < target) {
        double end = std::min(now_ + kFrameMs, target);
        if (target - end < 1e-9) end = target;
        timers_.fireDue(end, setClock);
        now_ = end;
        tweens_.update(end);
        sequences_.update(end);
        scenes_->update(end);
    }
}

// The objects a touch beginning at (x, y) would be offered to, front-most first: what lies above
// every scene, then (unless scenes are changing) the modal overlay or the stage beneath it.
// Paused subtrees are left out: a touch passes through them.
std::vector<ObjPtr> Engine::hitsAt(float x, float y) const {
    std::vector<ObjPtr> hits;
    collectHits(*frontLayer_, x, y, hits);
    if (!scenes_->inTransition()) {  // swallowed while scenes change
        const Group* root = stage_.get();
        if (scenes_->modalOverlay()) root = &scenes_->overlay()->view();
        if (reachable(*root)) collectHits(*root, x, y, hits, frontLayer_.get());
    }
    std::erase_if(hits, [this](const ObjPtr& o) { return !reachable(*o) || pauses_->coversObject(*o); });
    return hits;
}

bool Engine::touchableAt(float x, float y) const {
    // The first object to hear a touch there decides: one that only swallows it answers nothing.
    const auto hits = hitsAt(x, y);
    return !hits.empty() && hits.front()->answersTouch;
}

void Engine::dispatchTouch(TouchEvent e) {
    routeTouch(std::move(e));
    settleAfterDispatch();
}

void Engine::routeTouch(TouchEvent e) {
    if (e.phase == TouchPhase::Began) setKeyFocusShown(false);  // a touch or click: the pointer is back
    const bool over = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
    if (over) input_->seen.erase(e.id);
    else input_->seen[e.id] = e;
    if (DisplayObject* f = input_->focused(e.id)) {
        Input::Focus& held = input_->focus[e.id];
        held.last = e;
        if (held.cancelPending) return;  // held back: the object hears Cancelled at the next input point
        // A press inside a scrolling area that turns into a drag becomes the area's scroll:
        // the pressed child hears a cancel, never a release.
        if (ScrollView* area = ScrollView::claimDrag(*f, e)) {
            ObjPtr child = f->shared_from_this();
            TouchEvent c = e;
            c.phase = TouchPhase::Cancelled;
            c.target = f;
            guard([&] { f->deliverTouch(c); });
            area->takeFocus(e);
            f = area;
        }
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
        // A listener before it may have hidden, removed or paused it.
        if (!reachable(*o) || pauses_->coversObject(*o)) continue;
        e.target = o.get();
        bool consumed = true;  // a listener that throws ends the event's journey
        guard([&] { consumed = o->deliverTouch(e); });
        if (consumed) return;
    }
}

bool Engine::dispatchWheel(const WheelEvent& e) {
    if (scenes_->inTransition() || !std::isfinite(e.dy) || e.dy == 0) return false;
    const Group* root = stage_.get();
    if (scenes_->modalOverlay()) root = &scenes_->overlay()->view();
    if (!reachable(*root)) return false;
    ScrollView* area = scrollAt(*root, e.x, e.y);
    if (!area) return false;
    area->scrollBy(e.dy);
    return true;
}

void Engine::queueTouch(const TouchEvent& e) { input_->queue.emplace_back(e); }
void Engine::queueWheel(const WheelEvent& e) { input_->queue.emplace_back(e); }
void Engine::queueKey(const KeyEvent& e, std::function<void(bool consumed)> onDone) {
    input_->queue.emplace_back(Input::QueuedKey{e, std::move(onDone)});
}
void Engine::queueSystem(SystemEvent e) { input_->queue.emplace_back(e); }

bool Engine::dispatchKey(const KeyEvent& e) {
    bool consumed = false;
    input_->each(input_->keys, [&](const KeyListener& fn) {
        guard([&] { consumed = fn(e); });
        return consumed;
    });
    settleAfterDispatch();
    return consumed;
}

void Engine::dispatchSystem(SystemEvent e) {
    input_->each(input_->systems, [&](const SystemListener& fn) {
        guard([&] { fn(e); });
        return false;
    });
    settleAfterDispatch();
}

void Engine::captureTouch(DisplayObject* obj, int touchId) {
    const bool paused = obj && pauses_->coversObject(*obj);
    if (!obj || obj->isRemoved() || paused) {
        if (paused) log::line("engine: an object of a paused subtree cannot take the focus");
        input_->focus.erase(touchId);
        return;
    }
    Input::Focus f;
    f.raw = obj;
    f.weak = obj->weak_from_this();
    if (auto it = input_->seen.find(touchId); it != input_->seen.end()) f.last = it->second;
    input_->focus[touchId] = f;
}

void Engine::pauseOwned(const DisplayObject& root) {
    auto weak = root.weak_from_this();
    if (root.isRemoved() || weak.expired()) {
        log::line("engine: pause of a removed object ignored");
        return;
    }
    pauses_->prune();
    auto& roots = pauses_->roots;
    if (std::none_of(roots.begin(), roots.end(), [&](const OwnerRef& r) { return r.get() == &root; }))
        roots.emplace_back(std::const_pointer_cast<DisplayObject>(weak.lock()));
    for (live::List* l : lists()) l->pauseWithin(root);
    for (auto& [id, f] : input_->focus) {
        ObjPtr o = f.weak.lock();
        if (o && !o->isRemoved() && o->isWithin(root)) f.cancelPending = true;
    }
}

void Engine::resumeOwned(const DisplayObject& root) {
    std::erase_if(pauses_->roots, [&](const OwnerRef& r) { return r.gone() || r.get() == &root; });
    for (live::List* l : lists()) l->resumeWithin(root);
}

void Engine::cancelOwned(const DisplayObject& root) {
    for (live::List* l : lists()) l->cancelWithin(root);
}

void Engine::pauseTagged(const std::string& tag) {
    if (refuseTag(tag)) return;
    auto& tags = pauses_->tags;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    for (live::List* l : lists()) l->pauseTag(tag);
}

void Engine::resumeTagged(const std::string& tag) {
    if (refuseTag(tag)) return;
    std::erase(pauses_->tags, tag);
    for (live::List* l : lists()) l->resumeTag(tag);
}

void Engine::cancelTagged(const std::string& tag) {
    if (refuseTag(tag)) return;
    for (live::List* l : lists()) l->cancelTag(tag);
}

bool Engine::inPausedSubtree(const DisplayObject& obj) const { return pauses_->coversObject(obj); }

DisplayObject* Engine::focus(int touchId) const { return input_->focused(touchId); }

ListenerId Engine::addKeyListener(KeyListener fn, bool first) {
    const ListenerId id = input_->add(input_->keys, std::move(fn));
    if (id && first) std::rotate(input_->keys.begin(), input_->keys.end() - 1, input_->keys.end());
    return id;
}
ListenerId Engine::addSystemListener(SystemListener fn) { return input_->add(input_->systems, std::move(fn)); }

ListenerId Engine::addKeyListener(const ObjPtr& owner, KeyListener fn) {
    if (refuseOwner(owner)) return {};
    return input_->add(input_->keys, std::move(fn), OwnerRef(owner));
}
ListenerId Engine::addSystemListener(const ObjPtr& owner, SystemListener fn) {
    if (refuseOwner(owner)) return {};
    return input_->add(input_->systems, std::move(fn), OwnerRef(owner));
}
void Engine::setKeyFocusShown(bool shown) {
    if (shown == keyFocusShown_) return;
    keyFocusShown_ = shown;
    input_->each(input_->keyFocus, [&](const std::function<void(bool)>& fn) {
        guard([&] { fn(shown); });
        return false;
    });
}

ListenerId Engine::addKeyFocusListener(const ObjPtr& owner, std::function<void(bool shown)> fn) {
    if (refuseOwner(owner)) return {};
    return input_->add(input_->keyFocus, std::move(fn), OwnerRef(owner));
}
void Engine::removeKeyFocusListener(ListenerId id) { Input::remove(input_->keyFocus, id); }

void Engine::removeKeyListener(ListenerId id) { Input::remove(input_->keys, id); }
void Engine::removeSystemListener(ListenerId id) { Input::remove(input_->systems, id); }

}  // namespace eng
