// The table's geometry, its mirrored layout, the HUD rows, the deal's positions, the waste fan
// and the stock's back image.
#include <cmath>

#include "app/md.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "tests/game/table_fixture.h"

using namespace sol;
using namespace tabletest;

namespace {

// Opens the real table through the fixture, drives it with taps and direct calls, and compares the
// scene's objects with the geometry and the model. Objects are looked up by name, and cards by the
// name cardName gives their id. Animations move on when a test calls advance, so a short advance
// shows a fade or slide halfway and a longer one its end. Preferences are set before openTable,
// because the table under test has to be built with them.
constexpr float kTol = 0.01f;

float alphaOf(const eng::ObjPtr& o) { return o->alpha; }

// Compares with a tolerance on all four channels, since a colour that has been faded may end a
// rounding error away from the theme's value.
bool sameColor(const eng::Color& a, const eng::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

}  // namespace

class TableLayout : public TableTest {};

TEST_F(TableLayout, GeometryFollowsSizingRatio) {
    struct Case {
        int pw, ph;
        float S, areaW, areaH, W, H, F, slot;
    } cases[] = {
        {1080, 1920, 1.f, 313.6f, 480.f, 43.56f, 56.62f, 18.69f, 44.8f},
        {1536, 2048, 0.75f, 235.2f, 360.f, 32.67f, 42.47f, 14.01f, 33.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
        // The screen has to be set before the table opens, so that the table is built for this
        // case's size.
        setScreen(c.pw, c.ph);
        Game& g = openTable();
        ASSERT_FLOAT_EQ(md().sizingRatio, c.S);
        EXPECT_NEAR(object("tableArea")->width, c.areaW, kTol);
        EXPECT_NEAR(object("tableArea")->height, c.areaH, kTol);
        EXPECT_NEAR(g.geometry().cardWidth, c.W, kTol);
        EXPECT_NEAR(g.geometry().cardHeight, c.H, kTol);
        EXPECT_NEAR(g.geometry().fanOffset, c.F, kTol);
        EXPECT_NEAR(g.geometry().slotWidth, c.slot, kTol);
        // The area's top edge, and the two rows measured from it.
        const float top = md().statusBarHeight - md().bleedHeightHalf + md().ach * 0.08f;
        // An object's y is its centre, so half the height is taken off to reach the top edge.
        EXPECT_NEAR(object("tableArea")->y - object("tableArea")->height * 0.5f, top, kTol);
        EXPECT_NEAR(g.geometry().topRowY, top + c.H * 0.5f, kTol);
        // Row centres lie at 0.5 H and 1.75 H below the top edge. The top row therefore ends at 1
        // H and the columns' first cards begin at 1.25 H, which leaves a gap of a quarter card.
        EXPECT_NEAR(g.geometry().columnY, top + c.H * 1.75f, kTol);
        EXPECT_NEAR(g.geometry().tableShiftY, c.areaH * 0.05f, kTol);
        // The rows above are measured without the shift; the group carries it as its own y. Adding
        // it to the rows as well would move the table twice.
        EXPECT_NEAR(object("tableGroup")->y, g.geometry().tableShiftY, kTol);
    }
}

TEST_F(TableLayout, LeftAndRightLayoutsMirrorThePiles) {
    struct Case {
        const char* position;
        float column1X, column7X;  // S = 1: slot centres from the area's edges
    } cases[] = {
        {"left", 3.2f + 22.4f, 316.8f - 22.4f},
        {"right", 316.8f - 22.4f, 3.2f + 22.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The restart gives each side a fresh app. The preference comes after it and before
        // openTable, whose piles are then checked for that side.
        restartApp();
        preferences::set("gamePosition", c.position);
        Game& g = openTable();
        eng::Driver& d = driver();
        EXPECT_NEAR(d.find("column 1")->x, c.column1X, kTol);
        EXPECT_NEAR(d.find("column 7")->x, c.column7X, kTol);
        // Spaces the seven columns evenly between the two outer ones. On the left, column 2 is
        // 25.6 + 268.8 / 6 = 70.4; on the right the difference is negative and the same formula
        // counts down from 294.4.
        for (int i = 1; i <= 7; ++i)
            EXPECT_NEAR(d.find("column " + std::to_string(i))->x, c.column1X + (c.column7X - c.column1X) * (i - 1) / 6.f,
                        kTol);
        // The stock and the waste above columns 1 and 2, foundation i above column i + 3.
        EXPECT_FLOAT_EQ(d.find("stock")->x, d.find("column 1")->x);
        EXPECT_FLOAT_EQ(d.find("waste")->x, d.find("column 2")->x);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_FLOAT_EQ(d.find("foundation " + std::to_string(i))->x, d.find("column " + std::to_string(i + 3))->x);
            EXPECT_FLOAT_EQ(d.find("foundation " + std::to_string(i))->y, g.geometry().topRowY);
        }
        // The back image is one point wider than a card, so it reaches half a point past the
        // stock's cards on either side.
        EXPECT_FLOAT_EQ(d.find("stockCard")->width, g.geometry().cardWidth + 1);
        EXPECT_FLOAT_EQ(d.find("stockIcon")->width, g.geometry().cardWidth * 0.6f);
        // The waste's own object is invisible but can still be found by name and gives the pile's
        // position.
        EXPECT_EQ(d.find("waste")->alpha, 0.f);
        EXPECT_FLOAT_EQ(g.geometry().dir, std::string(c.position) == "left" ? 1.f : -1.f);
    }
}

TEST_F(TableLayout, BottomRowWithAndWithoutTheHintButton) {
    struct Case {
        bool showHint;
        // Fractions of the content width. With the hint button hidden, undo and redo spread out
        // over the free room and redo takes 0.85, the place the hint button has when shown.
        float newX, undoX, redoX;
        float hintAlpha;
    } cases[] = {
        {true, 0.15f, 0.383f, 0.616f, 1.f},
        {false, 0.15f, 0.5f, 0.85f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showHint ? "hint shown" : "hint hidden");
        restartApp();
        preferences::set("showHintButton", c.showHint);
        Game& g = openTable();
        advance(300);
        // The row sits at nine tenths of the way from the content's top to the screen's lower
        // edge. On a 1080 x 1920 screen that is 0.9 * (480 + 44.44) = 472.
        const float row = 0.9f * (md().ch + md().bleedHeightHalf);
        for (const std::string b : {"newButton", "undoButton", "redoButton", "hintButton"}) {
            EXPECT_FLOAT_EQ(object(b)->y, row) << b;
            EXPECT_FLOAT_EQ(object(b + " icon")->x, object(b)->x) << b << ": the disc stays on its button";
        }
        EXPECT_NEAR(object("newButton")->x, md().cw * c.newX, kTol);
        EXPECT_NEAR(object("undoButton")->x, md().cw * c.undoX, kTol);
        EXPECT_NEAR(object("redoButton")->x, md().cw * c.redoX, kTol);
        EXPECT_EQ(object("hintButton")->alpha, c.hintAlpha);
        EXPECT_EQ(object("undoButton")->alpha, 0.5f) << "nothing to undo after a deal";
        EXPECT_EQ(object("redoButton")->alpha, 0.5f);
        EXPECT_EQ(object("historyText")->alpha, 0.f);

        // A touch where the hint button stands gives a hint only when it is shown.
        const int before = preferences::getInt("hintCount");
        driver().tapAt(md().cw * 0.85f, row);
        if (c.showHint) {
            EXPECT_EQ(preferences::getInt("hintCount"), before - 1) << "the shown hint button answers";
        } else {
            EXPECT_FALSE(g.lastHint().has_value());
            EXPECT_EQ(preferences::getInt("hintCount"), before);
            EXPECT_EQ(history().history.size(), 0u) << "only redo could stand there, and it has nothing";
        }
    }
}

// Every HUD button takes a fingertip's touch without looking any larger: the settings and the
// theme icons are drawn at W × 0.4 and answer 20 points from their centres.
TEST_F(TableLayout, HudButtonsAnswerAFingertipAndLookAsBefore) {
    // Bare scenes stand in for the two screens, so the buttons have something to open and the test
    // can tell by name which one answered.
    for (const char* scene : {"settings", "themeSelector"})
        engine().scenes().registerScene(scene, [] { return std::make_unique<eng::Scene>(); });
    Game& g = openTable();
    advance(300);
    const float W = g.geometry().cardWidth;
    struct Case {
        const char* button;
        float width;  // as drawn
    } cases[] = {{"newButton", W},          {"undoButton", W},         {"redoButton", W},
                 {"hintButton", W},         {"settingsButton", W * 0.4f}, {"themeButton", W * 0.4f},
                 {"autoCompleteButton", md().cw * 0.4f * md().sizingRatio}};
    for (const Case& c : cases) {
        const auto& b = *object(c.button);
        EXPECT_FLOAT_EQ(b.width, c.width) << c.button << " is drawn at its size";
        // The touch area is measured apart from the drawn width: it must span at least 44 points
        // both ways, even for an icon that is 0.4 * 43.56 = 17.4 points wide at S = 1.
        const eng::Bounds t = b.touchBounds();
        EXPECT_GE(t.xMax - t.xMin, 44.f - kTol) << c.button;
        EXPECT_GE(t.yMax - t.yMin, 44.f - kTol) << c.button;
    }
    // Off the icons' corners, towards the table's middle, where nothing else listens.
    const auto& theme = *object("themeButton");
    // A touch area of 44 points reaches 22 from the centre, so 20 is inside it, while the drawn
    // icon ends at 0.2 W, about 8.7 points at S = 1.
    driver().tapAt(theme.x - 20, theme.y + 20);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector");
    engine().scenes().closeOverlay(0);
    g.hideThemes();
    advance(300);
    const auto& settings = *object("settingsButton");
    driver().tapAt(settings.x + 20, settings.y + 20);
    advance(400);
    EXPECT_EQ(engine().scenes().currentName(), "settings");
}

TEST_F(TableLayout, DealLaysColumnsOnTheirSlotsThenFansThem) {
    Game& g = openTable();
    advance(300);
    // Deal again through the dialog: the cards are laid at once and fan out 200 ms later, so
    // the positions before the fanning can be seen as the dialog has gone.
    ASSERT_TRUE(driver().tap("newButton"));
    advance(300);
    ASSERT_TRUE(driver().tap("newGameButton"));
    // This wait has to outlast the dialog and still end before the cards fan out. The 500 ms
    // further down then complete the fanning.
    advance(320);
    ASSERT_EQ(engine().scenes().overlayName(), "");
    const auto& t = g.model().table;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = t.column(i);
        ASSERT_EQ(col.size(), static_cast<std::size_t>(i));
        for (std::size_t k = 0; k < col.size(); ++k) {
            const auto& image = *object(cardName(col[k]));
            EXPECT_FLOAT_EQ(image.x, g.geometry().columnX[static_cast<std::size_t>(i - 1)]);
            // Before the fanning a column's cards lie one point apart, so the last card of column
            // 7 is at columnY + 6.
            EXPECT_FLOAT_EQ(image.y, g.geometry().columnY + static_cast<float>(k)) << "column " << i << " card " << k;
            EXPECT_FLOAT_EQ(object(cardName(col[k]) + " stroke")->y, image.y);
            EXPECT_EQ(t.card(col[k]).revealed, k + 1 == col.size());
        }
    }
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 52 - 28 = 24.
    EXPECT_EQ(t.stock.size(), 24u);
    // The back image covers the stock.
    const auto& kids = group("tableGroup").children();
    // The last child is drawn on top, so the back image has to come after the cards in the group.
    EXPECT_EQ(kids.back(), object("stockCard"));

    advance(500);
    const float F = g.geometry().fanOffset;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = t.column(i);
        for (std::size_t k = 1; k < col.size(); ++k) {
            const float step = object(cardName(col[k]))->y - object(cardName(col[k - 1]))->y;
            // The step depends on the card underneath: F below a face-up card, half of it below a
            // face-down one. Column 7 has six face-down cards, so its top card ends 6 * 0.5 F = 3
            // F below the first.
            EXPECT_NEAR(step, t.card(col[k - 1]).revealed ? F : F * 0.5f, kTol) << "column " << i << " card " << k;
        }
        const Card& top = t.card(col.back());
        EXPECT_EQ(top.columnDisplay, sol::FaceLayout::Center);
        EXPECT_EQ(alphaOf(object(cardName(top.id) + " rank")), 1.f);
        // In column 1 the front card is also the face-up top card, so it is left out of the
        // face-down check.
        if (col.size() > 1) {
            EXPECT_EQ(t.card(col.front()).columnDisplay, sol::FaceLayout::Hide);
            EXPECT_EQ(alphaOf(object(cardName(col.front()) + " rank")), 0.f) << "a face-down card shows no face";
        }
    }
    for (int id : t.stock) {
        EXPECT_FLOAT_EQ(object(cardName(id))->x, g.geometry().stockX);
        EXPECT_EQ(alphaOf(object(cardName(id) + " rank")), 0.f);
    }
    EXPECT_EQ(object("stockCard")->alpha, 1.f);
}

