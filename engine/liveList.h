// What the timer, tween and sequence managers share: a list of entries in creation order, each
// with an id, a tag and the object it belongs to, and one control surface over it: pause,
// resume and cancel by id (each manager's own kind of handle), by tag, by root (the entries whose object lies in root's subtree,
// root included) or all, isActive and activeCount.
//
// Invariants
//   An entry has ended when it is dead (cancelled, finished) or its object has gone; an ended
//   entry is never paused, resumed or counted again. While a firing or update loop walks the
//   list (depth > 0) an entry is only marked dead; the list drops ended entries once no loop
//   is running, so callbacks may add (appended) and cancel freely.
//   The engine's pause by owner or tag is a state, not a single act: the manager asks PausedBy
//   whether an entry is covered, so that one made while the pause holds starts paused, and no
//   resume lets an entry run while a pause still covers it.
//   Callbacks run through the engine's guard; without one, an escaping exception is logged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/handle.h"

namespace eng::live {

// True when an entry for this object (nullptr: none, or gone) and tag is under a pause.
using PausedBy = std::function<bool(const DisplayObject* obj, const std::string& tag)>;
using Guard = std::function<void(const std::function<void()>&)>;

struct Entry {
    virtual ~Entry() = default;
    // Dead, or its owner has gone (not virtual: the update loops ask it of every entry).
    bool ended() const { return dead || owner.gone(); }
    // The object it belongs to while that is there, else nullptr: what roots and owners select.
    virtual const DisplayObject* object() const { return owner.get(); }

    std::uint64_t id = 0;
    std::string tag;
    OwnerRef owner;  // timers and sequences; a tween finds its object gone when it next steps
    bool paused = false, dead = false;
};

class List {
public:
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    void pauseTag(const std::string& tag);
    void resumeTag(const std::string& tag);
    void cancelTag(const std::string& tag);
    void pauseWithin(const DisplayObject& root);
    void resumeWithin(const DisplayObject& root);
    void cancelWithin(const DisplayObject& root);
    void pauseAll();
    void resumeAll();
    void cancelAll();
    std::size_t activeCount() const;

    // Engine use: runs the callbacks (the engine's error guard).
    void setGuard(Guard g) { guard_ = std::move(g); }
    // Engine use: what its pause by owner or tag covers.
    void setPausedBy(PausedBy p) { pausedBy_ = std::move(p); }

protected:
    List();
    virtual ~List();
    using Pred = std::function<bool(const Entry&)>;
    void pauseId(std::uint64_t id);
    void resumeId(std::uint64_t id);
    void cancelId(std::uint64_t id);
    bool isActiveId(std::uint64_t id) const;
    void pauseWhere(const Pred& pred);
    void resumeWhere(const Pred& pred);
    void cancelWhere(const Pred& pred);
    // Hooks for a manager's own bookkeeping as an entry is paused or resumed.
    virtual void onPause(Entry&) {}
    virtual void onResume(Entry&) {}
    // Numbers the entry, pauses it when a pause covers it, appends it; its id.
    std::uint64_t enter(std::unique_ptr<Entry> e);
    void tidy();  // drops ended entries unless a loop is walking the list
    void run(const std::function<void()>& fn);

    std::vector<std::unique_ptr<Entry>> entries_;
    double now_ = 0;
    int depth_ = 0;  // nested loops walking entries_

private:
    std::uint64_t next_ = 1;
    Guard guard_;
    PausedBy pausedBy_;
};

// A manager's list with the controls of one entry, by its own kind of handle.
template <class Id>
class ListOf : public List {
public:
    void pause(Id id) { pauseId(id.value()); }
    void resume(Id id) { resumeId(id.value()); }
    void cancel(Id id) { cancelId(id.value()); }
    bool isActive(Id id) const { return isActiveId(id.value()); }  // exists and has not ended (paused counts)

protected:
    Id enter(std::unique_ptr<Entry> e) { return Id(List::enter(std::move(e))); }
};

}  // namespace eng::live
