// A test helper that plays the game the way a player does: by the names of display objects.
//   Driver d;  d.tap("newButton");  d.advance(300);  d.drag("card 17", 200, 300);
// Every gesture goes through Engine::dispatchTouch at the object's content centre, with a touch
// id of its own. Each call returns false (and logs) when the named object is not on the stage.
#pragma once
#include <map>
#include <string>

#include "engine/engine.h"

namespace eng {

class Driver {
public:
    Driver() : e_(engine()) {}
    explicit Driver(Engine& e) : e_(e) {}

    // The first object of that name on the stage (depth-first), or nullptr.
    ObjPtr find(const std::string& name) const;
    // The content centre of the named object; false when it is absent.
    bool centre(const std::string& name, float& x, float& y) const;

    bool press(const std::string& name);    // began at its centre
    bool release(const std::string& name);  // ended at its centre, the touch of the last press
    bool tap(const std::string& name);      // began + ended at its centre
    void tapAt(float x, float y);
    // Began at the object's centre, `steps` moved events on the way, ended at (toX, toY).
    bool drag(const std::string& name, float toX, float toY, int steps = 8);
    bool dragBy(const std::string& name, float dx, float dy, int steps = 8);
    // To the centre of another named object ("card 17" onto "column 5").
    bool dragTo(const std::string& name, const std::string& targetName, int steps = 8);
    void dragFromTo(float x0, float y0, float x1, float y1, int steps = 8);
    void cancel(const std::string& name);   // cancelled, the touch of the last press

    void advance(double ms) { e_.advance(ms); }
    bool key(const std::string& keyName, KeyModifiers mods = {});  // down + up; true when either was consumed

    int lastTouchId() const { return nextId_ - 1; }
    // One touch event at a content point, begun at (x0, y0), for gestures the calls above lack
    // (a finger moving with time passing between its steps).
    void send(TouchPhase phase, float x, float y, float x0, float y0, int id);

private:
    Engine& e_;
    int nextId_ = 1;
    struct Held { int id; float x0, y0; };
    std::map<std::string, Held> held_;
};

}  // namespace eng