TEST_F(TableLayout, WasteFanOpensAwayFromTheStock) {
    for (const char* position : {"left", "right"}) {
        SCOPED_TRACE(position);
        restartApp();
        preferences::set("gamePosition", position);
        preferences::set("cardsToDraw", 1);
        Game& g = openTable();
        advance(300);
        const auto& t = g.model().table;
        const float W = g.geometry().cardWidth;
        // The table reference follows the live model, so stock.back() is a different card on each
        // pass. The wait lets one draw settle before the next tap.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver().tap(card(t.stock.back()))) << "a stock card takes the tap";
            advance(300);
        }
        ASSERT_EQ(t.waste.size(), 3u);
        const float expected[] = {g.geometry().wasteX, g.geometry().wasteX + W * 0.4f * g.geometry().dir, g.geometry().wasteX + W * 0.8f * g.geometry().dir};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(object(cardName(t.waste[k]))->x, expected[k], kTol) << "waste card " << k;
            EXPECT_EQ(object(cardName(t.waste[k]) + " stroke")->alpha, 1.f);
            EXPECT_EQ(object(cardName(t.waste[k]) + " rank")->alpha, 1.f);
        }
        // The strip shows the rank on the side the next card leaves open.
        const auto& secondRank = *object(cardName(t.waste[1]) + " rank");
        // The next card's centre is 0.4 W further on, so its near edge is at -0.1 W from this
        // card's centre. That leaves a strip from -0.5 W to -0.1 W, and the half-size rank at
        // -0.25 W lies within it.
        EXPECT_NEAR(secondRank.x, object(cardName(t.waste[1]))->x - W * 0.25f * g.geometry().dir, kTol);
        EXPECT_FLOAT_EQ(secondRank.xScale, 0.5f);

        // The oldest waste card is the third from the top now. The next draw makes it the fourth
        // and pushes it out of the three visible slots; it already lies at wasteX, so just its
        // outline changes.
        const int third = t.waste[0];
        g.stockPileTouch();
        advance(100);
        const float midway = object(cardName(third) + " stroke")->alpha;
        EXPECT_GT(midway, 0.f);
        EXPECT_LT(midway, 1.f) << "the outline fades";
        advance(200);
        EXPECT_NEAR(object(cardName(third))->x, g.geometry().wasteX, kTol) << "slot 0 lies under slot 1";
        EXPECT_EQ(object(cardName(third) + " stroke")->alpha, 0.f);
        EXPECT_NEAR(object(cardName(t.waste[1]))->x, g.geometry().wasteX, kTol);
        EXPECT_NEAR(object(cardName(t.waste[3]))->x, g.geometry().wasteX + W * 0.8f * g.geometry().dir, kTol);
    }
}

