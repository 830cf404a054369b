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

constexpr float kTol = 0.01f;

float alphaOf(const eng::ObjPtr& o) { return o->alpha; }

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
        setScreen(c.pw, c.ph);
        Game& g = openTable();
        ASSERT_FLOAT_EQ(md().sizingRatio, c.S);
        EXPECT_NEAR(g.tableArea->width, c.areaW, kTol);
        EXPECT_NEAR(g.tableArea->height, c.areaH, kTol);
        EXPECT_NEAR(g.cardWidth, c.W, kTol);
        EXPECT_NEAR(g.cardHeight, c.H, kTol);
        EXPECT_NEAR(g.fanOffset, c.F, kTol);
        EXPECT_NEAR(g.slotWidth, c.slot, kTol);
        // The area's top edge, and the two rows measured from it.
        const float top = md().statusBarHeight - md().bleedHeightHalf + md().ach * 0.08f;
        EXPECT_NEAR(g.tableArea->y - g.tableArea->height * 0.5f, top, kTol);
        EXPECT_NEAR(g.topRowY, top + c.H * 0.5f, kTol);
        EXPECT_NEAR(g.columnY, top + c.H * 1.75f, kTol);
        EXPECT_NEAR(g.tableShiftY, c.areaH * 0.05f, kTol);
        EXPECT_NEAR(g.tableGroup->y, g.tableShiftY, kTol);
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
        restartApp();
        preferences::set("gamePosition", c.position);
        Game& g = openTable();
        eng::Driver& d = driver();
        EXPECT_NEAR(d.find("column 1")->x, c.column1X, kTol);
        EXPECT_NEAR(d.find("column 7")->x, c.column7X, kTol);
        for (int i = 1; i <= 7; ++i)
            EXPECT_NEAR(d.find("column " + std::to_string(i))->x, c.column1X + (c.column7X - c.column1X) * (i - 1) / 6.f,
                        kTol);
        // The stock and the waste above columns 1 and 2, foundation i above column i + 3.
        EXPECT_FLOAT_EQ(d.find("stock")->x, d.find("column 1")->x);
        EXPECT_FLOAT_EQ(d.find("waste")->x, d.find("column 2")->x);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_FLOAT_EQ(d.find("foundation " + std::to_string(i))->x, d.find("column " + std::to_string(i + 3))->x);
            EXPECT_FLOAT_EQ(d.find("foundation " + std::to_string(i))->y, g.topRowY);
        }
        EXPECT_FLOAT_EQ(d.find("stockCard")->width, g.cardWidth + 1);
        EXPECT_FLOAT_EQ(d.find("stockIcon")->width, g.cardWidth * 0.6f);
        EXPECT_EQ(d.find("waste")->alpha, 0.f);
        EXPECT_FLOAT_EQ(g.dir, std::string(c.position) == "left" ? 1.f : -1.f);
    }
}

TEST_F(TableLayout, BottomRowWithAndWithoutTheHintButton) {
    struct Case {
        bool showHint;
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
        const float row = 0.9f * (md().ch + md().bleedHeightHalf);
        for (Button* b : {&g.newButton, &g.undoButton, &g.redoButton, &g.hintButton}) {
            EXPECT_FLOAT_EQ(b->image->y, row) << b->action;
            EXPECT_FLOAT_EQ(b->icon->x, b->image->x) << b->action << ": the disc stays on its button";
        }
        EXPECT_NEAR(g.newButton.image->x, md().cw * c.newX, kTol);
        EXPECT_NEAR(g.undoButton.image->x, md().cw * c.undoX, kTol);
        EXPECT_NEAR(g.redoButton.image->x, md().cw * c.redoX, kTol);
        EXPECT_EQ(g.hintButton.image->alpha, c.hintAlpha);
        EXPECT_EQ(g.undoButton.image->alpha, 0.5f) << "nothing to undo after a deal";
        EXPECT_EQ(g.redoButton.image->alpha, 0.5f);
        EXPECT_EQ(g.historyText->alpha, 0.f);

        // A touch where the hint button stands gives a hint only when it is shown.
        const int before = preferences::getInt("hintCount");
        driver().tapAt(md().cw * 0.85f, row);
        if (c.showHint) {
            EXPECT_EQ(preferences::getInt("hintCount"), before - 1) << "the shown hint button answers";
        } else {
            EXPECT_FALSE(g.lastHint.has_value());
            EXPECT_EQ(preferences::getInt("hintCount"), before);
            EXPECT_EQ(history().history.size(), 0u) << "only redo could stand there, and it has nothing";
        }
    }
}

