// The display tree. Transforms go parent-ward: a point of an object's own space is scaled,
// rotated (clockwise, y down) and moved by the object, then by each group above it.
#include "engine/display.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {
namespace {

// A function-local static, built on first use and handed out by reference, so setTextMeasurer()
// can assign to the same object measureText() reads.
TextMeasurer& measurer() {
    static TextMeasurer m;  // installed by the platform; empty means the estimate
    return m;
}

// Counts UTF-8 characters in the half-open byte range [from, to): continuation bytes (10xxxxxx)
// are skipped, so a two-byte "é" counts once.
std::size_t codePoints(const std::string& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Walks the text line by line at '\n'. At size 10, "abc\nde" is 3 × 5.5 = 16.5 wide and 2 × 12 =
// 24 high; wrapped at 10, each line needs two rows, so the height is 48.
TextSize estimate(const DisplayObject& t) {
    const float charW = 0.55f * t.fontSize, lineH = 1.2f * t.fontSize;
    float widest = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = t.text.find('\n', start);
        if (end == std::string::npos) end = t.text.size();
        float w = static_cast<float>(codePoints(t.text, start, end)) * charW;
        if (t.wrapWidth > 0) {
            // A blank line has width 0 and would round up to no rows; the minimum of 1 keeps its
            // height.
            lines += std::max(1, static_cast<int>(std::ceil(w / t.wrapWidth)));
        } else {
            widest = std::max(widest, w);
            ++lines;
        }
        // Tested after the line is counted, so an empty text still measures one line and a
        // trailing '\n' adds a blank one.
        if (end >= t.text.size()) break;
        start = end + 1;
    }
    return {t.wrapWidth > 0 ? t.wrapWidth : widest, lines * lineH};
}

// Moves a point of obj's own space into its parent's space.
void toParent(const DisplayObject& o, float px, float py, float& qx, float& qy) {
    // px and py are copies, so localToContent() may pass the same variables for input and output.
    float sx = px * o.xScale, sy = py * o.yScale;
    if (o.rotation != 0) {
        float r = o.rotation * static_cast<float>(M_PI) / 180.0f;
        float c = std::cos(r), s = std::sin(r);
        // With y down this turns clockwise: at 90 degrees the point (1, 0) goes to (0, 1), below
        // the object's position.
        qx = o.x + sx * c - sy * s;
        qy = o.y + sx * s + sy * c;
    } else {
        qx = o.x + sx;
        qy = o.y + sy;
    }
}

// The inverse of toParent(), undone in reverse order: move, then rotation, then scale.
void fromParent(const DisplayObject& o, float qx, float qy, float& px, float& py) {
    float dx = qx - o.x, dy = qy - o.y;
    if (o.rotation != 0) {
        float r = o.rotation * static_cast<float>(M_PI) / 180.0f;
        float c = std::cos(r), s = std::sin(r);
        float rx = dx * c + dy * s, ry = -dx * s + dy * c;
        dx = rx;
        dy = ry;
    }
    // A zero scale flattens the axis and has no inverse; 0 is given instead of dividing by zero.
    px = o.xScale != 0 ? dx / o.xScale : 0;
    py = o.yScale != 0 ? dy / o.yScale : 0;
}

// Grows around the points added. The first point sets all four edges, because starting from zeros
// would pull the origin into each box; with no points the bounds stay zero.
struct Box {
    bool empty = true;
    Bounds b;
    void add(float x, float y) {
        if (empty) {
            b = {x, y, x, y};
            empty = false;
        } else {
            b.xMin = std::min(b.xMin, x);
            b.yMin = std::min(b.yMin, y);
            b.xMax = std::max(b.xMax, x);
            b.yMax = std::max(b.yMax, y);
        }
    }
};

// Declared ahead because the two functions call each other: a group's size comes from its bounds,
// and most objects' bounds come from their size.
TextSize drawnSize(const DisplayObject& o);

// Bounds in the object's own space, before its own transform.
Bounds ownBounds(const DisplayObject& o) {
    switch (o.kind()) {
        case ObjKind::Group: {
            const auto& g = static_cast<const Group&>(o);
            // The children are not looked at, so content scrolled past the edge does not widen the
            // group.
            if (g.clipsChildren) return {-g.width * 0.5f, -g.height * 0.5f, g.width * 0.5f, g.height * 0.5f};
            Box box;
            for (const ObjPtr& c : g.children()) {
                Bounds cb = ownBounds(*c);
                const float xs[2] = {cb.xMin, cb.xMax}, ys[2] = {cb.yMin, cb.yMax};
                // All four corners are needed, since rotation can make any of them the outermost.
                // An empty child group still adds its position, as a box of no size.
                for (float x : xs)
                    for (float y : ys) {
                        float qx, qy;
                        toParent(*c, x, y, qx, qy);
                        box.add(qx, qy);
                    }
            }
            return box.b;
        }
        case ObjKind::Line: {
            // The line runs from (0, 0) to (x2, y2), and either end may be negative. With x2 =
            // -30, y2 = 0 and a stroke of 2, x spans -31 to 1 and y spans -1 to 1.
            float pad = o.strokeWidth * 0.5f;
            return {std::min(0.0f, o.x2) - pad, std::min(0.0f, o.y2) - pad,
                    std::max(0.0f, o.x2) + pad, std::max(0.0f, o.y2) + pad};
        }
        default: {
            TextSize s = drawnSize(o);
            return {-s.width * 0.5f, -s.height * 0.5f, s.width * 0.5f, s.height * 0.5f};
        }
    }
}

// Width and height as drawn, measured together: a text goes through the measurer once.
TextSize drawnSize(const DisplayObject& o) {
    switch (o.kind()) {
        // Measured afresh, because setText() changes the text without updating width and height.
        case ObjKind::Text: return measureText(o);
        case ObjKind::Group: {
            Bounds b = ownBounds(o);
            return {b.xMax - b.xMin, b.yMax - b.yMin};
        }
        // The stroke is left out here, though ownBounds() includes it.
        case ObjKind::Line: return {std::fabs(o.x2), std::fabs(o.y2)};
        default: return {o.width, o.height};
    }
}

}  // namespace

