// SDL events to the engine's input records: key names, touch and mouse points in content
// coordinates, and the lifecycle events each told once.
#include "platform/input.h"

#include <algorithm>

namespace plat {

// SDL's key codes for letters and digits equal their ASCII codes, so the cast gives "a" or "7"
// directly. Letters come out lower case even with Shift held, since Shift travels in the
// modifiers. An empty result makes map() drop the key.
std::string keyName(const SDL_Keysym& k) {
    if (k.scancode == SDL_SCANCODE_AC_BACK || k.sym == SDLK_ESCAPE || k.sym == SDLK_AC_BACK) return "back";
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return std::string(1, static_cast<char>(k.sym));
    if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return std::string(1, static_cast<char>(k.sym));
    switch (k.sym) {
    case SDLK_SPACE: return "space";
    case SDLK_F2: return "f2";
    case SDLK_RETURN: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "deleteBack";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    default: return {};
    }
}

// Each KMOD mask covers the left and the right key, so either one sets the flag.
eng::KeyModifiers keyModifiers(Uint16 mod) {
    eng::KeyModifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.super = (mod & KMOD_GUI) != 0;
    return m;
}

// Must be called again whenever the window or its metrics change, since toContent() works from
// these stored values. A size of zero or less is replaced by the pixel size, which makes the
// points-to-pixels ratio 1.
void InputMapper::setWindow(int windowWidth, int windowHeight, const eng::ScreenMetrics& m) {
    winW_ = windowWidth > 0 ? windowWidth : m.pixelWidth;
    winH_ = windowHeight > 0 ? windowHeight : m.pixelHeight;
    m_ = m;
}

// In a window 800 points wide with 1600 pixels, wx = 100 becomes pixel 200 before the metrics turn
// it into content units.
void InputMapper::toContent(float wx, float wy, float& cx, float& cy) const {
    // Window points to drawable pixels (they differ on high-density screens), then to content.
    const float px = wx * static_cast<float>(m_.pixelWidth) / static_cast<float>(winW_);
    const float py = wy * static_cast<float>(m_.pixelHeight) / static_cast<float>(winH_);
    m_.screenToContent(px, py, cx, cy);
}

// The start point, id and tap count come from the record made at the press, so a Moved, Ended or
// Cancelled touch still tells where it began; only the current position is passed in.
InputAction InputMapper::touch(eng::TouchPhase phase, const Active& a, float cx, float cy) const {
    InputAction act;
    act.kind = InputAction::Kind::Touch;
    act.touch.phase = phase;
    act.touch.id = a.id;
    act.touch.x = cx;
    act.touch.y = cy;
    act.touch.xStart = a.xStart;
    act.touch.yStart = a.yStart;
    act.touch.tapCount = a.taps;
    return act;
}

// Ends each held press at its last stored position, since no event supplies one here. Clearing the
// records also makes map() ignore the later motion or release of a cancelled finger, and the
// release of a cancelled mouse press.
void InputMapper::cancelAll(std::vector<InputAction>& out) {
    if (mouseDown_) {
        out.push_back(touch(eng::TouchPhase::Cancelled, mouse_, mouseX_, mouseY_));
        mouseDown_ = false;
    }
    for (const auto& [fid, f] : fingers_) out.push_back(touch(eng::TouchPhase::Cancelled, f.a, f.x, f.y));
    fingers_.clear();
}

// Gives the smallest free id: with 1 and 3 held it returns 2. With n fingers down, at most n + 1
// ids are tried.
int InputMapper::nextFingerId() {
    // Finger ids start at 1 (the mouse is 0) and are reused once free, so they stay small.
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& [fid, f] : fingers_) used = used || f.a.id == id;
        if (!used) return id;
    }
}

std::vector<InputAction> InputMapper::system(eng::SystemEvent e) {
    std::vector<InputAction> out;
    // Exit is final: after it no lifecycle event yields anything, so a window close followed by
    // SDL_QUIT quits once.
    if (exited_) return out;
    auto push = [&](eng::SystemEvent s) {
        InputAction a;
        a.kind = InputAction::Kind::System;
        a.system = s;
        out.push_back(a);
    };
    switch (e) {
    case eng::SystemEvent::Suspend:
        // SDL can report one departure several times (minimised then hidden, will enter then did
        // enter background); only the first passes.
        if (suspended_) break;
        cancelAll(out);  // a finger held while the app leaves would otherwise never end
        suspended_ = true;
        push(e);
        break;
    case eng::SystemEvent::Resume:
        // A Resume without a Suspend before it, such as the window first being shown, yields
        // nothing.
        if (!suspended_) break;
        suspended_ = false;
        push(e);
        break;
    case eng::SystemEvent::Exit: {
        // From the foreground the list is cancelled touches, Suspend, Exit, Quit; when already
        // suspended it is just Exit, Quit. This call must come before exited_ is set, or the check
        // at the top would return an empty list.
        auto first = system(eng::SystemEvent::Suspend);
        out.insert(out.end(), first.begin(), first.end());
        exited_ = true;
        push(e);
        InputAction q;
        q.kind = InputAction::Kind::Quit;
        out.push_back(q);
        break;
    }
    // Start passes without de-duplication and leaves both flags alone.
    case eng::SystemEvent::Start: push(e); break;
    }
    return out;
}