TEST_F(TableLayout, StockBackImageSlidesOntoTheWasteAndBack) {
    // Three cards a touch empties the stock without a remainder: seven touches take 24 down to 3,
    // and the eighth takes the last three.
    preferences::set("cardsToDraw", 3);
    Game& g = openTable();
    advance(300);
    const auto& t = g.model().table;
    while (t.stock.size() > 3) g.stockPileTouch();
    advance(300);
    EXPECT_EQ(object("stockCard")->alpha, 1.f);

    g.stockPileTouch();  // the last three cards
    // The model changes at once, while the back image still has its slide ahead. That is why the
    // stock is checked before advancing and the image after.
    ASSERT_TRUE(t.stock.empty());
    advance(100);
    // Multiplying by dir makes larger mean nearer the waste on either side, so the two comparisons
    // hold for both layouts.
    EXPECT_GT(object("stockCard")->x * g.geometry().dir, g.geometry().stockX * g.geometry().dir);
    EXPECT_LT(object("stockCard")->x * g.geometry().dir, g.geometry().wasteX * g.geometry().dir);
    EXPECT_GT(object("stockCard")->alpha, 0.f);
    EXPECT_LT(object("stockCard")->alpha, 1.f);
    advance(200);
    EXPECT_NEAR(object("stockCard")->x, g.geometry().wasteX, kTol);
    EXPECT_EQ(object("stockCard")->alpha, 0.f);

    g.stockPileTouch();  // the recycle
    ASSERT_EQ(t.stock.size(), 24u);
    advance(300);
    EXPECT_NEAR(object("stockCard")->x, g.geometry().stockX, kTol);
    EXPECT_EQ(object("stockCard")->alpha, 1.f);
    EXPECT_EQ(group("tableGroup").children().back(), object("stockCard")) << "the back image covers the recycled cards";
    for (int id : t.stock) EXPECT_EQ(object(cardName(id) + " rank")->alpha, 0.f);
}

