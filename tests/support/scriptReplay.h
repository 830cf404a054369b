// Plays a parsed script into an engine the way the offscreen shell does, without its window or
// renderer, so that headless tests replay recordings too: touches carry the point where their
// finger began, a key without a phase goes down then up, lifecycle items go through the
// engine's system events. Shots and quit are skipped (the caller checks the engine instead).
// Script times count from the start of the replay.
#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/script.h"

namespace testsupport {

// Plays items one at a time, for a caller that makes each item from what the last one did.
class ScriptPlayer {
public:
    explicit ScriptPlayer(eng::Engine& e) : e_(e) {}
    // Steps the engine to the item's time (never back), then sends it.
    void play(const eng::ScriptItem& it) {
        if (it.t > now_) {
            e_.advance(it.t - now_);
            now_ = it.t;
        }
        switch (it.kind) {
            case eng::ScriptItem::Kind::Touch: touch(it); break;
            case eng::ScriptItem::Kind::Key: {
                eng::KeyEvent k(it.key, it.keyPhase.value_or(eng::KeyPhase::Down));
                e_.dispatchKey(k);
                if (!it.keyPhase) {
                    k.phase = eng::KeyPhase::Up;
                    e_.dispatchKey(k);
                }
                break;
            }
            case eng::ScriptItem::Kind::System: e_.dispatchSystem(it.system); break;
            case eng::ScriptItem::Kind::Wheel:
            case eng::ScriptItem::Kind::Shot:
            case eng::ScriptItem::Kind::Quit: break;
        }
    }
    double now() const { return now_; }
    // Whether finger `id` is down.
    bool down(int id) const { return starts_.count(id) > 0; }

private:
    void touch(const eng::ScriptItem& it) {
        eng::TouchEvent t;
        t.phase = it.phase;
        t.id = it.id;
        t.tapCount = it.taps;
        if (it.windowPixels) e_.screen().screenToContent(it.x, it.y, t.x, t.y);
        else { t.x = it.x; t.y = it.y; }
        if (it.phase == eng::TouchPhase::Began) starts_[it.id] = {t.x, t.y};
        const auto s = starts_.find(it.id);
        if (s == starts_.end()) return;  // as the shell: a finger that never began
        t.xStart = s->second.first;
        t.yStart = s->second.second;
        if (it.phase == eng::TouchPhase::Ended || it.phase == eng::TouchPhase::Cancelled) starts_.erase(s);
        e_.dispatchTouch(t);
    }

    eng::Engine& e_;
    std::map<int, std::pair<float, float>> starts_;
    double now_ = 0;
};

// A whole script; `afterItem` runs after every item, with the engine at that item's time.
inline void replay(eng::Engine& e, const std::vector<eng::ScriptItem>& items,
                   const std::function<void(const eng::ScriptItem&)>& afterItem = {}) {
    ScriptPlayer player(e);
    for (const eng::ScriptItem& it : items) {
        player.play(it);
        if (afterItem) afterItem(it);
    }
}

}  // namespace testsupport
