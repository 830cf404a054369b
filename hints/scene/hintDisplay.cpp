// The hint button's action and what it shows: the marks on the table (overlays that pulse
// until the next touch), the hint played at once in "move" mode, and the table's one
// transient message line.
#include <string>

#include "app/md.h"
#include "app/tags.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "table/scene/tableDraw.h"

namespace sol {


void Game::showHint() {
    const float y = hud_.newButton.image ? hud_.newButton.image->y - 2.5f * hud_.newButton.image->height : md().chc;
    if (model_.isGameWon()) {
        animateText("Game Won!", md().cwc, y, 2000, 14);
        return;
    }
    lastHint_ = getHint();
    const Hint hint = *lastHint_;
    const std::string action = preferences::getString("hintAction");
    if (!hint.hasMove()) {
        animateText("🛑 No more moves available!", md().cwc, y, 2000, 14);
        return;
    }

    --hintCount_;
    hud_.setHintCount(hintCount_);
    preferences::set("hintCount", hintCount_);

    const bool highlight = action == "highlight";
    if (hint.isStockMove()) {
        if (highlight) {
            highlightObject(cards_.stockSlot, 1);
        } else {
            model_.stockPileTouch();
        }
        return;
    }
    if (hint.cards.empty()) return;  // a column or waste hint always names its cards

    if (!highlight) {
        const std::vector<int> list(hint.cards.rbegin(), hint.cards.rend());
        applyMove(list, hint.toPile, hint.toPileId, MoveKind::Move);
        return;
    }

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

    auto& e = eng::engine();
    if (highlightPulseTimer_) e.timers().cancel(highlightPulseTimer_);
    highlightPulseTimer_ = e.timers().after(
        800,
        [this](const eng::TimerEvent&) {
            auto& tw = eng::engine().tweens();
            for (const eng::ObjPtr& o : highlightedObjects_) {
                // Restart the pulse rather than stack a new endless tween at every firing.
                tw.cancelObject(o.get());
                o->alpha = 1;
                eng::TweenParams p;
                p.to = {{eng::Prop::Alpha, 0.5f}};
                p.timeMs = 400;
                p.easing = eng::Easing::OutQuad;
                p.tag = kGameTag;
                p.iterations = 0;
                tw.animate(o, std::move(p));
            }
        },
        0, kGameTag);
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
    if (highlightPulseTimer_) {
        eng::engine().timers().cancel(highlightPulseTimer_);
        highlightPulseTimer_ = 0;
    }
    for (const eng::ObjPtr& o : highlightedObjects_) o->remove();
    highlightedObjects_.clear();
}

void Game::animateText(const std::string& text, float x, float y, float durationMs, float size) {
    if (!hud_.messageText) return;
    auto& e = eng::engine();
    hud_.messageText->x = x;
    hud_.messageText->y = y;
    hud_.messageText->alpha = 0;
    hud_.messageText->setText(text);
    hud_.messageText->fontSize = size * md().sizingRatio;

    // Only the message's own fades are stopped; a theme's colour fade on it runs on.
    if (messageFade_) e.tweens().cancel(messageFade_);
    messageFade_ = tweenGame(hud_.messageText, {{eng::Prop::Alpha, 1.f}}, 0.2f * durationMs);

    if (messageTimer_) e.timers().cancel(messageTimer_);
    messageTimer_ = e.timers().after(
        durationMs,
        [this, durationMs](const eng::TimerEvent&) {
            messageTimer_ = 0;
            if (messageFade_) eng::engine().tweens().cancel(messageFade_);
            messageFade_ = tweenGame(hud_.messageText, {{eng::Prop::Alpha, 0.f}}, 0.5f * durationMs);
        },
        1, kGameTag);
}

}  // namespace sol