void setTextMeasurer(TextMeasurer m) { measurer() = std::move(m); }

TextSize measureText(const DisplayObject& text) {
    if (measurer()) return measurer()(text);
    return estimate(text);
}

void DisplayObject::remove() {
    if (removed_) return;
    // Without this hold, detach() could destroy the object before markRemoved() runs on it.
    ObjPtr keep = weak_from_this().lock();  // the parent may hold the last reference
    if (parent_) parent_->detach(this);
    markRemoved();
}

void DisplayObject::markRemoved() {
    removed_ = true;
    parent_ = nullptr;
    listeners_.clear();
}

void Group::markRemoved() {
    DisplayObject::markRemoved();
    std::vector<ObjPtr> kids;
    kids.swap(children_);
    // Marks the whole subtree, so a child the game still points to also counts as removed. The
    // list was swapped out first, so the group is already empty while its children are marked.
    for (const ObjPtr& c : kids) c->markRemoved();
}

bool DisplayObject::isWithin(const DisplayObject& root) const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (o == &root) return true;
    return false;
}

void DisplayObject::bringToFront() {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](const ObjPtr& p) { return p.get() == this; });
    // Rotating keeps the others in order: moving b in [a, b, c, d] gives [a, c, d, b].
    if (it != v.end()) std::rotate(it, it + 1, v.end());
}

void DisplayObject::sendToBack() {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](const ObjPtr& p) { return p.get() == this; });
    if (it != v.end()) std::rotate(v.begin(), it, it + 1);
}

float DisplayObject::measuredWidth() const { return drawnSize(*this).width; }
float DisplayObject::measuredHeight() const { return drawnSize(*this).height; }

void DisplayObject::localToContent(float lx, float ly, float& cx, float& cy) const {
    cx = lx;
    cy = ly;
    // Starts at the parent, so the object's own transform is not applied; contentBounds() applies
    // it first with toParent().
    for (const Group* g = parent_; g; g = g->parent_) toParent(*g, cx, cy, cx, cy);
}

void DisplayObject::contentToLocal(float cx, float cy, float& lx, float& ly) const {
    std::vector<const Group*> chain;
    for (const Group* g = parent_; g; g = g->parent_) chain.push_back(g);
    lx = cx;
    ly = cy;
    // The chain was gathered from the parent upwards; it is walked backwards because the outermost
    // transform must be undone first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) fromParent(**it, lx, ly, lx, ly);
}

Bounds DisplayObject::contentBounds() const {
    Bounds own = ownBounds(*this);
    Box box;
    const float xs[2] = {own.xMin, own.xMax}, ys[2] = {own.yMin, own.yMax};
    for (float px : xs)
        for (float py : ys) {
            float qx, qy, cx, cy;
            toParent(*this, px, py, qx, qy);
            localToContent(qx, qy, cx, cy);
            box.add(cx, cy);
        }
    return box.b;
}

Bounds DisplayObject::touchBounds() const {
    Bounds b = contentBounds();
    // Each axis grows on its own: with a minimum of 44, a width of 20 gains 12 on both sides,
    // while a height of 50 stays.
    auto grow = [this](float& lo, float& hi) {
        const float missing = minTouchSize - (hi - lo);
        if (missing <= 0) return;
        lo -= missing * 0.5f;
        hi += missing * 0.5f;
    };
    grow(b.xMin, b.xMax);
    grow(b.yMin, b.yMax);
    return b;
}