std::vector<InputAction> InputMapper::map(const SDL_Event& ev) {
    std::vector<InputAction> out;
    float cx = 0, cy = 0;
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
        // The mouseDown_ test keeps one press at a time, so mouse_ is not overwritten while held.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        toContent(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), cx, cy);
        mouseDown_ = true;
        // The mouse has id 0, which nextFingerId() never gives out. The press position is also the
        // start point, and the tap count is at least 1.
        mouse_ = {0, cx, cy, std::max<int>(1, ev.button.clicks)};
        mouseX_ = cx;
        mouseY_ = cy;
        out.push_back(touch(eng::TouchPhase::Began, mouse_, cx, cy));
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        toContent(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), cx, cy);
        if (!mouseDown_) {
            InputAction a;
            a.kind = InputAction::Kind::Pointer;
            a.touch.x = cx;
            a.touch.y = cy;
            out.push_back(a);
            break;
        }
        // Kept so that cancelAll() has a position to end the press at.
        mouseX_ = cx;
        mouseY_ = cy;
        out.push_back(touch(eng::TouchPhase::Moved, mouse_, cx, cy));
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        toContent(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), cx, cy);
        mouseDown_ = false;
        out.push_back(touch(eng::TouchPhase::Ended, mouse_, cx, cy));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // Finger positions are fractions of the window.
        toContent(ev.tfinger.x * static_cast<float>(winW_), ev.tfinger.y * static_cast<float>(winH_), cx, cy);
        // A motion or release with no record, as after cancelAll(), falls through both branches
        // and yields nothing.
        auto it = fingers_.find(ev.tfinger.fingerId);
        if (ev.type == SDL_FINGERDOWN) {
            if (it != fingers_.end()) break;  // a second down for a finger already down
            Finger f{{nextFingerId(), cx, cy}, cx, cy};
            fingers_[ev.tfinger.fingerId] = f;
            out.push_back(touch(eng::TouchPhase::Began, f.a, cx, cy));
        } else if (it != fingers_.end()) {
            it->second.x = cx;
            it->second.y = cy;
            const bool up = ev.type == SDL_FINGERUP;
            out.push_back(touch(up ? eng::TouchPhase::Ended : eng::TouchPhase::Moved, it->second.a, cx, cy));
            // Erased only after the touch is built from the record; this frees the id for the next
            // finger.
            if (up) fingers_.erase(it);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // Touchpads give fractions of a notch; a flipped wheel reports the other way round.
        float notches = ev.wheel.preciseY;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // A purely horizontal scroll has no vertical notches and ends here.
        if (notches == 0 || ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        InputAction a;
        a.kind = InputAction::Kind::Wheel;
        toContent(static_cast<float>(ev.wheel.mouseX), static_cast<float>(ev.wheel.mouseY), a.wheel.x, a.wheel.y);
        // One notch away from the user gives dy = -40, half a notch towards the user +20.
        a.wheel.dy = -notches * kWheelStep;  // wheel away from the user: see further up
        out.push_back(a);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key gives one Down and one Up, without the repeats between.
        if (ev.key.repeat) break;
        const bool down = ev.type == SDL_KEYDOWN;
        const eng::KeyModifiers mods = keyModifiers(ev.key.keysym.mod);
#ifndef __EMSCRIPTEN__
        // The desktop's quit; a page cannot close itself, and quitting would leave it dead.
        if (down && ev.key.keysym.sym == SDLK_q && mods.ctrl && !mods.alt && !mods.super)
            return system(eng::SystemEvent::Exit);
#endif
        // The release is swallowed as well, so one press toggles once.
        if (ev.key.keysym.sym == SDLK_F11) {
            if (down) {
                InputAction a;
                a.kind = InputAction::Kind::Fullscreen;
                out.push_back(a);
            }
            break;
        }
        auto name = keyName(ev.key.keysym);
        if (name.empty()) break;
        InputAction a;
        a.kind = InputAction::Kind::Key;
        a.key.keyName = std::move(name);
        a.key.phase = down ? eng::KeyPhase::Down : eng::KeyPhase::Up;
        a.key.modifiers = mods;
        out.push_back(a);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: return system(eng::SystemEvent::Suspend);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        // A minimised window can come back maximised; if it was never suspended, system() drops
        // this.
        case SDL_WINDOWEVENT_MAXIMIZED: return system(eng::SystemEvent::Resume);
        case SDL_WINDOWEVENT_CLOSE: return system(eng::SystemEvent::Exit);
        // Losing focus ends held touches, whose release may go elsewhere, but does not suspend.
        case SDL_WINDOWEVENT_FOCUS_LOST: cancelAll(out); break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: return system(eng::SystemEvent::Suspend);
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: return system(eng::SystemEvent::Resume);
    case SDL_APP_TERMINATING:
    case SDL_QUIT: return system(eng::SystemEvent::Exit);
    default: break;
    }
    return out;
}

}  // namespace plat
