// Plays a parsed script into an engine the way the offscreen shell does, without its window or
// renderer: touches carry the point where their finger began, a key without a phase goes down
// then up, lifecycle items go through the engine's system events. Shots and quit are skipped
// (the caller checks the engine instead). Script times count from the start of the replay.
#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/script.h"

namespace testsupport {

// `afterItem` runs after every item, with the engine at that item's time.
inline void replay(eng::Engine& e, const std::vector<plat::ScriptItem>& items,
                   const std::function<void(const plat::ScriptItem&)>& afterItem = {}) {
    std::map<int, std::pair<float, float>> starts;
    double now = 0;
    for (const plat::ScriptItem& it : items) {
        if (it.t > now) {
            e.advance(it.t - now);
            now = it.t;
        }
        switch (it.kind) {
            case plat::ScriptItem::Kind::Touch: {
                eng::TouchEvent t;
                t.phase = it.phase;
                t.id = it.id;
                t.tapCount = it.taps;
                if (it.windowPixels) e.screen().screenToContent(it.x, it.y, t.x, t.y);
                else { t.x = it.x; t.y = it.y; }
                if (it.phase == eng::TouchPhase::Began) starts[it.id] = {t.x, t.y};
                const auto s = starts.find(it.id);
                if (s == starts.end()) break;  // as the shell: a finger that never began
                t.xStart = s->second.first;
                t.yStart = s->second.second;
                if (it.phase == eng::TouchPhase::Ended || it.phase == eng::TouchPhase::Cancelled) starts.erase(s);
                e.dispatchTouch(t);
                break;
            }
            case plat::ScriptItem::Kind::Key: {
                eng::KeyEvent k;
                k.keyName = it.key;
                k.phase = it.keyPhase.value_or(eng::KeyPhase::Down);
                e.dispatchKey(k);
                if (!it.keyPhase) {
                    k.phase = eng::KeyPhase::Up;
                    e.dispatchKey(k);
                }
                break;
            }
            case plat::ScriptItem::Kind::Wheel: break;
            case plat::ScriptItem::Kind::System: e.dispatchSystem(it.system); break;
            case plat::ScriptItem::Kind::Shot:
            case plat::ScriptItem::Kind::Quit: break;
        }
        if (afterItem) afterItem(it);
    }
}

}  // namespace testsupport
