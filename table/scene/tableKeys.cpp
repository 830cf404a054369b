// Keyboard play on the table: the focus, its ring, picking up and dropping by keys.
#include "table/scene/tableKeys.h"

#include <algorithm>
#include <cmath>

#include "app/md.h"
#include "screens/announcer.h"
#include "table/scene/tableDraw.h"
#include "table/scene/tableSpeech.h"

namespace sol {

namespace {
constexpr float kLiftBy = 8;  // held cards stand this much above their pile
}

// Keeps plain pointers to the model, the views, the drag, the geometry and the buttons and owns
// none of them, so they must outlive their use here. The other methods use these pointers without
// a check, so this must run first.
void TableKeys::bind(Klondike& model, CardViews& cards, TableDrag& drag, const TableGeometry& geo,
                     eng::Group* tableGroup, std::vector<Button*> buttons) {
    model_ = &model;
    cards_ = &cards;
    drag_ = &drag;
    geo_ = &geo;
    group_ = tableGroup;
    buttons_ = std::move(buttons);
    // The edge columns stand close to the content's sides: their ring is cut back there rather
    // than run past the 320-wide area, off a phone's screen.
    ring_.keepWithin(focusRingArea());
    if (auto& kept = md().keptTableFocus) {
        const TableSpot s{static_cast<Pile>(kept->pile), kept->id, kept->depth, kept->button};
        // The kept spot is used up here whether or not it proves valid, so a later table does not
        // start from it again.
        kept.reset();
        const bool pileOk = (s.pile == Pile::Stock || s.pile == Pile::Waste) ||
                            (s.pile == Pile::Column && s.id >= 1 && s.id <= 7) ||
                            (s.pile == Pile::Foundation && s.id >= 1 && s.id <= 4);
        if (s.button >= 0 || pileOk) spot_ = s;  // the buttons' count is checked with the depth, at layoutDone
    }
}

void TableKeys::keepSpotForNextTable() const {
    md().keptTableFocus = KeptTableFocus{static_cast<int>(spot_.pile), spot_.id, spot_.depth, spot_.button};
}

void TableKeys::listen(const eng::ObjPtr& owner) {
    // Only the hiding of the focus matters here; the ring is placed by the methods that show it.
    eng::engine().addKeyFocusListener(owner, [this](bool shown) {
        if (shown) return;
        ring_.hide();
        putBack(false);  // a touch takes the table back from the keys
    });
}

// ---------------------------------------------------------------- where the focus can be

int TableKeys::faceUpCount(int columnId) const {
    // Counts the revealed cards, which bounds the depth the focus may have in a column.
    int n = 0;
    for (int c : model_->table.column(columnId))
        if (model_->table.card(c).revealed) ++n;
    return n;
}

// Builds the order anew at each call, since buttons come and go. In the "right" layout the columns
// run 7 to 1, and the top row runs foundations 4 to 1, waste, stock. The 13 piles are always in
// it, so the result is never empty.
std::vector<TableSpot> TableKeys::tabOrder() const {
    // The top row left to right as laid out (the layout may put the stock on the right).
    std::vector<std::pair<float, TableSpot>> top = {{geo_->stockX, {Pile::Stock, 0}}, {geo_->wasteX, {Pile::Waste, 0}}};
    for (int f = 1; f <= 4; ++f) top.push_back({geo_->foundationXOf(f), {Pile::Foundation, f}});
    std::vector<std::pair<float, TableSpot>> columns;
    for (int c = 1; c <= 7; ++c) columns.push_back({geo_->columnXOf(c), {Pile::Column, c}});
    auto byX = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(top.begin(), top.end(), byX);
    std::stable_sort(columns.begin(), columns.end(), byX);
    std::vector<TableSpot> order;
    for (const auto& [x, s] : top) order.push_back(s);
    for (const auto& [x, s] : columns) order.push_back(s);
    // A button that does not answer is passed over, but the index stored is still its place in
    // buttons_, so a spot keeps meaning the same button when others appear or vanish.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->answers())
            order.push_back(TableSpot{Pile::None, 0, 0, static_cast<int>(i)});
    return order;
}

// Returns the cards from the focused one to the top of the pile, the focused card at the front;
// callers rely on front() being the card that leads the run. The stock, a button and an empty pile
// give an empty list.
std::vector<int> TableKeys::cardsAt(const TableSpot& s) const {
    if (s.button >= 0 || !TableModel::isPile(s.pile, s.id) || s.pile == Pile::Stock) return {};
    const auto& pile = model_->table.pile(s.pile, s.id);
    if (pile.empty()) return {};
    if (s.pile != Pile::Column) return {pile.back()};
    // Depth 2 in a column of five takes the last three cards. The limit to the pile's size keeps
    // the iterator inside the pile if the depth is out of date.
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(s.depth) + 1, pile.size());
    return std::vector<int>(pile.end() - static_cast<std::ptrdiff_t>(take), pile.end());
}

