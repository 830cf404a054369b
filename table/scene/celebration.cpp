// The win's cascade and the New button's pulse.
#include "table/scene/celebration.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/md.h"
#include "app/tags.h"
#include "screens/motion.h"

namespace sol {

namespace {

constexpr double kLandMs = 300;     // the last card's 200 ms glide home, and a breath
constexpr double kStepMs = 40;      // between two cards leaving: 52 cards in about 2 s
constexpr float kFlightMs = 800;    // from a foundation to below the screen
constexpr double kPulseEveryMs = 1400;
constexpr float kPulseMs = 600;
constexpr int kPulses = 3;  // then New rests: an endless pulse kept the window drawing for as long as the table was left
constexpr float kPulseGrowth = 0.18f;
constexpr float kHaloAlpha = 0.35f;  // faint: the ui icon must stay readable on the backdrop
constexpr float kPi = 3.14159265f;

}  // namespace

void WinCelebration::bind(CardViews& cards, const Klondike& model, const TableGeometry& geo, eng::Group* hud,
                          Button& newButton) {
    cards_ = &cards;
    model_ = &model;
    geo_ = &geo;
    hud_ = hud;
    newButton_ = &newButton;
}

void WinCelebration::start() {
    end(Return::None);
    if (!cards_ || !cards_->hasCards()) return landed();
    // The cards stay home (the cascade is all motion); what follows waits for the last card's
    // short glide, as it waits for the cascade's.
    if (motion::reduced()) return landAfter(motion::kShortGlideMs + 20);
    // Rounds from the top: the four Kings, then the four Queens, down to the Aces.
    order_.clear();
    const auto& t = model_->table;
    for (std::size_t depth = 0; depth < 13; ++depth)
        for (int f = 1; f <= 4; ++f) {
            const auto& pile = t.foundation(f);
            if (depth < pile.size()) order_.push_back(pile[pile.size() - 1 - depth]);
        }
    if (order_.empty()) return landed();
    cascading_ = true;
    next_ = 0;
    catchTouches();
    auto& timers = eng::engine().timers();
    startTimer_ = timers.after(
        kLandMs,
        [this](const eng::TimerEvent&) {
            startTimer_ = {};
            launch(order_[next_++], order_.size() == 1);
            if (order_.size() < 2) return;
            launchTimer_ = eng::engine().timers().after(
                kStepMs,
                [this](const eng::TimerEvent&) {
                    if (next_ >= order_.size()) return;
                    const int id = order_[next_++];
                    launch(id, next_ == order_.size());
                },
                static_cast<int>(order_.size() - 1), kGameTag);
        },
        1, kGameTag);
}

// The card is thrown up and to one side, spins, and falls below the screen's bottom edge; its
// four objects keep their places on the card as it turns.
void WinCelebration::launch(int cardId, bool last) {
    if (!cards_->isCard(cardId)) return;
    cards_->bringCardToFront(cardId);
    CardView& v = cards_->view(cardId);
    struct Part {
        eng::ObjPtr obj;
        float dx, dy;
    };
    const float x0 = v.cardImage->x, y0 = v.cardImage->y;
    std::array<Part, 4> parts;
    std::size_t i = 0;
    for (const eng::ObjPtr& o : {v.cardImage, v.cardImageStroke, v.rankText, v.suitImage}) {
        parts[i++] = {o, o->x - x0, o->y - y0};
        rests_.push_back({o, o->x, o->y});
    }

    // A pattern, not chance: alternate sides, a few speeds and spins, the same every win.
    const int n = static_cast<int>(next_);
    const float side = n % 2 == 0 ? -1.f : 1.f;
    const float sideways = side * (50.f + 22.f * static_cast<float>(n % 5));  // content units per second
    const float upwards = 380.f + 30.f * static_cast<float>(n % 3);
    const float spinDeg = side * (140.f + 45.f * static_cast<float>(n % 4));
    const float T = kFlightMs / 1000.f;
    const Md& m = md();
    const float bottom = m.ch + m.bleedHeightHalf - geo_->tableShiftY + geo_->cardHeight;
    const float gravity = 2.f * (bottom - y0 + upwards * T) / (T * T);  // lands exactly below the edge

    auto step = [parts, x0, y0, sideways, upwards, spinDeg, gravity, T](float p) {
        const float t = p * T;
        const float cx = x0 + sideways * t, cy = y0 - upwards * t + 0.5f * gravity * t * t;
        const float deg = spinDeg * p, rad = deg * kPi / 180.f;
        const float c = std::cos(rad), s = std::sin(rad);
        for (const Part& part : parts) {
            part.obj->x = cx + part.dx * c - part.dy * s;
            part.obj->y = cy + part.dx * s + part.dy * c;
            part.obj->rotation = deg;
        }
    };
    std::function<void()> done;
    if (last) done = [this] { finishCascade(); };
    flights_.push_back(eng::engine().tweens().progress(v.cardImage, kFlightMs, 0, eng::Easing::Linear, step,
                                                       kGameTag, std::move(done)));
}

void WinCelebration::finishCascade() {
    if (!cascading_) return;
    end(Return::Glide);
    // The glide home plays out before whatever follows: a panel opening over the table
    // would pause it halfway.
    landAfter(kLandMs);
}

void WinCelebration::landAfter(double ms) {
    landedTimer_ = eng::engine().timers().after(
        ms,
        [this](const eng::TimerEvent&) {
            landedTimer_ = {};
            landed();
        },
        1, kGameTag);
}

void WinCelebration::landed() {
    if (afterShow) afterShow();
    else pointAtNew();
}

void WinCelebration::end(Return back) {
    auto& e = eng::engine();
    for (eng::TimerId* t : {&startTimer_, &launchTimer_, &landedTimer_}) {
        if (*t) e.timers().cancel(*t);
        *t = {};
    }
    for (eng::TweenId id : flights_) e.tweens().cancel(id);
    flights_.clear();
    const bool wasCascading = cascading_;
    cascading_ = false;
    if (wasCascading && back != Return::None) {
        for (const Rest& r : rests_) {
            r.obj->rotation = 0;
            if (back == Return::AtOnce) {
                r.obj->x = r.x;
                r.obj->y = r.y;
            }
        }
        if (back == Return::Glide && cards_->hasCards()) cards_->applyInitialCardTransition();
    }
    rests_.clear();
    order_.clear();
    next_ = 0;
    stopPulse();
    // A touch that is still down keeps the catcher until it is lifted, so that its release
    // reaches nothing beneath.
    if (catcher_ && (catcherTouch_ < 0 || !e.focus(catcherTouch_))) releaseCatcher();
}

// ---------------------------------------------------------------- the touch that ends it

void WinCelebration::catchTouches() {
    releaseCatcher();
    const Md& m = md();
    catcher_ = eng::addRect(hud_, m.cwc, m.chc, m.acw, m.ach);
    catcher_->name = "winCatcher";
    catcher_->alpha = 0;
    catcher_->touchableWhenClear = true;
    catcher_->addTouchListener([this](const eng::TouchEvent& e) { return onCatch(e); });
}

bool WinCelebration::onCatch(const eng::TouchEvent& e) {
    auto& eg = eng::engine();
    if (e.phase == eng::TouchPhase::Began) {
        if (catcherTouch_ < 0) {
            catcherTouch_ = e.id;
            eg.captureTouch(catcher_.get(), e.id);
        }
        finishCascade();  // the cascade ends; the catcher stays until this touch is lifted
        return true;
    }
    if ((e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Cancelled) && e.id == catcherTouch_) {
        eg.captureTouch(nullptr, e.id);
        catcherTouch_ = -1;
        if (!cascading_) releaseCatcher();
    }
    return true;
}

void WinCelebration::releaseCatcher() {
    if (catcher_) catcher_->remove();
    catcher_.reset();
    catcherTouch_ = -1;
}

// ---------------------------------------------------------------- the New button's pulse

void WinCelebration::pointAtNew() {
    stopPulse();
    if (!newButton_ || !newButton_->image || !newButton_->icon) return;
    haloRestAlpha_ = newButton_->icon->alpha;
    auto pulse = [this](const eng::TimerEvent&) {
        eng::ObjPtr img = newButton_->image, halo = newButton_->icon;
        const float rest = haloRestAlpha_;
        auto& tw = eng::engine().tweens();
        tw.cancel(pulse_);
        // The icon swells and its pressed backdrop glows faintly behind it, then both settle.
        pulse_ = tw.progress(img, kPulseMs, 0, eng::Easing::Linear, [img, halo, rest](float p) {
            const float k = std::sin(kPi * p);
            img->xScale = img->yScale = 1.f + kPulseGrowth * k;
            halo->alpha = rest + (kHaloAlpha - rest) * k;
        }, kGameTag);
    };
    pulse(eng::TimerEvent{});
    pulseTimer_ = eng::engine().timers().after(kPulseEveryMs, pulse, kPulses - 1, kGameTag);
}

bool WinCelebration::pointingAtNew() const {
    auto& e = eng::engine();
    return (pulseTimer_ && e.timers().isActive(pulseTimer_)) || (pulse_ && e.tweens().isActive(pulse_));
}

void WinCelebration::stopPulse() {
    auto& e = eng::engine();
    if (pulseTimer_) e.timers().cancel(pulseTimer_);
    pulseTimer_ = {};
    if (pulse_) {
        e.tweens().cancel(pulse_);
        if (newButton_ && newButton_->image) newButton_->image->xScale = newButton_->image->yScale = 1;
        if (newButton_ && newButton_->icon) newButton_->icon->alpha = haloRestAlpha_;
    }
    pulse_ = {};
}

}  // namespace sol
