// The one button of the game: an image that carries an `action`, a pressed backdrop (`icon`)
// and maybe a label. A press takes the touch focus, fades the backdrop in and turns the image
// (and the label, unless told not to) to `uiContrast`; the release restores the look, and the
// action runs only when the release point lies strictly inside the image (`isInRect`).
// A button responds only while `canTouch` is true; an object at opacity 0 gets no touches.
// However small it is drawn, it answers touches on a square of at least kMinTouchSize about
// its centre (the press and the release test both); its look stays as drawn.
//
// Variants, all options of ButtonSpec:
//   - the HUD's image buttons: a disc behind the image (`discRadius`), maybe a label above;
//   - the dialog's outlined text button: the outline is the image, a filled backdrop of its
//     size lies above it (`backdropOverImage`), the label above both; only a touch that began
//     on it and was lifted (not cancelled) answers (`strictRelease`);
//   - the undo/redo hold: `holdRepeatMs` repeats the action while held, a short tap does it once;
//   - auto-complete's offer: hidden until `setOffered(true)`;
//   - the settings arrows: the backdrop fades with quadratic ease-out (`backdropEasing`).
// Invariants: the widget does not move once built (its listener and hold timer point at it);
// it has a listener only between listen() and stopListening(); its hold timer is bound to the
// image and never outlives the press that started it.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/tags.h"
#include "engine/engine.h"

namespace sol {

// Content points: a fingertip on a phone (about 44 dp at the usual scale).
inline constexpr float kMinTouchSize = 44;

struct ButtonLabel {
    std::string text;
    std::string font;
    float fontSize = 12;
    float offsetY = 0;         // from the button's centre
    float alpha = 1;
    bool followsPress = true;  // turns to uiContrast with the image while pressed
};

struct ButtonSpec {
    std::string name;    // the image's display name ("newButton"); parts get " icon", " text"
    std::string action;  // "new", "undo", ...
    std::string image;   // "assets/new.png"
    float x = 0, y = 0, width = 0, height = 0;
    float alpha = 1;
    // The backdrop: a disc of this radius filled with "assets/circle.png", or, when 0, an
    // "assets/button.png" of the button's own size.
    float discRadius = 0;
    float backdropAlpha = 0.01f;     // before the first press
    bool backdropOverImage = false;  // drawn above the image rather than behind it
    bool backdropToBack = true;      // a press moves the backdrop behind everything of its group
    float backdropFadeMs = 200;      // both ways
    eng::Easing backdropEasing = eng::Easing::Linear;
    // The tag of its fades and of the hold timer. The table pauses and cancels its tweens by
    // this tag; a dialog over the paused table gives its own, so that its press look still fades.
    std::string tag = kGameTag;
    bool strictRelease = false;
    bool themed = true;              // false: keeps the colours it is given (the advert's close button)
    double holdRepeatMs = 0;         // > 0: the hold behaviour of undo and redo
    std::optional<ButtonLabel> label;
};

// An image button of size × size with a disc backdrop of the radius (the HUD's, the screens'
// round buttons); the other options keep their defaults.
ButtonSpec roundButton(const std::string& name, const std::string& action, const std::string& image, float x,
                       float y, float size, float discRadius);
// An outlined text button of width × height (the dialogs', the screens', the referee's): the
// outline is the image, its backdrop starts unseen, only a lifted touch that began on it answers
// (`strictRelease`), the label in the second font; the other options keep their defaults.
ButtonSpec textButton(const std::string& name, const std::string& action, const std::string& label, float x, float y,
                      float width, float height, float fontSize);

class Button {
public:
    Button() = default;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    void build(eng::Group* parent, const ButtonSpec& spec);

    // Every touch event first calls beforeTouch, even when the button is off.
    std::function<void()> beforeTouch;
    // What the button does: each screen binds its own to each of its buttons.
    std::function<void(Button&)> onAction;
    // Runs onAction as a release inside the button would (a keyboard shortcut).
    void act() {
        if (onAction) onAction(*this);
    }

    void listen();
    // Also ends a hold in progress without its step, by hand: a screen stops listening as it
    // hides, while the image its hold timer is bound to stays.
    void stopListening();
    bool listening() const { return static_cast<bool>(listener_); }

    // Whether the button takes a press now (listening, canTouch, drawn): the one answer to "is
    // this action available", for its keys as for touches.
    bool answers() const;
    // A key's press of the button: the action, as a tap inside would run it, when the button
    // answers now; false when it does not.
    bool activate();

    void applyTheme();  // image and label "ui", backdrop "cardFront"
    void moveTo(float x);  // the image and its backdrop to another x
    // Cuts the backdrop's fade and hides it at once (a button whose action leaves the table).
    void hideBackdrop();
    // Auto-complete's offer: image and label to opacity 1 or 0, faded in 200 ms when `animate`.
    void setOffered(bool offered, bool animate);
    void stopOfferFade();  // a fade of the offer stops where it stands
    // Ends a hold's repeat without its step (the table locked under it); the press look stays
    // until the finger lifts.
    void cancelHold();

    eng::ObjPtr image, icon, text;
    std::string action;
    bool canTouch = true;

private:
    bool onTouch(const eng::TouchEvent& e);
    void releaseLook(int touchId);  // the look of a released press; the touch focus let go
    void startHold();
    void endHold(bool stepIfShort);

    ButtonSpec spec_;
    eng::ListenerId listener_;
    bool pressed_ = false;
    eng::TimerId holdTimer_;
    int holdSteps_ = 0;  // 0: the hold timer has not fired yet
    eng::TweenId offerFades_[2];
};

}  // namespace sol