TEST_F(TableLayout, DealLaysColumnsOnTheirSlotsThenFansThem) {
    Game& g = openTable();
    advance(300);
    // Deal again by hand so that the positions before the fanning can be seen.
    g.deleteDeckImages();
    g.model.table.fillStock();
    g.createDeckImages();
    g.distribute();
    const auto& t = g.model.table;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = t.column(i);
        ASSERT_EQ(col.size(), static_cast<std::size_t>(i));
        for (std::size_t k = 0; k < col.size(); ++k) {
            const auto& v = g.view(col[k]);
            EXPECT_FLOAT_EQ(v.cardImage->x, g.columnX[static_cast<std::size_t>(i - 1)]);
            EXPECT_FLOAT_EQ(v.cardImage->y, g.columnY + static_cast<float>(k)) << "column " << i << " card " << k;
            EXPECT_FLOAT_EQ(v.cardImageStroke->y, v.cardImage->y);
            EXPECT_EQ(t.card(col[k]).revealed, k + 1 == col.size());
        }
    }
    EXPECT_EQ(t.stock.size(), 24u);
    // The back image covers the stock.
    const auto& kids = g.tableGroup->children();
    EXPECT_EQ(kids.back(), g.stockCard);

    g.applyInitialCardTransition();
    advance(300);
    const float F = g.fanOffset;
    for (int i = 1; i <= 7; ++i) {
        const auto& col = t.column(i);
        for (std::size_t k = 1; k < col.size(); ++k) {
            const float step = g.view(col[k]).cardImage->y - g.view(col[k - 1]).cardImage->y;
            EXPECT_NEAR(step, t.card(col[k - 1]).revealed ? F : F * 0.5f, kTol) << "column " << i << " card " << k;
        }
        const Card& top = t.card(col.back());
        EXPECT_EQ(top.columnDisplay, sol::FaceLayout::Center);
        EXPECT_EQ(alphaOf(g.view(top.id).rankText), 1.f);
        if (col.size() > 1) {
            EXPECT_EQ(t.card(col.front()).columnDisplay, sol::FaceLayout::Hide);
            EXPECT_EQ(alphaOf(g.view(col.front()).rankText), 0.f) << "a face-down card shows no face";
        }
    }
    for (int id : t.stock) {
        EXPECT_FLOAT_EQ(g.view(id).cardImage->x, g.stockX);
        EXPECT_EQ(alphaOf(g.view(id).rankText), 0.f);
    }
    EXPECT_EQ(g.stockCard->alpha, 1.f);
}

TEST_F(TableLayout, WasteFanOpensAwayFromTheStock) {
    for (const char* position : {"left", "right"}) {
        SCOPED_TRACE(position);
        restartApp();
        preferences::set("gamePosition", position);
        preferences::set("cardsToDraw", 1);
        Game& g = openTable();
        advance(300);
        const auto& t = g.model.table;
        const float W = g.cardWidth;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver().tap(card(t.stock.back()))) << "a stock card takes the tap";
            advance(300);
        }
        ASSERT_EQ(t.waste.size(), 3u);
        const float expected[] = {g.wasteX, g.wasteX + W * 0.4f * g.dir, g.wasteX + W * 0.8f * g.dir};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(g.view(t.waste[k]).cardImage->x, expected[k], kTol) << "waste card " << k;
            EXPECT_EQ(g.view(t.waste[k]).cardImageStroke->alpha, 1.f);
            EXPECT_EQ(g.view(t.waste[k]).rankText->alpha, 1.f);
        }
        // The strip shows the rank on the side the next card leaves open.
        const auto& second = g.view(t.waste[1]);
        EXPECT_NEAR(second.rankText->x, second.cardImage->x - W * 0.25f * g.dir, kTol);
        EXPECT_FLOAT_EQ(second.rankText->xScale, 0.5f);

        const int third = t.waste[0];
        g.model.stockPileTouch();
        advance(100);
        const float midway = g.view(third).cardImageStroke->alpha;
        EXPECT_GT(midway, 0.f);
        EXPECT_LT(midway, 1.f) << "the outline fades";
        advance(200);
        EXPECT_NEAR(g.view(third).cardImage->x, g.wasteX, kTol) << "slot 0 lies under slot 1";
        EXPECT_EQ(g.view(third).cardImageStroke->alpha, 0.f);
        EXPECT_NEAR(g.view(t.waste[1]).cardImage->x, g.wasteX, kTol);
        EXPECT_NEAR(g.view(t.waste[3]).cardImage->x, g.wasteX + W * 0.8f * g.dir, kTol);
    }
}

