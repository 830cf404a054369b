// The display tree: groups and drawable objects, positioned by their centres in the
// coordinates of their parent group. Objects are held by shared_ptr; a removed object is
// detached, loses its listeners and is never drawn, hit or animated again, even if the game
// still holds a pointer to it.
//
// Contents
//   DisplayObject  common properties, removal, z-order, bounds, touch listeners
//   Group          children in drawing order (first = back)
//   OwnerRef       what timers, listeners and sequences hold of the object they end with
//   factories      addGroup, addImage, addRect, addRoundedRect, addCircle, addLine, addText
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bounds.h"
#include "engine/color.h"
#include "engine/handle.h"

namespace eng {

class DisplayObject;
class Group;
using ObjPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

enum class ObjKind { Group, Image, Rect, RoundedRect, Circle, Line, Text };
enum class TextAlign { Left, Center, Right };
enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // content coordinates
    float xStart = 0, yStart = 0;  // where this touch began, content coordinates
    int id = 0;                    // one id per finger (the mouse is 0)
    // Clicks in quick succession at about one place, as the platform counts them: 2 for the
    // second click of a double-click. A finger's touches are always 1.
    int tapCount = 1;
    DisplayObject* target = nullptr;
};

// Returns true to consume the event; false lets it pass to the object beneath.
using TouchListener = std::function<bool(const TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(ObjKind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    ObjKind kind() const { return kind_; }

    // Names let tests and tools find objects ("newButton", "card 17").
    std::string name;

    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;  // degrees, clockwise
    float alpha = 1;
    bool isVisible = true;
    float width = 0, height = 0;  // images, rects; a text's are measured (see Text)

    // Touches: the smallest area, in content units, that takes them. A small control keeps its
    // look and still answers a fingertip: the hit test and touchBounds() grow its bounds to at
    // least this square, about its centre. 0: the drawn bounds alone.
    float minTouchSize = 0;
    // A touch catcher: takes touches even at opacity 0, where it draws nothing (an object that
    // is not isVisible still takes none).
    bool touchableWhenClear = false;
    // False for an object that takes touches only to swallow them (a face-down card): the
    // pointer shows no hand over it (Engine::touchableAt), though nothing beneath hears them.
    bool answersTouch = true;

    Color fill;    // image tint, shape fill, text colour
    Color stroke;  // shape outline
    float strokeWidth = 0;

    // Image rectangles: a resource file name such as "assets/card.png".
    std::string imagePath;
    // Rounded rectangles.
    float cornerRadius = 0;
    // Circles: width and height are 2 × radius.
    float radius() const { return width * 0.5f; }
    // Lines: end points relative to x, y.
    float x2 = 0, y2 = 0;

    // Texts. width 0 means a single line; otherwise lines wrap at that width.
    std::string text;
    std::string font;  // font file name in the resource folder
    float fontSize = 12;
    TextAlign align = TextAlign::Center;
    float wrapWidth = 0;

    Group* parent() const { return parent_; }
    bool isRemoved() const { return removed_; }
    // True when this is root or lies in root's subtree (a removed object lies in none but its own).
    bool isWithin(const DisplayObject& root) const;
    // Detaches the object (and its children) for good. Safe to call twice.
    void remove();
    void bringToFront();  // last in its group
    void sendToBack();   // first in its group

    // Axis-aligned bounds in content coordinates, through every parent's transform.
    Bounds contentBounds() const;
    // The area that takes touches: contentBounds() grown to minTouchSize in each direction.
    Bounds touchBounds() const;
    // Size as drawn before the parents' transforms (measured for texts).
    float measuredWidth() const;
    float measuredHeight() const;
    // Converts a point of the parent's space to content coordinates and back.
    void localToContent(float lx, float ly, float& cx, float& cy) const;
    void contentToLocal(float cx, float cy, float& lx, float& ly) const;

    ListenerId addTouchListener(TouchListener fn);
    void removeTouchListener(ListenerId id);
    void removeTouchListeners();
    bool hasTouchListeners() const { return !listeners_.empty(); }
    // Calls the listeners in order of addition until one consumes; used by the dispatcher.
    bool deliverTouch(const TouchEvent& e);

    void setText(const std::string& t) { text = t; }

protected:
    friend class Group;
    virtual void markRemoved();
    Group* parent_ = nullptr;
    bool removed_ = false;

private:
    ObjKind kind_;
    struct Listener { ListenerId id; TouchListener fn; };
    std::vector<Listener> listeners_;
    std::uint64_t nextListener_ = 1;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(ObjKind::Group) {}
    // A clipping group (scrolling areas): its children are drawn and touched only inside its
    // own rectangle, width × height centred on its position; its bounds are that rectangle.
    bool clipsChildren = false;
    // A clipping group's soft edges: its texts fade out over this many content units as they
    // near its top or bottom edge, and are gone before the edge would slice them. 0: sliced.
    float edgeFade = 0;
    void insert(const ObjPtr& child);             // on top; moves it from its old group
    void insert(std::size_t index, const ObjPtr& child);
    std::size_t numChildren() const { return children_.size(); }
    const ObjPtr& child(std::size_t i) const { return children_[i]; }
    const std::vector<ObjPtr>& children() const { return children_; }
    // Depth-first search by name, this group first; nullptr when absent.
    ObjPtr findByName(const std::string& name) const;

protected:
    void markRemoved() override;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjPtr> children_;
};

// A weak hold on the display object that a timer, listener or sequence belongs to. It is gone
// once the object is removed (itself or with an ancestor) or destroyed; an empty one belongs
// to nothing and is never gone.
class OwnerRef {
public:
    OwnerRef() = default;
    explicit OwnerRef(const ObjPtr& o) : weak_(o), raw_(o.get()) {}
    bool bound() const { return raw_ != nullptr; }
    bool gone() const { return raw_ && (weak_.expired() || raw_->isRemoved()); }
    // The object while it is there, else nullptr.
    const DisplayObject* get() const { return gone() ? nullptr : raw_; }
    // In root's subtree and still there.
    bool isWithin(const DisplayObject& root) const {
        const DisplayObject* o = get();
        return o && o->isWithin(root);
    }

private:
    std::weak_ptr<DisplayObject> weak_;
    const DisplayObject* raw_ = nullptr;
};

// Factories: each creates the object, inserts it on top of `parent` (when given) and returns it.
GroupPtr addGroup(Group* parent);
ObjPtr addImage(Group* parent, const std::string& imagePath, float width, float height);
ObjPtr addRect(Group* parent, float x, float y, float width, float height);
ObjPtr addRoundedRect(Group* parent, float x, float y, float width, float height, float cornerRadius);
ObjPtr addCircle(Group* parent, float x, float y, float radius);
ObjPtr addLine(Group* parent, float x1, float y1, float x2, float y2);
struct TextOptions {
    std::string text;
    float x = 0, y = 0;
    float width = 0;  // 0: single line
    std::string font;
    float fontSize = 12;
    TextAlign align = TextAlign::Center;
};
ObjPtr addText(Group* parent, const TextOptions& opts);

// Text measurement: the platform installs a real measurer (SDL_ttf); headless runs use an
// estimate (0.55 × size per character, 1.2 × size per line) so that bounds stay meaningful.
struct TextSize { float width = 0, height = 0; };
using TextMeasurer = std::function<TextSize(const DisplayObject& text)>;
void setTextMeasurer(TextMeasurer m);
TextSize measureText(const DisplayObject& text);

}  // namespace eng