// A move can leave fewer face-up cards than the focus was deep, and a kept spot may carry any
// depth. With two face-up cards a depth of 4 becomes 1; in an empty column the inner max keeps the
// upper bound at 0, as clamp needs bounds in order.
void TableKeys::clampSpot() {
    if (spot_.button >= static_cast<int>(buttons_.size())) spot_ = TableSpot{};
    if (spot_.pile == Pile::Column) spot_.depth = std::clamp(spot_.depth, 0, std::max(faceUpCount(spot_.id) - 1, 0));
}

// The spoken form of the focus: a button's label or action, otherwise the pile, then the run
// selected in a column, then the card in hand.
std::string TableKeys::describeFocus() const {
    if (spot_.button >= 0) {
        const Button* b = buttons_[static_cast<std::size_t>(spot_.button)];
        if (b->text && !b->text->text.empty()) return b->text->text + ", button";  // a labelled one says its label
        return speech::capitalised(b->action == "solve" ? std::string("Auto-Complete") : b->action) + ", button";
    }
    std::string s = speech::describePile(*model_, spot_.pile, spot_.id);
    if (spot_.pile == Pile::Column && spot_.depth > 0) {
        const auto cards = cardsAt(spot_);
        s += ". Selected " + speech::cardName(model_->table.card(cards.front())) + ", " +
             std::to_string(cards.size()) + " cards";
    }
    if (holding()) s += ". Holding " + speech::cardName(model_->table.card(held_.front()));
    return s;
}

// ---------------------------------------------------------------- the ring

void TableKeys::placeRing() {
    // Works out the ring afresh from the focus, the held cards and the layout, so it can be called
    // after any change to them. Callers clamp the spot first, as the button index is used
    // unchecked.
    if (!eng::engine().keyFocusShown() || covered_) {
        ring_.hide();
        return;
    }
    if (spot_.button >= 0) {
        const Button* b = buttons_[static_cast<std::size_t>(spot_.button)];
        // The ring goes round the icon when that is at least as wide as the button's image, so
        // that it encloses the larger of the two.
        ring_.surround({b->icon && b->icon->width >= b->image->width ? b->icon : b->image}, 2);
        return;
    }
    const float W = geo_->cardWidth, H = geo_->cardHeight, pad = 3;
    // These starting values are the stock's box; the cases below change only what differs for
    // their pile.
    float x = geo_->stockX, y = geo_->topRowY, top = y - H * 0.5f, bottom = y + H * 0.5f;
    switch (spot_.pile) {
    case Pile::Waste:
        // The top card lies on the fan's last slot; an empty waste shows its slot.
        x = model_->table.waste.empty() ? geo_->wasteX : geo_->wasteFanX(3);
        break;
    case Pile::Foundation: x = geo_->foundationXOf(spot_.id); break;
    case Pile::Column: {
        x = geo_->columnXOf(spot_.id);
        const auto cards = cardsAt(spot_);
        // The box runs from the top edge of the focused card to the bottom edge of the column's
        // last card, so it shows how many cards a move would take. An empty column shows one
        // card's place.
        top = (cards.empty() ? geo_->columnY : cards_->columnCardY(spot_.id, cards.front())) - H * 0.5f;
        bottom = (cards.empty() ? geo_->columnY : cards_->columnCardY(spot_.id, cards.back())) + H * 0.5f;
        break;
    }
    default: break;
    }
    const bool lifted = holding() && heldFrom_.pile == spot_.pile && heldFrom_.id == spot_.id;
    // Only the top edge rises with the lifted cards; the bottom stays, so the ring grows by
    // kLiftBy.
    if (lifted) top -= kLiftBy;
    ring_.surroundBox(group_, x, (top + bottom) * 0.5f, W + 2 * pad, bottom - top + 2 * pad);
}

