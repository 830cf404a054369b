// The test driver's gestures: each finds its object by name and sends the touches a finger
// would, at the object's centre, through the engine's dispatch.
#include "engine/driver.h"

#include "engine/log.h"

namespace eng {

ObjPtr Driver::find(const std::string& name) const { return e_.stage().findByName(name); }

// On false, x and y are left unwritten; callers here declare them uninitialised and so return
// before reading them.
bool Driver::centre(const std::string& name, float& x, float& y) const {
    ObjPtr o = find(name);
    if (!o) {
        log::line("driver: no object named \"" + name + "\" on the stage");
        return false;
    }
    Bounds b = o->contentBounds();
    x = (b.xMin + b.xMax) * 0.5f;
    y = (b.yMin + b.yMax) * 0.5f;
    return true;
}

// Dispatches at once instead of queueing, so the listeners have run by the time this returns.
void Driver::send(TouchPhase phase, float x, float y, float x0, float y0, int id) {
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = x0;
    ev.yStart = y0;
    ev.id = id;
    e_.dispatchTouch(ev);
}

bool Driver::press(const std::string& name) {
    float x, y;
    if (!centre(name, x, y)) return false;
    int id = nextId_++;
    held_[name] = {id, x, y};
    send(TouchPhase::Began, x, y, x, y, id);
    return true;
}

// The centre is measured afresh: an object that moved since its press gets Ended at its new
// centre, with the start still at the pressed point.
bool Driver::release(const std::string& name) {
    float x, y;
    if (!centre(name, x, y)) return false;
    auto it = held_.find(name);
    // Without a recorded press, the Ended goes out under a fresh id that starts and ends at the
    // present centre.
    Held h = it != held_.end() ? it->second : Held{nextId_++, x, y};
    if (it != held_.end()) held_.erase(it);
    send(TouchPhase::Ended, x, y, h.x0, h.y0, h.id);
    return true;
}

// Uses the saved press point and never looks the object up, so a touch can be cancelled after its
// object has left the stage.
void Driver::cancel(const std::string& name) {
    auto it = held_.find(name);
    if (it == held_.end()) return;
    Held h = it->second;
    held_.erase(it);
    send(TouchPhase::Cancelled, h.x0, h.y0, h.x0, h.y0, h.id);
}

bool Driver::tap(const std::string& name) {
    float x, y;
    if (!centre(name, x, y)) return false;
    tapAt(x, y);
    return true;
}

void Driver::tapAt(float x, float y) {
    // Both events share one id, so an object that captures the touch on Began also hears its
    // Ended.
    int id = nextId_++;
    send(TouchPhase::Began, x, y, x, y, id);
    send(TouchPhase::Ended, x, y, x, y, id);
}

void Driver::dragFromTo(float x0, float y0, float x1, float y1, int steps) {
    int id = nextId_++;
    send(TouchPhase::Began, x0, y0, x0, y0, id);
    // Guards the division below; zero or negative steps still give one Moved.
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last Moved land on the end point: x from 100 to 200 in 4 steps
        // gives 125, 150, 175, 200.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        send(TouchPhase::Moved, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, x0, y0, id);
    }
    send(TouchPhase::Ended, x1, y1, x0, y0, id);
}

bool Driver::drag(const std::string& name, float toX, float toY, int steps) {
    float x, y;
    if (!centre(name, x, y)) return false;
    dragFromTo(x, y, toX, toY, steps);
    return true;
}

bool Driver::dragBy(const std::string& name, float dx, float dy, int steps) {
    float x, y;
    if (!centre(name, x, y)) return false;
    dragFromTo(x, y, x + dx, y + dy, steps);
    return true;
}

bool Driver::dragTo(const std::string& name, const std::string& targetName, int steps) {
    float tx, ty;
    // The target is located before any touch is sent, so a missing one leaves the dragged object
    // untouched.
    if (!centre(targetName, tx, ty)) return false;
    return drag(name, tx, ty, steps);
}

bool Driver::key(const std::string& keyName, KeyModifiers mods) {
    // Two separate calls, because a direct || would skip Up whenever Down was consumed.
    bool down = e_.dispatchKey({keyName, KeyPhase::Down, mods});
    bool up = e_.dispatchKey({keyName, KeyPhase::Up, mods});
    return down || up;
}

}  // namespace eng