TEST_F(TableLayout, StockBackImageSlidesOntoTheWasteAndBack) {
    preferences::set("cardsToDraw", 3);
    Game& g = openTable();
    advance(300);
    const auto& t = g.model.table;
    while (t.stock.size() > 3) g.model.stockPileTouch();
    advance(300);
    EXPECT_EQ(g.stockCard->alpha, 1.f);

    g.model.stockPileTouch();  // the last three cards
    ASSERT_TRUE(t.stock.empty());
    advance(100);
    EXPECT_GT(g.stockCard->x * g.dir, g.stockX * g.dir);
    EXPECT_LT(g.stockCard->x * g.dir, g.wasteX * g.dir);
    EXPECT_GT(g.stockCard->alpha, 0.f);
    EXPECT_LT(g.stockCard->alpha, 1.f);
    advance(200);
    EXPECT_NEAR(g.stockCard->x, g.wasteX, kTol);
    EXPECT_EQ(g.stockCard->alpha, 0.f);

    g.model.stockPileTouch();  // the recycle
    ASSERT_EQ(t.stock.size(), 24u);
    advance(300);
    EXPECT_NEAR(g.stockCard->x, g.stockX, kTol);
    EXPECT_EQ(g.stockCard->alpha, 1.f);
    EXPECT_EQ(g.tableGroup->children().back(), g.stockCard) << "the back image covers the recycled cards";
    for (int id : t.stock) EXPECT_EQ(g.view(id).rankText->alpha, 0.f);
}

TEST_F(TableLayout, UncoveredCardTurnsFaceUpAndAnUndoTurnsItBack) {
    Game& g = openTable();
    advance(300);
    const int hidden = clubs(4), nine = diamonds(9);
    arrange(g, {.columns = {{2, {{spades(10)}}}, {6, {{hidden, false}, {nine}}}}});
    const int themeNo = md().currentTheme;
    const eng::Color back = theme::colorOf(themeNo, "cardBack"), front = theme::colorOf(themeNo, "cardFront");
    const auto& img = *g.view(hidden).cardImage;
    ASSERT_TRUE(sameColor(img.fill, back));

    g.applyMove({nine}, Pile::Column, 2, MoveKind::Move);
    advance(100);
    EXPECT_FALSE(sameColor(img.fill, back)) << "the colour fades over 200 ms";
    EXPECT_FALSE(sameColor(img.fill, front));
    advance(200);
    EXPECT_TRUE(sameColor(img.fill, front));
    EXPECT_EQ(g.model.table.card(hidden).columnDisplay, sol::FaceLayout::Center);
    EXPECT_EQ(g.view(hidden).rankText->alpha, 1.f);

    g.undoMove();
    advance(300);
    EXPECT_TRUE(sameColor(img.fill, back));
    EXPECT_EQ(g.model.table.card(hidden).columnDisplay, sol::FaceLayout::Hide);
    EXPECT_EQ(g.view(hidden).rankText->alpha, 0.f);
    EXPECT_NEAR(g.view(nine).cardImage->y, img.y + g.fanOffset * 0.5f, kTol) << "back on the face-down card";
}