void TableKeys::layoutDone() {
    // The spot is clamped before the ring is placed, because the new layout may have taken away
    // the card it was on.
    clampSpot();
    placeRing();
}

void TableKeys::setCovered(bool covered) {
    covered_ = covered;
    layoutDone();
}

// ---------------------------------------------------------------- moving the focus

void TableKeys::moveTo(const TableSpot& s, bool say) {
    // The spot is clamped before it is drawn or spoken, and the focus is shown before placeRing(),
    // which would otherwise hide the ring.
    spot_ = s;
    clampSpot();
    eng::engine().setKeyFocusShown(true);
    placeRing();
    if (say) announcer::say(describeFocus());
}

void TableKeys::moveSideways(int by) {
    const auto order = tabOrder();
    // The row the focus is in: the top row, the columns, or the buttons.
    auto rowOf = [](const TableSpot& s) { return s.button >= 0 ? 2 : s.pile == Pile::Column ? 1 : 0; };
    auto here = std::find_if(order.begin(), order.end(), [&](const TableSpot& s) {
        return s.button >= 0 ? s.button == spot_.button : s.pile == spot_.pile && s.id == spot_.id;
    });
    // The focus can be missing from the order when its button has stopped answering; it then
    // starts again at the first pile.
    if (here == order.end()) return moveTo(order.front(), true);
    const auto i = static_cast<long>(here - order.begin()), n = static_cast<long>(order.size());
    const long j = i + by;
    // Neighbours in the order may belong to different rows, so the row is compared too: Right on
    // the last column does not run on into the buttons.
    if (j < 0 || j >= n || rowOf(order[static_cast<std::size_t>(j)]) != rowOf(*here)) {
        announcer::say(describeFocus());  // the row's end: the focus stays and says so again
        return;
    }
    moveTo(order[static_cast<std::size_t>(j)], true);
}

void TableKeys::moveVertically(int by) {
    // by < 0: up the screen.
    auto nearestX = [&](float x, bool columns) {
        TableSpot best;
        float bestD = 1e9f;
        for (const TableSpot& s : tabOrder()) {
            if (s.button >= 0 || (s.pile == Pile::Column) != columns) continue;
            const float sx = s.pile == Pile::Column ? geo_->columnXOf(s.id)
                             : s.pile == Pile::Foundation ? geo_->foundationXOf(s.id)
                             : s.pile == Pile::Stock ? geo_->stockX : geo_->wasteX;
            // With the strict comparison the first of two equally near piles wins.
            if (std::abs(sx - x) < bestD) {
                bestD = std::abs(sx - x);
                best = s;
            }
        }
        return best;
    };
    if (spot_.button >= 0) {
        if (by < 0) moveTo(TableSpot{Pile::Column, 1}, true);
        return;
    }
    if (spot_.pile == Pile::Column) {
        const int up = faceUpCount(spot_.id);
        // With three face-up cards the depth runs from 0 to 2: Up at depth 1 goes to 2, and Up at
        // 2 leaves for the top row.
        if (by < 0 && spot_.depth + 1 < up) {
            ++spot_.depth;
        } else if (by > 0 && spot_.depth > 0) {
            --spot_.depth;
        } else if (by < 0) {
            return moveTo(nearestX(geo_->columnXOf(spot_.id), false), true);
        } else {
            announcer::say(describeFocus());
            return;
        }
        // A step inside a column does not go through moveTo(), so that only the card and the count
        // are spoken, not the whole pile.
        placeRing();
        const auto cards = cardsAt(spot_);
        announcer::say(cards.empty() ? describeFocus()
                                     : speech::capitalised(speech::cardName(model_->table.card(cards.front()))) + ", " +
                                           std::to_string(cards.size()) + (cards.size() == 1 ? " card" : " cards"));
        return;
    }
    if (by > 0) {
        const float x = spot_.pile == Pile::Foundation ? geo_->foundationXOf(spot_.id)
                        : spot_.pile == Pile::Stock ? geo_->stockX : geo_->wasteX;
        // Since the top row shares its places with the columns, Down from foundation 1 reaches
        // column 4, and from the waste column 2.
        TableSpot s = nearestX(x, true);
        s.depth = std::max(faceUpCount(s.id) - 1, 0);  // in at the column's first face-up card
        moveTo(s, true);
    } else {
        announcer::say(describeFocus());
    }
}

