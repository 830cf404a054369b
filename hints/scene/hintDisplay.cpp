// The hint button's action and what it shows: the marks on the table (overlays that pulse
// until the next touch), the hint played at once in "move" mode, and the table's one
// transient message line.
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "screens/announcer.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "table/scene/tableDraw.h"

namespace sol {

namespace {
// The message line's fades.
eng::TweenParams fade(float alpha, float timeMs) {
    eng::TweenParams p;
    p.to = {{eng::Prop::Alpha, alpha}};
    p.timeMs = timeMs;
    p.easing = eng::Easing::OutQuad;
    return p;
}
}  // namespace

float Game::aboveNewButton(float heights) const {
    const eng::ObjPtr& nb = hud_.newButton.image;
    return nb ? nb->y - heights * nb->height : md().chc;
}

void Game::showHint() {
    if (model_.isGameWon()) {
        animateText("Game Won!", md().cwc, aboveNewButton(2.5f), 2000, 14);
        announcer::say("Game won!");
        return;
    }
    lastHint_ = getHint();
    const Hint hint = *lastHint_;
    const std::string action = preferences::getString("hintAction");
    if (!hint.hasMove()) {
        animateText("🛑 No more moves available!", md().cwc, aboveNewButton(2.5f), 2000, 14);
        announcer::say("No more moves available.");
        return;
    }

    --hintCount_;
    hud_.setHintCount(hintCount_);
    preferences::set("hintCount", hintCount_);

    const bool highlight = action == "highlight";
    if (hint.isStockMove()) {
        if (highlight) {
            highlightObject(cards_.stockSlot, 1);
            announcer::say("Hint: draw from the stock.");
        } else {
            speech_.expect(MoveAnnouncer::Kind::Hint);
            stockPileTouch();
            speech_.expect(MoveAnnouncer::Kind::Move);
        }
        return;
    }
    if (hint.cards.empty()) return;  // a column or waste hint always names its cards

    if (!highlight) {
        const std::vector<int> list(hint.cards.rbegin(), hint.cards.rend());
        speech_.expect(MoveAnnouncer::Kind::Hint);
        applyMove(list, hint.toPile, hint.toPileId, MoveKind::Move);
        speech_.expect(MoveAnnouncer::Kind::Move);
        return;
    }
    // The landing card is hint.cards' last; the move takes it and those on it.
    announcer::say("Hint: " + speech::cardName(model_.table.card(hint.cards.back())) + " to " +
                   speech::pileName(hint.toPile, hint.toPileId) + ".");

    if (!cards_.hasCards()) return;  // no card images to mark

    // The landing card is the last of the hint's cards; those above it get the second mark.
    for (std::size_t i = hint.cards.size(); i-- > 0;) {
        cards_.bringCardToFront(hint.cards[i]);
        highlightObject(cards_.view(hint.cards[i]).cardImage, i + 1 == hint.cards.size() ? 1 : 2);
    }
    if (hint.toPile == Pile::Column) {
        const auto& target = model_.table.column(hint.toPileId);
        if (target.empty()) {
            highlightObject(cards_.columnSlots[static_cast<std::size_t>(hint.toPileId - 1)], 1);
        } else {
            cards_.bringCardToFront(target.back());
            highlightObject(cards_.view(target.back()).cardImage, 1);
        }
    } else if (hint.toPile == Pile::Foundation) {
        highlightObject(cards_.foundationSlots[static_cast<std::size_t>(hint.toPileId - 1)], 1);
    }

    // 800 ms after the hint the marks start pulsing, each a looping fade towards half opacity.
    // One sequence, bound to a mark: removing the marks at the next touch ends it and the pulses.
    if (highlightedObjects_.empty()) return;
    eng::engine()
        .sequence(highlightedObjects_.back(), kGameTag)
        .delay(800)
        .call([this] {
            for (const eng::ObjPtr& o : highlightedObjects_) {
                eng::TweenParams p;
                p.to = {{eng::Prop::Alpha, 0.5f}};
                p.timeMs = 400;
                p.easing = eng::Easing::OutQuad;
                p.tag = kGameTag;
                p.iterations = 0;
                eng::engine().tweens().animate(o, std::move(p));
            }
        })
        .start();
}

void Game::highlightObject(const eng::ObjPtr& target, int n) {
    if (!target || !tableGroup_) return;
    auto mark = eng::addImage(tableGroup_.get(), "assets/card_highlight" + std::to_string(n) + ".png",
                                  target->width, target->height);
    mark->x = target->x;
    mark->y = target->y;
    mark->name = "highlight" + std::to_string(n);
    mark->fill = theme::colorOf(md().currentTheme, "highlight");
    highlightedObjects_.push_back(mark);
}

void Game::removeHighlightedObjects() {
    // The pulse and its fades end with the marks.
    for (const eng::ObjPtr& o : highlightedObjects_) o->remove();
    highlightedObjects_.clear();
}

void Game::animateText(const std::string& text, float x, float y, float durationMs, float size, bool held) {
    if (!hud_.messageText) return;
    auto& e = eng::engine();
    // Another message takes the line from the referee's notice, and its choices go with it.
    if (!held) notice_.hide();
    messageHeld_ = held;
    hud_.messageText->x = x;
    hud_.messageText->y = y;
    hud_.messageText->alpha = 0;
    hud_.messageText->setText(text);
    hud_.messageText->fontSize = size * md().sizingRatio;

    // In over a fifth of the duration, held until the duration has passed, out over half of it:
    // one sequence, which a new message replaces. Only the message's own fades are stopped; a
    // theme's colour fade on it runs on.
    if (messageLine_) e.sequences().cancel(messageLine_);
    const float fadeInMs = 0.2f * durationMs;
    eng::Sequence line = e.sequence(hud_.messageText, kGameTag).tween(hud_.messageText, fade(1, fadeInMs));
    // A held message stays until endHeldMessage.
    if (!held)
        line.delay(static_cast<double>(durationMs) - fadeInMs).tween(hud_.messageText, fade(0, 0.5f * durationMs));
    messageLine_ = line.start();
}

void Game::endHeldMessage() {
    if (!messageHeld_ || !hud_.messageText) return;
    messageHeld_ = false;
    auto& e = eng::engine();
    if (messageLine_) e.sequences().cancel(messageLine_);
    messageLine_ = e.sequence(hud_.messageText, kGameTag).tween(hud_.messageText, fade(0, 200)).start();
}

}  // namespace sol
