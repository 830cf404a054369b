/*
 * Checks the theme records and the colour fades that use them. The Themes tests run without an
 * app, so they call initThemes themselves before reading records, and then measure contrast and
 * colour distance between the entries. The GameTest ones set prevTheme and currentTheme in md(),
 * start a fade on a fresh object and compare its fill with an expected mix as the clock advances.
 * The helpers at the top supply the distance, the tolerant comparison and the mix.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "app/md.h"
#include "screens/focusRing.h"
#include "screens/theme.h"
#include "screens/transition_color.h"
#include "tests/game/fixture.h"

using sol::md;
namespace theme = sol::theme;

namespace {

// The order matters: the colour columns in TheOriginalRecordsAreKept are matched to these keys by
// index.
const char* const kKeys[] = {"bg", "pile", "cardBack", "cardFront", "black", "red", "ui", "uiContrast", "highlight"};

// CIE 1976 colour difference: about 2 is barely visible, 40 and more is a different colour.
double deltaE(const eng::Color& a, const eng::Color& b) {
    // Converts sRGB to Lab: undo the gamma, go to XYZ, divide by the white point, then apply f.
    // White gives x, y and z of about 1, so L = 116 - 16 = 100 and both colour axes are near 0.
    // Alpha is ignored. out is a pointer to the caller's array, which is how the result gets back.
    auto lab = [](const eng::Color& c, double out[3]) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = lin(c.r), g = lin(c.g), bl = lin(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        // A cube root with a straight line near zero, where the root is too steep. The two pieces
        // meet at 0.008856, where both give about 0.207.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        out[0] = 116 * f(y) - 16;
        out[1] = 500 * (f(x) - f(y));
        out[2] = 200 * (f(y) - f(z));
    };
    double p[3], q[3];
    lab(a, p);
    lab(b, q);
    // Plain distance in Lab, so black against white gives about 100.
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The tolerance of 0.002 is about half of one 8-bit colour step (1/255 = 0.0039), so it forgives
// float rounding but not a wrong colour value.
void expectColor(const eng::Color& got, const eng::Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2e-3) << what;
    EXPECT_NEAR(got.g, want.g, 2e-3) << what;
    EXPECT_NEAR(got.b, want.b, 2e-3) << what;
    EXPECT_NEAR(got.a, want.a, 2e-3) << what;
}

// The colour channels are blended, but alpha is the target's from the start, as the pile test
// below expects of a fade.
eng::Color mix(const eng::Color& a, const eng::Color& b, float p) {
    return {a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, b.a};
}

}  // namespace

TEST(Themes, ThirtyFiveRecordsThatAllParse) {
    theme::initThemes();
    theme::initThemes();  // a second start does not append again
    ASSERT_EQ(theme::themes().size(), 35u);
    for (int n = 1; n <= 35; ++n) {
        EXPECT_EQ(theme::record(n).themeType, "color") << n;
        for (const char* key : kKeys)
            EXPECT_TRUE(eng::parseColor(theme::record(n).get(key)).has_value()) << "theme " << n << " " << key;
    }
    // 0 and 36 are the nearest numbers outside the valid 1 to 35.
    EXPECT_EQ(theme::record(0).bg, theme::record(2).bg) << "out of range gives theme 2";
    EXPECT_EQ(theme::record(36).red, theme::record(2).red);
    // An unknown key gives an empty string and not an error, so a misspelt key shows up only when
    // its colour is parsed.
    EXPECT_EQ(theme::record(1).get("nope"), "");
}

TEST(Themes, TheOriginalRecordsAreKept) {
    theme::initThemes();
    struct Case {
        int n;
        // A row may list fewer than nine colours; the rest are null pointers and end the loop
        // below. Theme 6 is thus checked for its first three keys only.
        const char* colors[9];
    } cases[] = {
        {1, {"#2E7D32", "#FFFFFFA0", "#1b5520", "#FFFFFF", "#212121", "#D32F2F", "#ffffff", "#1B5E20", "#FABC3F"}},
        // The reds of 2 to 4 lightened to stand 3:1 on the grey face; their pressed looks
        // (uiContrast) kept as they were.
        {2, {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#F48281", "#ffffff", "#F15A59", "#FABC3F"}},
        {3, {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#BB9E87", "#ffffff", "#A27B5C", "#FABC3F"}},
        {4, {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#FB814A", "#ffffff", "#FB773C", "#FABC3F"}},
        {5, {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#6EACDA", "#ffffff", "#6EACDA", "#FABC3F"}},
        {6, {"#000000", "#ffffffA0", "#313133"}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 9 && c.colors[k]; ++k)
            EXPECT_EQ(theme::record(c.n).get(kKeys[k]), c.colors[k]) << "theme " << c.n << " " << kKeys[k];
}

// The keyboard's focus ring is two outlines: wherever it lies, on the table (and the screens'
// background, the same bg) or over a card's face, one of them stands out at least 3:1.
TEST(Themes, TheFocusRingStandsOutOnTheTableAndOnTheCardFaceInEveryTheme) {
    theme::initThemes();
    for (int n = 1; n <= 35; ++n) {
        SCOPED_TRACE("theme " + std::to_string(n));
        // The keys come from the focus ring's own header, so choosing other colours there is
        // tested here as well.
        const eng::Color outer = theme::colorOf(n, sol::kFocusRingOuterKey),
                         inner = theme::colorOf(n, sol::kFocusRingInnerKey);
        for (const char* surface : {"bg", "cardFront"}) {
            const eng::Color under = theme::colorOf(n, surface);
            EXPECT_GE(std::max(eng::contrastRatio(outer, under), eng::contrastRatio(inner, under)), 3.0f) << surface;
        }
    }
}

// Every theme, the originals included: a card stands out from the table by its edge (even a
// card face of the table's own colour, as in 30 and 31), and both suit signs read on the face.
TEST(Themes, EveryCardShowsItsEdgeAndItsSuitSigns) {
    theme::initThemes();
    for (int n = 1; n <= 35; ++n) {
        SCOPED_TRACE("theme " + std::to_string(n));
        // Looks a colour up by key in the current theme. "cardEdge" is available this way although
        // kKeys does not list it.
        auto c = [n](const char* key) { return theme::colorOf(n, key); };
        EXPECT_GE(eng::contrastRatio(c("cardEdge"), c("bg")), 3.0f) << "the card edge against the table";
        EXPECT_GE(eng::contrastRatio(c("red"), c("cardFront")), 3.0f) << "red suit signs on the card face";
        EXPECT_GE(eng::contrastRatio(c("black"), c("cardFront")), 3.0f) << "black suit signs on the card face";
    }
    // Where the old outline (its grey over the face) already stood 3:1, it is kept as it was.
    EXPECT_EQ(theme::cardEdgeFor("#000000", "#545455"), "#7E7E7E");
    // The table's own colour as the face: an edge all the same.
    EXPECT_GE(eng::contrastRatio(*eng::parseColor(theme::cardEdgeFor("#FFFFFF", "#FFFFFF")), eng::Color{}), 3.0f);
}

TEST(Themes, DesignedThemesAreReadableAndDistinct) {
    theme::initThemes();
    std::set<std::string> seen;
    // Starts at 6: themes 1 to 5 are held to the 3:1 limits of the tests above, not to the
    // stricter ones here.
    for (int n = 6; n <= 35; ++n) {
        SCOPED_TRACE("theme " + std::to_string(n));
        auto c = [n](const char* key) { return theme::colorOf(n, key); };
        EXPECT_GE(eng::contrastRatio(c("black"), c("cardFront")), 4.5f);
        EXPECT_GE(eng::contrastRatio(c("red"), c("cardFront")), 4.5f);
        EXPECT_GE(eng::contrastRatio(c("ui"), c("bg")), 4.5f);
        EXPECT_GE(eng::contrastRatio(c("uiContrast"), c("cardFront")), 3.0f) << "a pressed button is uiContrast on a cardFront disc";
        EXPECT_GE(deltaE(c("black"), c("red")), 40) << "the two suit colours must not be confused";
        EXPECT_GE(deltaE(c("cardBack"), c("cardFront")), 20) << "face-down and face-up cards must differ";
        // The empty-slot outline is drawn translucent over the background and must still show.
        const eng::Color pile = c("pile"), bg = c("bg");
        // Blends pile over bg by hand, because the contrast has to be taken from the opaque colour
        // that is seen. A white pile with alpha 0.63 over black would give a grey of 0.63.
        const eng::Color outline{pile.a * pile.r + (1 - pile.a) * bg.r, pile.a * pile.g + (1 - pile.a) * bg.g,
                                 pile.a * pile.b + (1 - pile.a) * bg.b, 1};
        EXPECT_GE(eng::contrastRatio(outline, bg), 2.0f) << "empty slots vanish";
        std::string all;
        // The nine colour strings joined together identify a theme; insert reports false when the
        // same text is already in the set. The comparison is textual, so the same colour in
        // another letter case would count as different.
        for (const char* key : kKeys) all += theme::record(n).get(key);
        EXPECT_TRUE(seen.insert(all).second) << "a copy of another theme";
    }
}

TEST_F(GameTest, AThemeChangeFadesLinearlyOverThreeHundredMs) {
    auto suit = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    // prevTheme names the record the fade starts from and currentTheme the one it ends at, so both
    // must be set before setTheme.
    md().prevTheme = 2;
    md().currentTheme = 4;
    theme::setTheme(suit, "red");
    const eng::Color from = *eng::parseColor("#F48281"), to = *eng::parseColor("#FB814A");
    expectColor(suit->fill, from, "before the first frame");
    // A tiny step lets the fade run its first update at practically 0 ms. The next advance takes
    // the 0.001 off again, so that the checks fall on 150 and 300 ms.
    advance(0.001);
    expectColor(suit->fill, from, "at 0 ms");
    advance(150 - 0.001);
    expectColor(suit->fill, mix(from, to, 0.5f), "at 150 ms");
    advance(150);
    expectColor(suit->fill, to, "at 300 ms");
    advance(100);
    expectColor(suit->fill, to, "after the end");
}

TEST_F(GameTest, ThePileAlphaIsSetFromTheFirstStep) {
    auto pile = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    // With the same theme on both ends the colour stays constant, which leaves alpha as the value
    // to watch. It must be right after one frame instead of fading in.
    md().prevTheme = md().currentTheme = 2;
    theme::setTheme(pile, "pile");
    advance(1000.0 / 60);
    EXPECT_NEAR(pile->fill.a, 160.0f / 255, 1e-3);
    advance(300);
    expectColor(pile->fill, *eng::parseColor("#ffffffA0"), "steady colour");
}

TEST_F(GameTest, UpdateColorTurnsACardUnderTheme1) {
    auto card = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    md().prevTheme = md().currentTheme = 1;
    theme::updateColor(card, "cardBack", "cardFront");
    // Half of the 200 ms turn, so the fill is midway between the theme's cardBack and cardFront.
    advance(100);
    expectColor(card->fill, mix(*eng::parseColor("#1b5520"), *eng::parseColor("#FFFFFF"), 0.5f), "half way");
    advance(100);
    expectColor(card->fill, *eng::parseColor("#FFFFFF"), "turned");
}

TEST_F(GameTest, FromToColorDefaultsToWhiteToBlackOverOneSecond) {
    auto text = eng::addText(&engine().stage(), {.text = "A", .x = 10, .y = 10, .width = 0, .font = md().font, .fontSize = 12, .align = eng::TextAlign::Center});
    // Called with the object alone, so colours and duration are the defaults: white at 0 ms, mid
    // grey at 500, black at 1000.
    sol::fromtocolor(text);
    advance(0.001);
    expectColor(text->fill, {1, 1, 1, 1}, "start");
    advance(500 - 0.001);
    expectColor(text->fill, {0.5f, 0.5f, 0.5f, 1}, "half way");
    advance(500);
    expectColor(text->fill, {0, 0, 0, 1}, "end");
}

TEST_F(GameTest, ThemeFadesIgnoreTheGameTagAndRemovedObjects) {
    auto a = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    auto gone = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    md().prevTheme = 2;
    md().currentTheme = 5;
    theme::setTheme(a, "red");
    theme::setTheme(gone, "red");
    const eng::Color atRemoval = gone->fill;  // the fade's start colour, taken at once
    gone->remove();
    // Paused after the fades have started and before the clock moves. A fade carrying the "game"
    // tag would still show its starting red 300 ms later.
    engine().tweens().pauseTag("game");
    engine().timers().pauseTag("game");
    advance(300);
    expectColor(a->fill, *eng::parseColor("#6EACDA"), "the fade ran while \"game\" was paused");
    expectColor(gone->fill, atRemoval, "a removed object is left alone");
}

TEST_F(GameTest, CancellingEveryTweenLeavesTheLastStep) {
    auto a = eng::addRect(&engine().stage(), 10, 10, 4, 4);
    md().prevTheme = 2;
    md().currentTheme = 4;
    theme::setTheme(a, "red");
    advance(150);
    // Halfway through the 300 ms fade, so the value differs from both ends and a jump to either
    // would be noticed.
    const eng::Color mid = a->fill;
    engine().tweens().cancelAll();
    advance(300);
    // Exact equality works here because nothing may write the fill after the cancel; a cancelled
    // fade neither finishes nor goes back.
    EXPECT_EQ(a->fill, mid);
}
