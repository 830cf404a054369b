// The shared list of the timer, tween and sequence managers: selection, pause state, tidying.
#include "engine/liveList.h"

#include <algorithm>
#include <exception>

#include "engine/display.h"
#include "engine/log.h"

namespace eng::live {

// Turns each way of selecting entries (an id, a tag, an object's subtree, everything) into a
// predicate and hands it to one of three walks: pauseWhere, resumeWhere or cancelWhere. The walks
// skip ended entries, so a cancelled one cannot come back. Cancelling only sets a flag; tidy()
// does the erasing, and holds off while depth_ shows a loop on the list. New entries come in
// through enter(), which consults the same pausedBy_ test that resumeWhere does.
List::List() = default;
List::~List() = default;

void List::pauseId(std::uint64_t id) { pauseWhere([id](const Entry& e) { return e.id == id; }); }
void List::resumeId(std::uint64_t id) { resumeWhere([id](const Entry& e) { return e.id == id; }); }
void List::cancelId(std::uint64_t id) { cancelWhere([id](const Entry& e) { return e.id == id; }); }
void List::pauseTag(const std::string& tag) { pauseWhere([&](const Entry& e) { return e.tag == tag; }); }
void List::resumeTag(const std::string& tag) { resumeWhere([&](const Entry& e) { return e.tag == tag; }); }
void List::cancelTag(const std::string& tag) { cancelWhere([&](const Entry& e) { return e.tag == tag; }); }

namespace {
// The predicate keeps a reference to root, so it must not outlive the call it is made for. An
// entry without an object never matches.
auto within(const DisplayObject& root) {
    return [&root](const Entry& e) {
        const DisplayObject* o = e.object();
        return o && o->isWithin(root);
    };
}
bool every(const Entry&) { return true; }
}  // namespace

void List::pauseWithin(const DisplayObject& root) { pauseWhere(within(root)); }
void List::resumeWithin(const DisplayObject& root) { resumeWhere(within(root)); }
void List::cancelWithin(const DisplayObject& root) { cancelWhere(within(root)); }
void List::pauseAll() { pauseWhere(every); }
void List::resumeAll() { resumeWhere(every); }
void List::cancelAll() { cancelWhere(every); }

void List::pauseWhere(const Pred& pred) {
    for (auto& e : entries_) {
        if (e->ended() || e->paused || !pred(*e)) continue;
        e->paused = true;
        onPause(*e);
    }
}

void List::resumeWhere(const Pred& pred) {
    for (auto& e : entries_) {
        if (e->ended() || !e->paused || !pred(*e)) continue;
        if (pausedBy_ && pausedBy_(e->object(), e->tag)) continue;  // a pause still holds it
        e->paused = false;
        onResume(*e);
    }
}

void List::cancelWhere(const Pred& pred) {
    for (auto& e : entries_)
        if (!e->ended() && pred(*e)) e->dead = true;
    // Inside a running loop this erases nothing, and the dead entries stay until a later tidy() at
    // depth 0.
    tidy();
}

bool List::isActiveId(std::uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id && !e->ended(); });
}

std::size_t List::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended(); }));
}

// Ids count up from 1. onPause runs here before the entry is in entries_, so a hook must work from
// its argument and not search the list.
std::uint64_t List::enter(std::unique_ptr<Entry> e) {
    e->id = next_++;
    if (pausedBy_ && pausedBy_(e->object(), e->tag)) {
        e->paused = true;
        onPause(*e);
    }
    // Read before the move, which leaves e null.
    std::uint64_t id = e->id;
    entries_.push_back(std::move(e));
    return id;
}

void List::tidy() {
    if (depth_ == 0) std::erase_if(entries_, [](const auto& e) { return e->ended(); });
}

void List::run(const std::function<void()>& fn) {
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

}  // namespace eng::live