// ---------------------------------------------------------------- picking up and dropping

void TableKeys::putBack(bool say) {
    if (!holding()) return;
    std::vector<int> cards;
    // held_ is emptied before anything else, so that placeRing() no longer sees a lifted run and
    // draws the ring at its normal height.
    cards.swap(held_);
    drag_->sendCardsHome(cards, heldFrom_.pile);
    placeRing();
    if (say) announcer::say("Put back " + speech::cardName(model_->table.card(cards.front())) + ".");
}

// Lets go of the cards without a word and without placing the ring, as the piles are still about
// to be laid out. When drop() makes the move, held_ is already empty and this returns at once.
void TableKeys::tableChanged() {
    if (!holding()) return;
    std::vector<int> cards;
    cards.swap(held_);
    // The move lays its own piles; the held cards go home unless it moved them.
    for (int id : cards)
        if (cards_->isCard(id)) cards_->view(id).cardImageStroke->alpha = 0;
    // The outline that enter() turned on has been taken off above.
    drag_->sendCardsHome(cards, heldFrom_.pile);
}

void TableKeys::enter() {
    if (holding()) return drop();
    if (spot_.button >= 0) {
        Button* b = buttons_[static_cast<std::size_t>(spot_.button)];
        if (!b->activate()) announcer::say(describeFocus() + ": not available now");
        return;
    }
    if (spot_.pile == Pile::Stock) {
        // The keys respect the same gate as a touch on the stock.
        if (drag_->stockCanTouch) model_->stockPileTouch();
        return;
    }
    const auto cards = cardsAt(spot_);
    if (cards.empty() || !model_->canPickUp(cards.front())) {
        announcer::say(cards.empty() ? "Nothing to pick up." : "Cannot pick up " + speech::cardName(model_->table.card(cards.front())) + ".");
        return;
    }
    // From here holding() is true, and heldFrom_ has a meaning only while it is. The spot is
    // copied because the focus moves on while the cards stay with their pile.
    held_ = cards;
    heldFrom_ = spot_;
    for (int id : held_) {
        CardView& v = cards_->view(id);
        // Tweens still running on the card would pull against the lift, so they are cancelled
        // before its present y is read and raised by kLiftBy.
        for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) eng::engine().tweens().cancelObject(o.get());
        // The run goes from its lowest card to its top one, so raising them one by one keeps their
        // overlap.
        cards_->bringCardToFront(id);
        v.cardImageStroke->alpha = 1;
        for (auto& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) tweenGame(o, {{eng::Prop::Y, o->y - kLiftBy}}, 100);
    }
    placeRing();
    const std::size_t n = held_.size();
    announcer::say("Picked up " + speech::cardName(model_->table.card(held_.front())) +
                   (n > 1 ? " and " + std::to_string(n - 1) + " more" : std::string()) + " from " +
                   speech::pileName(heldFrom_.pile, heldFrom_.id) + ". Choose where to drop.");
}

