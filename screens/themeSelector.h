// The overlay `themeSelector`: 35 round swatches over the visible table, each drawn in its
// theme's own colours; a tap on one applies its theme at once and the table fades to it.
// A tap outside the panel's scrolling area, or the back key, closes the selector.
//
// Invariants: the five circles of every swatch are kept in five lists indexed by theme number
// (index 0 unused); the swatch of md().currentTheme is the one in its selected look, or
// growing to it. The preference is set on a choice but not saved: the next save point stores it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scrollView.h"
#include "screens/keyFocus.h"

namespace sol {

class ThemeSelector : public eng::Scene {
public:
    static constexpr int kThemes = 35;
    static constexpr int kPerRow = 7;

    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { close(); }

    void selectTheme(int n);
    void unselectTheme(int n);
    void applyTheme();
    // Whoever opened the selector: re-colour on a choice, and go on once it has fully closed.
    void whenChosen(std::function<void()> fn) { onChosen = std::move(fn); }
    void whenClosed(std::function<void()> fn) { onClosed = std::move(fn); }

    // The circles of theme n's swatch (1..35).
    eng::ObjPtr ring(int n) const { return rings[static_cast<std::size_t>(n)]; }
    eng::ObjPtr body(int n) const { return bodies[static_cast<std::size_t>(n)]; }
    eng::ObjPtr cardDisc(int n) const { return cardDiscs[static_cast<std::size_t>(n)]; }
    eng::ObjPtr blackDot(int n) const { return blackDots[static_cast<std::size_t>(n)]; }
    eng::ObjPtr redDot(int n) const { return redDots[static_cast<std::size_t>(n)]; }
    eng::ObjPtr panelObject() const { return panel; }

private:
    using Circles = std::array<eng::ObjPtr, kThemes + 1>;
    void scaleSwatch(int n, float ringBodyDisc, float black, float red);
    bool onBodyTouch(int n, const eng::TouchEvent& e);
    bool onCloseTouch(const eng::TouchEvent& e);
    void choose(int n);
    void close();

    eng::GroupPtr group;
    eng::ObjPtr closeArea, panel;
    std::shared_ptr<eng::ScrollView> scroll;
    Circles rings, bodies, cardDiscs, blackDots, redDots;
    std::array<std::vector<eng::TweenId>, kThemes + 1> scaleTweens;
    std::array<eng::ListenerId, kThemes + 1> bodyListeners{};
    eng::ListenerId closeListener;
    bool closing = false;
    std::function<void()> onChosen, onClosed;
    KeyFocus keys;  // the 35 swatches in rows of 7; Enter applies one
};

}  // namespace sol
