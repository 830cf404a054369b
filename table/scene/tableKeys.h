// Keyboard play on the table: a focus on one pile at a time (inside a column on one of its
// face-up cards, which says how many cards a move takes) or on one of the HUD's buttons, the
// cards picked up by Enter and dropped by Enter on another pile, and the keys that move the focus.
//   Left/Right  the pile beside it in its row (the top row, the columns, the buttons)
//   Up/Down     between the top row and the columns; inside a column, to the face-up card above
//               or below (Up past the first face-up card leaves for the top row)
//   Tab         round the piles and then the buttons (Shift+Tab back)
//   1..7        that column's top card
//   Enter       pick up the focused card and those on it; on another pile, drop them there (a
//               move the rules refuse sends them back, as a refused drag does); on the stock,
//               draw; on a button, press it
//   Shift+Enter send the focused card where a tap sends it with tap-to-move on
// Held cards go back at Escape (the table's back key), at a touch, and when any move changes
// the table under them.
//
// Invariants: the held cards, if any, are a run that canPickUp allowed, lying on their pile as
// when picked up; every change of the table goes through the model's applyMove; the ring shows
// only while the engine's keyboard focus is shown and no overlay covers the table.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "rules/klondike.h"
#include "screens/button.h"
#include "screens/focusRing.h"
#include "table/scene/cardViews.h"
#include "table/scene/drag.h"
#include "table/scene/tableGeometry.h"

namespace sol {

struct TableSpot {
    Pile pile = Pile::Column;
    int id = 1;         // column or foundation 1.., 0 for the stock and the waste
    int depth = 0;      // inside a column: cards above the focused one (0: the top card)
    int button = -1;    // >= 0: the HUD button of that index instead of a pile
    bool operator==(const TableSpot&) const = default;
};

class TableKeys {
public:
    void bind(Klondike& model, CardViews& cards, TableDrag& drag, const TableGeometry& geo, eng::Group* tableGroup,
              std::vector<Button*> buttons);
    void listen(const eng::ObjPtr& owner);  // hears the engine's focus changes (a touch hides it)

    // The table's keys above; true when it used the key. `cardsMove`: cards may move now (no
    // auto-complete playing).
    bool onKey(const eng::KeyEvent& e, bool cardsMove);
    bool holding() const { return !held_.empty(); }
    void putBack(bool say);   // the held cards to their places
    void tableChanged();      // a move began: held cards go back; the ring follows at layoutDone
    void layoutDone();        // the ring to where the focus now lies
    // An overlay (a dialog, the result panel, the theme selector) in front of the table: its own
    // ring shows the one focus there is, so the table's hides until the table is in front again.
    void setCovered(bool covered);
    void applyTheme() { ring_.applyTheme(); }
    // The table leaves for a screen that builds it anew (settings): the next table's keys start
    // on the same spot (the spot only: held cards are put back as the table goes).
    void keepSpotForNextTable() const;

    const TableSpot& spot() const { return spot_; }
    const std::vector<int>& heldCards() const { return held_; }
    std::string describeFocus() const;
    const FocusRing& ring() const { return ring_; }

    std::function<void()> beforeKey;  // every key that acts first clears the hint marks

private:
    std::vector<TableSpot> tabOrder() const;
    std::vector<int> cardsAt(const TableSpot& s) const;  // what Enter would pick up there
    int faceUpCount(int columnId) const;
    void clampSpot();
    void moveTo(const TableSpot& s, bool say);
    void moveSideways(int by);
    void moveVertically(int by);
    void enter();
    void shiftEnter();
    void drop();
    void placeRing();

    Klondike* model_ = nullptr;
    CardViews* cards_ = nullptr;
    TableDrag* drag_ = nullptr;
    const TableGeometry* geo_ = nullptr;
    eng::Group* group_ = nullptr;
    std::vector<Button*> buttons_;
    FocusRing ring_;
    TableSpot spot_;
    std::vector<int> held_;
    TableSpot heldFrom_;
    bool covered_ = false;
};

}  // namespace sol
