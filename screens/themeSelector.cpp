// The theme selector. A choice follows one order: the theme numbers of md first, then the
// swatches' looks, the preference, the colours (the selector's and the table's, all fading from
// the old theme to the new one), and last prevTheme, so that later colourings no longer fade.
#include "screens/themeSelector.h"

#include <algorithm>

#include "app/md.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "storage/utils.h"

namespace sol {

namespace {

eng::ObjPtr circle(eng::Group* g, float x, float y, float radius, const eng::Color& c, const std::string& name) {
    auto o = eng::addImage(g, "assets/circle.png", radius * 2, radius * 2);
    o->x = x;
    o->y = y;
    o->fill = c;
    o->name = name;
    return o;
}

}  // namespace

void ThemeSelector::create() {
    closing = false;
    const Md& m = md();
    const float S = m.sizingRatio;
    const float swatch = m.cw * 0.085f * S;  // S of the swatch table
    const float cellW = 42 * S, cellH = 44 * S;
    const int rowsOfSwatches = (kThemes + kPerRow - 1) / kPerRow;
    const float areaW = cellW * kPerRow, areaH = cellH * static_cast<float>(rowsOfSwatches) + 8 * S;
    // At least the content's width less a margin: at a smaller sizing (tablets, square screens)
    // a panel as narrow as its swatches left the ends of the table's bottom row beside it.
    const float panelW = std::max(areaW + 16 * S, m.cw - 16), panelH = areaH + 24 * S;
    const float panelY = m.ch + m.bleedHeightHalf - 16 * S - panelH * 0.5f;

    group = eng::addGroup(&view());
    // Practically invisible, yet it catches every touch outside the panel's area.
    closeArea = eng::addRect(group.get(), m.cwc, m.chc, m.acw, m.ach);
    closeArea->fill = eng::Color{0, 0, 0, 1};
    closeArea->alpha = 0.01f;
    closeArea->name = "themeCloseArea";
    panel = eng::addRoundedRect(group.get(), m.cwc, panelY, panelW, panelH, 12 * S);
    panel->strokeWidth = 2;
    panel->name = "themePanel";
    scroll = eng::addScrollView(group.get(), m.cwc, panelY, areaW, areaH);
    scroll->name = "themeScroll";

    for (int n = 1; n <= kThemes; ++n) {
        const auto k = static_cast<std::size_t>(n);
        const int row = (n - 1) / kPerRow, col = (n - 1) % kPerRow;
        const float x = cellW * (static_cast<float>(col) + 0.5f);
        const float y = 4 * S + cellH * (static_cast<float>(row) + 0.5f);
        eng::Group* c = &scroll->content();
        const std::string id = std::to_string(n);
        rings[k] = circle(c, x, y, swatch * 0.5f + 1, theme::colorOf(m.currentTheme, "ui"), "swatch ring " + id);
        bodies[k] = circle(c, x, y, swatch * 0.5f, theme::colorOf(n, "bg"), "swatch " + id);
        cardDiscs[k] = circle(c, x, y, swatch * 0.4f, theme::colorOf(n, "cardBack"), "swatch card " + id);
        blackDots[k] = circle(c, x, y, swatch * 0.125f, theme::colorOf(n, "black"), "swatch black " + id);
        redDots[k] = circle(c, x, y, swatch * 0.075f, theme::colorOf(n, "red"), "swatch red " + id);
    }
    scroll->setScrollHeight(areaH);
    keys.bindScene(*this, "Themes", scroll.get());
    keys.setRowLength(kPerRow);
    for (int n = 1; n <= kThemes; ++n)
        keys.add(FocusItem{"Theme " + std::to_string(n) + ", " + theme::name(n), {ring(n)},
                           [this, n] {
                               choose(n);
                               return true;
                           },
                           {}, [n] { return md().currentTheme == n ? std::string("in use") : std::string(); }});
    keys.setDefault(m.currentTheme - 1);
}

void ThemeSelector::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        // The swatch of the theme in use grows as the selector fades in.
        selectTheme(md().currentTheme);
        applyTheme();
        return;
    }
    if (closing) return;  // closed while it was still fading in
    for (int n = 1; n <= kThemes; ++n)
        bodyListeners[static_cast<std::size_t>(n)] =
            body(n)->addTouchListener([this, n](const eng::TouchEvent& e) { return onBodyTouch(n, e); });
    closeListener = closeArea->addTouchListener([this](const eng::TouchEvent& e) { return onCloseTouch(e); });
    keys.start();
}

