// The bookkeeping the timer, tween and sequence managers share. Their entries carry an id, a
// tag, a dead flag and ended() (dead, or its owner gone), kept in creation order. While a
// firing or update loop walks the list, an entry is only marked dead; the list drops ended
// entries once no loop is running.
//
// The engine's pause by owner or tag is a state, not a single act: each manager asks PausedBy
// whether an entry is covered, so that one made while the pause holds starts paused, and no
// resume lets an entry run while a pause still covers it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace eng {
class DisplayObject;
}

namespace eng::live {

// True when an entry for this object (nullptr: none, or gone) and tag is under a pause.
using PausedBy = std::function<bool(const DisplayObject* obj, const std::string& tag)>;

// What the by-id, by-tag and all forms of pause, resume and cancel select.
inline auto withId(std::uint64_t id) {
    return [id](const auto& e) { return e.id == id; };
}
inline auto withTag(std::string tag) {
    return [tag = std::move(tag)](const auto& e) { return e.tag == tag; };
}
inline auto every() {
    return [](const auto&) { return true; };
}
// Entries whose object (as `objectOf` finds it) lies in root's subtree.
template <class ObjectOf>
auto within(const DisplayObject& root, ObjectOf objectOf) {
    return [&root, objectOf](const auto& e) {
        const auto* o = objectOf(e);
        return o && o->isWithin(root);
    };
}
// Whether a resume may let this entry run.
template <class Entry, class ObjectOf>
bool uncovered(const PausedBy& pausedBy, const Entry& e, ObjectOf objectOf) {
    return !pausedBy || !pausedBy(objectOf(e), e.tag);
}

// Calls fn on every entry that has not ended and that pred selects.
template <class List, class Pred, class Fn>
void each(List& list, const Pred& pred, const Fn& fn) {
    for (auto& e : list)
        if (!e->ended() && pred(*e)) fn(*e);
}

// Drops the ended entries, unless a loop is walking the list (depth > 0): it tidies when done.
template <class List>
void tidy(List& list, int depth) {
    if (depth == 0) std::erase_if(list, [](const auto& e) { return e->ended(); });
}

template <class List>
bool isActive(const List& list, std::uint64_t id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& e) { return e->id == id && !e->ended(); });
}

template <class List>
std::size_t activeCount(const List& list) {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& e) { return !e->ended(); }));
}

}  // namespace eng::live
