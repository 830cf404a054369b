// The one button widget: its parts, its press look, the release test and the hold repeat.
#include "screens/button.h"

#include "app/md.h"
#include "screens/theme.h"
#include "storage/utils.h"

namespace sol {

namespace {

// Returns the tween's id, which setOffered keeps so that a later call can cancel the fade.
eng::TweenId fade(const eng::ObjPtr& obj, float alpha, float timeMs, eng::Easing easing, const std::string& tag) {
    eng::TweenParams p;
    p.to = {{eng::Prop::Alpha, alpha}};
    p.timeMs = timeMs;
    p.easing = easing;
    p.tag = tag;
    return eng::engine().tweens().animate(obj, std::move(p));
}

eng::ObjPtr placed(eng::ObjPtr o, const std::string& name, float x, float y, float alpha) {
    o->name = name;
    o->x = x;
    o->y = y;
    o->alpha = alpha;
    return o;
}

}  // namespace

// The size sets the image and discRadius the backdrop, so the two can differ: a radius of 30 makes
// a disc 60 wide, whatever the image measures.
ButtonSpec roundButton(const std::string& name, const std::string& action, const std::string& image, float x,
                       float y, float size, float discRadius) {
    ButtonSpec b;
    b.name = name;
    b.action = action;
    b.image = image;
    b.x = x;
    b.y = y;
    b.width = b.height = size;
    b.discRadius = discRadius;
    return b;
}

// The backdrop starts at alpha 0 and shows only while pressed. With strictRelease, the action
// needs a press that began on this button and a proper end, not a cancelled touch.
ButtonSpec textButton(const std::string& name, const std::string& action, const std::string& label, float x, float y,
                      float width, float height, float fontSize) {
    ButtonSpec b;
    b.name = name;
    b.action = action;
    b.image = "assets/buttonStroke.png";
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    b.backdropAlpha = 0;
    b.strictRelease = true;
    b.label = ButtonLabel{label, md().font2, fontSize};
    return b;
}

// Makes the parts but registers no touch listener: the button answers nothing until listen is
// called, which needs the image made here.
void Button::build(eng::Group* parent, const ButtonSpec& spec) {
    spec_ = spec;
    action = spec.action;
    canTouch = true;
    auto makeBackdrop = [&] {
        const bool disc = spec.discRadius > 0;
        icon = placed(eng::addImage(parent, disc ? "assets/circle.png" : "assets/button.png",
                                    disc ? spec.discRadius * 2 : spec.width, disc ? spec.discRadius * 2 : spec.height),
                      spec.name + " icon", spec.x, spec.y, spec.backdropAlpha);
    };
    // The backdrop is made before or after the image because the order of adding decides which
    // lies on top.
    if (!spec.backdropOverImage) makeBackdrop();
    image = placed(eng::addImage(parent, spec.image, spec.width, spec.height), spec.name, spec.x, spec.y, spec.alpha);
    image->minTouchSize = kMinTouchSize;
    if (spec.backdropOverImage) makeBackdrop();
    if (spec.label) {
        eng::TextOptions o;
        o.text = spec.label->text;
        o.x = spec.x;
        o.y = spec.y + spec.label->offsetY;
        o.font = spec.label->font;
        o.fontSize = spec.label->fontSize;
        text = eng::addText(parent, o);
        text->name = spec.name + " text";
        text->alpha = spec.label->alpha;
    }
}

// A second call, or one before build, does nothing; two listeners would run the action twice for
// one touch.
void Button::listen() {
    if (listener_ || !image) return;
    listener_ = image->addTouchListener([this](const eng::TouchEvent& e) { return onTouch(e); });
}

// Also ends a running hold without a last step, since its timer would otherwise go on repeating
// the action with no release left to stop it.
void Button::stopListening() {
    if (image && listener_) image->removeTouchListener(listener_);
    listener_ = {};
    pressed_ = false;
    endHold(false);
}

bool Button::answers() const { return listening() && canTouch && image && image->isVisible && image->alpha > 0; }

// Runs the action without a touch, in the order a touch follows: beforeTouch, then act. It returns
// false, with neither called, when the button is locked, hidden, faded to 0 or not listening.
bool Button::activate() {
    if (!answers()) return false;
    if (beforeTouch) beforeTouch();
    act();
    return true;
}

void Button::applyTheme() {
    theme::setTheme(image, "ui");
    theme::setTheme(icon, "cardFront");
    if (text) theme::setTheme(text, "ui");
}

void Button::moveTo(float x) { image->x = icon->x = x; }

// Running tweens are cancelled first, or a press fade still under way would raise the alpha again.
void Button::hideBackdrop() {
    eng::engine().tweens().cancelObject(icon.get());
    icon->alpha = 0;
}

// Touch is switched at once, ahead of the fade, so a button on its way out takes no press. Any
// earlier offer fade is cancelled so that two tweens never pull one alpha in opposite directions.
void Button::setOffered(bool offered, bool animate) {
    canTouch = offered;
    const float alpha = offered ? 1.0f : 0.0f;
    stopOfferFade();
    eng::ObjPtr parts[] = {image, text};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!parts[i]) continue;
        if (animate) {
            offerFades_[i] = fade(parts[i], alpha, 200, eng::Easing::OutQuad, spec_.tag);
        } else {
            parts[i]->alpha = alpha;
        }
    }
}