// Ends the hold in one of three ways: put back on its own pile, laid by the model, or sent home
// with the refusal spoken.
void TableKeys::drop() {
    if (spot_.button >= 0) return;
    // The depth is not compared: any card of the pile they came from counts as home.
    if (spot_.pile == heldFrom_.pile && spot_.id == heldFrom_.id) return putBack(true);
    const int first = held_.front();
    // A copy, because held_ is cleared before the cards are used, both for the move and for the
    // way home.
    const std::vector<int> cards = held_;
    if (model_->isLegalMove(cards, spot_.pile, spot_.id)) {
        held_.clear();  // the move lays them: no way home first
        // If the model still turns the move down, control falls through and the cards go home as
        // for an illegal one.
        if (model_->applyMove(cards, spot_.pile, spot_.id, MoveKind::Move)) return;
    }
    held_.clear();
    drag_->sendCardsHome(cards, heldFrom_.pile);
    placeRing();
    announcer::say(speech::refused(model_->table.card(first), spot_.pile, spot_.id));
}

// Cards in hand go back first, silently, and the run at the present focus is sent instead. On the
// stock cardsAt() is empty, so nothing is sent.
void TableKeys::shiftEnter() {
    putBack(false);
    const auto cards = cardsAt(spot_);
    if (cards.empty() || !model_->canPickUp(cards.front())) {
        announcer::say("Nothing to send from " + speech::pileName(spot_.pile, spot_.id) + ".");
        return;
    }
    if (!drag_->autoApplyMove(cards))
        announcer::say("No move for " + speech::cardName(model_->table.card(cards.front())) + ".");
}

// ---------------------------------------------------------------- keys

bool TableKeys::onKey(const eng::KeyEvent& e, bool cardsMove) {
    // Keys pressed with the command modifier are left to others, as are releases.
    if (e.phase != eng::KeyPhase::Down || e.modifiers.command()) return false;
    const std::string& k = e.keyName;
    const bool digit = k.size() == 1 && k[0] >= '1' && k[0] <= '7';
    const bool arrow = k == "left" || k == "right" || k == "up" || k == "down";
    if (!digit && !arrow && k != "tab" && k != "enter") return false;
    // This runs only once the key is known to be one of the table's, so other keys leave the hint
    // marks alone.
    if (beforeKey) beforeKey();
    auto& eg = eng::engine();
    clampSpot();
    // The first key shows where the focus is before it moves it.
    if (!eg.keyFocusShown() && k != "enter" && !digit) {
        moveTo(spot_, true);
        return true;
    }
    // A digit sets depth 0, the top card, and acts at once even when the focus was hidden.
    if (digit) return moveTo(TableSpot{Pile::Column, k[0] - '0'}, true), true;
    if (k == "tab") {
        const auto order = tabOrder();
        auto here = std::find_if(order.begin(), order.end(), [&](const TableSpot& s) {
            return s.button >= 0 ? s.button == spot_.button : s.pile == spot_.pile && s.id == spot_.id;
        });
        const long n = static_cast<long>(order.size());
        const long i = here == order.end() ? -1 : static_cast<long>(here - order.begin());
        // Adding n before the second remainder keeps the index positive: with 16 entries,
        // Shift+Tab at 0 gives -1, then 15. A focus missing from the order counts as -1, so Tab
        // goes to 0.
        const long j = ((i + (e.modifiers.shift ? -1 : 1)) % n + n) % n;
        moveTo(order[static_cast<std::size_t>(j)], true);
        return true;
    }
    if (k == "left" || k == "right") return moveSideways(k == "left" ? -1 : 1), true;
    if (k == "up" || k == "down") return moveVertically(k == "up" ? -1 : 1), true;
    // Enter: cards move only while the table answers touches.
    eg.setKeyFocusShown(true);
    placeRing();
    // The HUD's buttons can still be pressed while cards may not move, so only a focus on a pile
    // is told to wait.
    if (!cardsMove && spot_.button < 0) {
        announcer::say("Please wait: Auto-Complete is playing.");
        return true;
    }
    if (e.modifiers.shift) shiftEnter();
    else enter();
    return true;
}

}  // namespace sol