TEST_F(TableLayout, UncoveredCardTurnsFaceUpAndAnUndoTurnsItBack) {
    // The nine of diamonds may go on the ten of spades in column 2, and moving it uncovers the
    // face-down four of clubs in column 6.
    const int hidden = clubs(4), nine = diamonds(9);
    Game& g = table({.columns = {{2, {{spades(10)}}}, {6, {{hidden, false}, {nine}}}}});
    const int themeNo = md().currentTheme;
    const eng::Color back = theme::colorOf(themeNo, "cardBack"), front = theme::colorOf(themeNo, "cardFront");
    const auto& img = *object(cardName(hidden));
    // The card must start in the back colour, or the later check that it has left that colour
    // would prove nothing.
    ASSERT_TRUE(sameColor(img.fill, back));

    g.applyMove({nine}, Pile::Column, 2, MoveKind::Move);
    advance(100);
    // At 100 ms the fill must match neither end colour, which tells a running fade from an instant
    // switch and from one that has not begun.
    EXPECT_FALSE(sameColor(img.fill, back)) << "the colour fades over 200 ms";
    EXPECT_FALSE(sameColor(img.fill, front));
    advance(200);
    EXPECT_TRUE(sameColor(img.fill, front));
    EXPECT_EQ(g.model().table.card(hidden).columnDisplay, sol::FaceLayout::Center);
    EXPECT_EQ(object(cardName(hidden) + " rank")->alpha, 1.f);

    g.undoMove();
    advance(300);
    EXPECT_TRUE(sameColor(img.fill, back));
    EXPECT_EQ(g.model().table.card(hidden).columnDisplay, sol::FaceLayout::Hide);
    EXPECT_EQ(object(cardName(hidden) + " rank")->alpha, 0.f);
    // The undo has to turn the lower card down and lay the nine with the matching step: half of F
    // above a face-down card, where a face-up one would give a full F.
    EXPECT_NEAR(object(cardName(nine))->y, img.y + g.geometry().fanOffset * 0.5f, kTol) << "back on the face-down card";
}
