// The keyboard focus of a screen around the table (the dialogs, settings, warning, statistics,
// the theme selector, the house advert, the result panel): the ordered list of what a key can
// reach, the ring that shows where the focus is, and the keys that move it.
//   Tab / Down / Right and Shift+Tab / Up / Left go round the list; on an item that takes
//   them (a settings row) Left and Right step its option instead; Enter acts on the item.
//   Before any key showed the focus, Enter answers with the screen's default item, if it has
//   one (a dialog's default button), and any other of these keys shows the focus where it is.
//   The back key stays the app's (Escape, the phone's back).
// Each move of the focus says what it is on ("New Game, button"; "Draw: 3 cards, option 2 of 2").
//
// Invariants: the keys are heard only while listening and while `inFront` says the screen is in
// front (no overlay above it); the listeners end with the owner; a touch hides the ring. One ring
// shows at a time: a started focus list not in front when another starts hides its ring, and
// shows it again where it was when the one above goes (an overlay's list goes with its scene,
// once the screen beneath is in front again) while the keys still show the focus.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scrollView.h"
#include "screens/button.h"
#include "screens/focusRing.h"

namespace sol {

struct FocusItem {
    std::string spoken;                  // its name as said ("Reset, button", "Draw")
    std::vector<eng::ObjPtr> around;     // what the ring surrounds (one group)
    std::function<bool()> act;           // Enter; false when it cannot act now
    std::function<void(int by)> step;    // Left (-1) / Right (+1); empty: they move the focus
    std::function<std::string()> state;  // said after the name and a colon, unless empty (the row's option)
};

class KeyFocus {
public:
    KeyFocus() = default;
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;
    ~KeyFocus();
    // The screen's name is said when it starts ("Settings"). `inFront`: whether the screen is
    // in front now; empty: always. The scrolling area, when given, is scrolled to the focus.
    void bind(const eng::ObjPtr& owner, std::string screenName, std::function<bool()> inFront = {},
              eng::ScrollView* scroll = nullptr);
    // The focus list of a scene: in front while it is the scenes' front one.
    void bindScene(eng::Scene& scene, std::string screenName, eng::ScrollView* scroll = nullptr);
    void add(FocusItem item);
    // A button: says "<spoken>, button", acts as a tap inside it would.
    void addButton(Button& b, const std::string& spoken);
    void setDefault(int index) { default_ = index; current_ = index; }
    // Items laid out in rows of this many: Up and Down go a row up or down, Left and Right one on.
    void setRowLength(int n) { rowLength_ = n; }
    // Listens (unless the owner hands it its keys through onKey), says the screen's name.
    void start(bool ownListener = true);
    void stop();

    bool onKey(const eng::KeyEvent& e);  // true when it used the key
    int focused() const { return current_; }
    std::string describe() const;        // what the focused item says
    const FocusRing& ring() const { return ring_; }
    void applyTheme() { ring_.applyTheme(); }
    FocusRing& ring() { return ring_; }

private:
    void moveBy(int by);
    void show(bool say);
    bool inFront() const { return !inFront_ || inFront_(); }
    void coverOthers();  // this one starts: the rings of started lists not in front give way

    eng::ObjPtr owner_;
    std::string screenName_;
    std::function<bool()> inFront_;
    eng::ScrollView* scroll_ = nullptr;
    std::vector<FocusItem> items_;
    int current_ = 0, default_ = -1, rowLength_ = 0;
    bool covered_ = false;            // its ring hidden while a screen above it has the focus
    std::vector<KeyFocus*> covering_;  // the lists whose rings this one hid
    FocusRing ring_;
    eng::ListenerId keyListener_, focusListener_;
};

}  // namespace sol