void ThemeSelector::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        for (int n = 1; n <= kThemes; ++n) {
            auto& id = bodyListeners[static_cast<std::size_t>(n)];
            if (id) body(n)->removeTouchListener(id);
            id = {};
        }
        if (closeListener) closeArea->removeTouchListener(closeListener);
        closeListener = {};
        keys.stop();
        return;
    }
    // Fully closed: the opener's paused tweens and timers may run again.
    if (onClosed) onClosed();
}

void ThemeSelector::destroy() {
    if (group) group->remove();
    group.reset();
}

void ThemeSelector::scaleSwatch(int n, float ringBodyDisc, float black, float red) {
    if (n < 1 || n > kThemes) return;
    auto& tweens = eng::engine().tweens();
    auto& mine = scaleTweens[static_cast<std::size_t>(n)];
    for (eng::TweenId id : mine) tweens.cancel(id);  // a grow and a shrink never fight
    mine.clear();
    const std::pair<eng::ObjPtr, float> parts[] = {
        {ring(n), ringBodyDisc}, {body(n), ringBodyDisc}, {cardDisc(n), ringBodyDisc}, {blackDot(n), black}, {redDot(n), red}};
    for (const auto& [obj, scale] : parts) {
        eng::TweenParams p;
        p.to = {{eng::Prop::XScale, scale}, {eng::Prop::YScale, scale}};
        p.timeMs = 300;
        p.easing = eng::Easing::OutQuad;
        mine.push_back(tweens.animate(obj, std::move(p)));
    }
}

void ThemeSelector::selectTheme(int n) { scaleSwatch(n, 1.2f, 2.5f, 1.5f); }
void ThemeSelector::unselectTheme(int n) { scaleSwatch(n, 1, 1, 1); }

void ThemeSelector::applyTheme() {
    theme::setTheme(panel, "bg");
    panel->stroke = theme::colorOf(md().currentTheme, "ui");
    for (int n = 1; n <= kThemes; ++n) theme::setTheme(ring(n), "ui");
    keys.applyTheme();
}

bool ThemeSelector::onBodyTouch(int n, const eng::TouchEvent& e) {
    auto& eg = eng::engine();
    switch (e.phase) {
    case eng::TouchPhase::Began: eg.captureTouch(body(n).get(), e.id); break;
    case eng::TouchPhase::Moved: break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
        eg.captureTouch(nullptr, e.id);
        // A cancelled touch (the area took it for a scroll) chooses nothing, wherever it is.
        if (e.phase == eng::TouchPhase::Ended && !closing && utils::isInRect(e.x, e.y, body(n)->contentBounds()))
            choose(n);
        break;
    }
    return true;
}

void ThemeSelector::choose(int n) {
    Md& m = md();
    const int previous = m.currentTheme;
    m.prevTheme = previous;
    m.currentTheme = n;
    // The theme in use tapped again keeps its selected look.
    if (previous != n) unselectTheme(previous);
    selectTheme(n);
    preferences::set("currentTheme", n);
    applyTheme();
    if (onChosen) onChosen();
    m.prevTheme = n;
}

bool ThemeSelector::onCloseTouch(const eng::TouchEvent& e) {
    auto& eg = eng::engine();
    if (e.phase == eng::TouchPhase::Began) {
        eg.captureTouch(closeArea.get(), e.id);
    } else if (e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Cancelled) {
        eg.captureTouch(nullptr, e.id);
        if (e.phase == eng::TouchPhase::Ended && utils::isInRect(e.x, e.y, closeArea->contentBounds())) close();
    }
    return true;
}

void ThemeSelector::close() {
    if (closing) return;
    closing = true;
    eng::engine().scenes().closeOverlay(300);
}

}  // namespace sol