void Button::stopOfferFade() {
    auto& tw = eng::engine().tweens();
    for (eng::TweenId id : offerFades_) tw.cancel(id);
    offerFades_[0] = offerFades_[1] = {};
}

// Every path returns true, locked or not. A press sets the look and may start the hold, moves are
// ignored, and the release restores the look before deciding whether to act.
bool Button::onTouch(const eng::TouchEvent& e) {
    if (beforeTouch) beforeTouch();
    const bool ends = e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Cancelled;
    // A press the screen locked while held still ends (its look back, its hold over), but does
    // nothing: a release never waits for `canTouch`.
    if (!canTouch) {
        if (ends && pressed_) {
            releaseLook(e.id);
            endHold(false);
        }
        return true;
    }
    auto& eg = eng::engine();
    const bool recolourImage = spec_.themed;
    const bool recolourText = recolourImage && text && spec_.label && spec_.label->followsPress;
    if (e.phase == eng::TouchPhase::Began) {
        pressed_ = true;
        // Capturing ties the finger to this button, so its release arrives here even after sliding
        // off; releaseLook gives the capture back under the same touch id.
        eg.captureTouch(image.get(), e.id);
        if (spec_.backdropToBack) icon->sendToBack();
        fade(icon, 1, spec_.backdropFadeMs, spec_.backdropEasing, spec_.tag);
        if (recolourImage) theme::setTheme(image, "uiContrast");
        if (recolourText) theme::setTheme(text, "uiContrast");
        if (spec_.holdRepeatMs > 0) startHold();
        return true;
    }
    if (e.phase == eng::TouchPhase::Moved) return true;

    // Read before releaseLook, which clears the flag that the strict test below depends on.
    const bool wasPressed = pressed_;
    releaseLook(e.id);
    // The hold did its work while held, wherever the finger is lifted.
    if (spec_.holdRepeatMs > 0) {
        // Returning here keeps a hold button from acting twice: endHold supplies the single step
        // of a short tap.
        endHold(true);
        return true;
    }
    if (spec_.strictRelease && (!wasPressed || e.phase != eng::TouchPhase::Ended)) return true;
    // Lifting the finger outside the image's touch bounds abandons the press.
    if (!utils::isInRect(e.x, e.y, image->touchBounds())) return true;
    act();
    return true;
}

void Button::releaseLook(int touchId) {
    pressed_ = false;
    const bool recolourImage = spec_.themed;
    if (recolourImage) theme::setTheme(image, "ui");
    if (recolourImage && text && spec_.label && spec_.label->followsPress) theme::setTheme(text, "ui");
    fade(icon, 0, spec_.backdropFadeMs, spec_.backdropEasing, spec_.tag);
    eng::engine().captureTouch(nullptr, touchId);
}

// The timer goes without the short tap's step, and the later release finds no timer, so it does
// nothing either.
void Button::cancelHold() { endHold(false); }

// The action first runs after one full interval and then repeats without limit until the timer is
// cancelled. At 300 ms, letting go after 700 ms gives two steps and none at the release, while
// letting go after 200 ms gives one, at the release.
void Button::startHold() {
    auto& timers = eng::engine().timers();
    if (holdTimer_) timers.cancel(holdTimer_);
    holdSteps_ = 0;
    holdTimer_ = timers.after(
        image, spec_.holdRepeatMs,
        [this](const eng::TimerEvent&) {
            act();
            ++holdSteps_;
        },
        0, spec_.tag);
}

// Does nothing when no hold is running, so each way of ending a press may call it freely.
void Button::endHold(bool stepIfShort) {
    if (!holdTimer_) return;
    auto& timers = eng::engine().timers();
    // A tap shorter than one repeat still does its one step, at the release.
    const bool shortTap = timers.isActive(holdTimer_) && holdSteps_ == 0;
    // The short tap is judged before this, as cancelling and zeroing wipe what it reads. The
    // action comes last, so that it finds the hold already over.
    timers.cancel(holdTimer_);
    holdTimer_ = {};
    holdSteps_ = 0;
    if (stepIfShort && shortTap) act();
}

}  // namespace sol