ListenerId DisplayObject::addTouchListener(TouchListener fn) {
    if (removed_ || !fn) return {};  // a removed object never hears anything again
    // Ids count up per object and are not reused there, but two objects can hand out equal ones.
    ListenerId id(nextListener_++);
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void DisplayObject::removeTouchListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void DisplayObject::removeTouchListeners() { listeners_.clear(); }

bool DisplayObject::deliverTouch(const TouchEvent& e) {
    if (removed_) return false;
    // A snapshot: a listener may add or remove listeners, or remove the object itself.
    std::vector<Listener> snapshot = listeners_;
    // A listener may drop the last other reference to this object; the hold keeps the members read
    // below alive.
    ObjPtr keep = weak_from_this().lock();
    for (const Listener& l : snapshot) {
        // A listener that removed the object ends the delivery, and the touch counts as consumed.
        if (removed_) return true;
        // Skips a listener that an earlier one took off during this event; one added meanwhile is
        // not in the snapshot and waits for the next event.
        bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const Listener& x) { return x.id == l.id; });
        if (!still) continue;
        if (l.fn(e)) return true;
    }
    return false;
}

void Group::insert(const ObjPtr& child) { insert(children_.size(), child); }

void Group::insert(std::size_t index, const ObjPtr& child) {
    if (!child) return;
    if (child->isRemoved() || removed_) {
        log::line("display: insert of a removed object ignored (\"" + child->name + "\")");
        return;
    }
    // Refuses this group or any ancestor as the child: the resulting cycle would keep the walks up
    // parent_ from ending.
    for (const Group* g = this; g; g = g->parent_) {
        if (g == child.get()) {
            log::line("display: a group cannot be inserted into itself (\"" + child->name + "\")");
            return;
        }
    }
    // child may refer to an element of the old parent's own list, which detach() erases; from here
    // on only the copy is used.
    ObjPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after the detach, which shortens the list when the child was already here: index 3
    // of three children becomes 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
}

// Only unlinks: removed_ stays as it was, so insert() can place the object in another group.
void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const ObjPtr& p) { return p.get() == child; });
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

ObjPtr Group::findByName(const std::string& wanted) const {
    if (name == wanted) return std::const_pointer_cast<DisplayObject>(shared_from_this());
    // A match deep inside an earlier child wins over a later sibling.
    for (const ObjPtr& c : children_) {
        if (c->name == wanted) return c;
        if (c->kind() == ObjKind::Group) {
            if (ObjPtr hit = static_cast<const Group&>(*c).findByName(wanted)) return hit;
        }
    }
    return nullptr;
}

namespace {

ObjPtr make(Group* parent, ObjKind kind, float x, float y, float w, float h) {
    auto o = std::make_shared<DisplayObject>(kind);
    o->x = x;
    o->y = y;
    o->width = w;
    o->height = h;
    if (parent) parent->insert(o);
    return o;
}

}  // namespace

GroupPtr addGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    if (parent) parent->insert(g);
    return g;
}

ObjPtr addImage(Group* parent, const std::string& imagePath, float width, float height) {
    ObjPtr o = make(parent, ObjKind::Image, 0, 0, width, height);
    o->imagePath = imagePath;
    return o;
}

ObjPtr addRect(Group* parent, float x, float y, float width, float height) {
    return make(parent, ObjKind::Rect, x, y, width, height);
}

ObjPtr addRoundedRect(Group* parent, float x, float y, float width, float height, float cornerRadius) {
    ObjPtr o = make(parent, ObjKind::RoundedRect, x, y, width, height);
    o->cornerRadius = cornerRadius;
    return o;
}

ObjPtr addCircle(Group* parent, float x, float y, float radius) {
    return make(parent, ObjKind::Circle, x, y, radius * 2, radius * 2);
}

ObjPtr addLine(Group* parent, float x1, float y1, float x2, float y2) {
    ObjPtr o = make(parent, ObjKind::Line, x1, y1, 0, 0);
    // The end point is stored relative to the start: (10, 10) to (40, 50) gives x2 = 30, y2 = 40.
    o->x2 = x2 - x1;
    o->y2 = y2 - y1;
    o->strokeWidth = 1;
    return o;
}

ObjPtr addText(Group* parent, const TextOptions& opts) {
    ObjPtr o = make(parent, ObjKind::Text, opts.x, opts.y, 0, 0);
    o->text = opts.text;
    o->font = opts.font;
    o->fontSize = opts.fontSize;
    o->align = opts.align;
    o->wrapWidth = opts.width > 0 ? opts.width : 0;
    // Measured only once text, font, size and wrap width are set, since the measurer reads them
    // from the object.
    TextSize s = measureText(*o);
    o->width = s.width;
    o->height = s.height;
    return o;
}

}  // namespace eng
