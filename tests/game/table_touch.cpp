// Touches on the table through the engine's dispatch: drops by overlap, the "top" preview,
// illegal drops gliding back, tap-to-move, drag versus tap, releases outside the card,
// untouchable objects and the HUD button's press look.
#include <stdexcept>

#include "app/md.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "tests/game/table_fixture.h"

using namespace sol;
using namespace tabletest;

namespace {

constexpr float kTol = 0.01f;

struct Where {
    Pile pile;
    int id;
};

Where whereIs(const Game& g, int cardId) {
    const Card& c = g.model().table.card(cardId);
    return {c.pile, pileId(c)};
}

}  // namespace

class TableTouch : public TableTest {
protected:
    float colX(const Game& g, int col) const { return g.geometry().columnXOf(col); }
    float foundX(const Game& g, int f) const { return g.geometry().foundationXOf(f); }
    // A solved table opened (auto-complete offered: one move every 100 ms, 20 for the default).
    Game& solvedTable(const flow::Layout& l = flow::solvedLayout()) {
        flow::writeLayout(l);
        Game& g = openTable();
        advance(700);
        return g;
    }
    // The hint button pressed in "highlight" mode: the hint is shown and remembered, not played.
    const Hint& hintShown(const Game& g) {
        preferences::set("hintAction", "highlight");
        EXPECT_TRUE(driver().tap("hintButton"));
        if (!g.lastHint()) throw std::runtime_error("the hint button gave no hint");
        return *g.lastHint();
    }
};

TEST_F(TableTouch, LoneAceOverAFoundationAndAColumnGoesToTheFoundation) {
    Game& g = table({.columns = {{4, {{clubs(1)}}}, {5, {{hearts(5)}}}}});
    // Mostly over column 5's card, its top edge just inside foundation 2's slot.
    dragCardTo(g, clubs(1), colX(g, 5), g.geometry().columnY - g.geometry().cardHeight * 0.3f);
    advance(300);
    EXPECT_EQ(g.model().table.foundation(2), std::vector<int>{clubs(1)});
    EXPECT_NEAR(object(cardName(clubs(1)))->x, foundX(g, 2), kTol);
    EXPECT_NEAR(object(cardName(clubs(1)))->y, g.geometry().topRowY, kTol);
}

TEST_F(TableTouch, RunOverAFoundationIsMeasuredAgainstTheColumns) {
    // Two of hearts with the Ace of spades on it; the two alone would fit foundation 1.
    Game& g = table({.columns = {{3, {{hearts(2)}, {spades(1)}}}, {4, {{spades(3)}}}},
                     .foundations = {{1, {hearts(1)}}}});
    dragCardTo(g, hearts(2), foundX(g, 1), g.geometry().topRowY + g.geometry().cardHeight * 0.3f);
    advance(300);
    EXPECT_EQ(g.model().table.foundation(1), std::vector<int>{hearts(1)});
    EXPECT_EQ(g.model().table.column(4), (std::vector<int>{spades(3), hearts(2), spades(1)}));
}

TEST_F(TableTouch, EqualOverlapOfTwoColumnsPicksTheLowerNumber) {
    for (const char* position : {"left", "right"}) {
        SCOPED_TRACE(position);
        restartApp();
        preferences::set("gamePosition", position);
        Game& g = table({.columns = {{2, {{clubs(10)}}}, {3, {{spades(10)}}}, {6, {{diamonds(9)}}}}});
        const int nine = diamonds(9);
        // Held by its centre with its centre exactly between the two columns.
        const auto& img = *object(cardName(nine));
        float x0, y0, x1, y1;
        toContent(g, img.x, img.y, x0, y0);
        toContent(g, (colX(g, 2) + colX(g, 3)) * 0.5f, g.geometry().columnY, x1, y1);
        touch(eng::TouchPhase::Began, x0, y0, 2);
        touch(eng::TouchPhase::Moved, x1, y1, 2);
        const float a2 = getOverlapArea(*object(cardName(clubs(10))), img);
        const float a3 = getOverlapArea(*object(cardName(spades(10))), img);
        ASSERT_GT(a2, 0.f);
        ASSERT_EQ(a2, a3) << "the card must lie exactly between the columns";
        // The target shows its preview, and the drop lands there.
        EXPECT_EQ(g.model().table.card(clubs(10)).columnDisplay, sol::FaceLayout::Top);
        EXPECT_EQ(g.model().table.card(spades(10)).columnDisplay, sol::FaceLayout::Center);
        touch(eng::TouchPhase::Ended, x1, y1, 2);
        EXPECT_EQ(whereIs(g, nine).pile, Pile::Column);
        EXPECT_EQ(whereIs(g, nine).id, 2);
    }
}

TEST_F(TableTouch, RunOverItsOwnFaceDownCardShowsNothingAndNeverTargetsIt) {
    const int hidden = clubs(4), eight = spades(8), seven = hearts(7);
    Game& g = table({.columns = {{2, {{clubs(13)}}}, {5, {{hidden, false}, {eight}, {seven}}}}});
    float x0, y0;
    grabPoint(g, eight, x0, y0);
    touch(eng::TouchPhase::Began, x0, y0, 7);
    // Hover a little below its place, over the face-down card, then half-way to column 2.
    const float dx = colX(g, 2) - colX(g, 5);
    for (float f : {0.f, 0.1f, 0.3f, 0.45f}) {
        touch(eng::TouchPhase::Moved, x0 + dx * f, y0 + 4, 7);
        advance(50);
        EXPECT_EQ(g.model().table.card(hidden).columnDisplay, sol::FaceLayout::Hide);
        EXPECT_EQ(object(cardName(hidden) + " rank")->alpha, 0.f) << "the face-down card's face stays hidden";
        EXPECT_NE(g.model().table.card(hidden).columnDisplay, sol::FaceLayout::Top) << "no preview on the own column";
    }
    touch(eng::TouchPhase::Moved, x0, y0 + 4, 7);  // back over its own column
    touch(eng::TouchPhase::Ended, x0, y0 + 4, 7);
    advance(300);
    EXPECT_EQ(g.model().table.column(5), (std::vector<int>{hidden, eight, seven}));
    EXPECT_TRUE(history().history.empty());
    expectHome(g, eight);
    expectHome(g, seven);
}

TEST_F(TableTouch, WholeKingColumnDroppedOnItsOwnSlotRecordsNoMove) {
    Game& g = table({.columns = {{1, {{spades(13)}, {hearts(12)}}}}});
    float x, y;
    grabPoint(g, spades(13), x, y);
    driver().dragFromTo(x, y, x + 3, y + 6);
    advance(300);
    EXPECT_EQ(g.model().table.column(1), (std::vector<int>{spades(13), hearts(12)}));
    EXPECT_TRUE(history().history.empty());
    EXPECT_EQ(g.model().moveCount, 0);
    expectHome(g, spades(13));
    expectHome(g, hearts(12));
}

TEST_F(TableTouch, RedNineLandsOnBlackTenAndGlidesBackFromRedTen) {
    struct Case {
        int targetColumn;
        bool lands;
    } cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetColumn);
        restartApp();
        const int nine = diamonds(9);
        const int ten = c.targetColumn == 2 ? spades(10) : hearts(10);
        Game& g = table({.columns = {{2, {{spades(10)}}}, {3, {{hearts(10)}}}, {6, {{clubs(5), false}, {nine}}}}});
        const auto& tenImg = *object(cardName(ten));
        // Hold it over the ten first: the ten shows its covered layout.
        const auto& img = *object(cardName(nine));
        float x0, y0, x1, y1;
        toContent(g, img.x, img.y, x0, y0);
        toContent(g, tenImg.x, tenImg.y + g.geometry().fanOffset, x1, y1);
        touch(eng::TouchPhase::Began, x0, y0, 3);
        touch(eng::TouchPhase::Moved, x1, y1, 3);
        advance(300);
        EXPECT_EQ(g.model().table.card(ten).columnDisplay, sol::FaceLayout::Top) << "the preview";
        EXPECT_NEAR(object(cardName(ten) + " rank")->y, tenImg.y - g.geometry().cardHeight * 0.3f, kTol);
        touch(eng::TouchPhase::Ended, x1, y1, 3);
        advance(300);
        EXPECT_EQ(whereIs(g, nine).pile, Pile::Column);
        EXPECT_EQ(whereIs(g, nine).id, c.lands ? c.targetColumn : 6);
        EXPECT_EQ(g.model().table.card(ten).columnDisplay, c.lands ? sol::FaceLayout::Top : sol::FaceLayout::Center);
        EXPECT_NEAR(object(cardName(ten) + " rank")->y, tenImg.y - g.geometry().cardHeight * (c.lands ? 0.3f : 0.15f), kTol);
        EXPECT_EQ(history().history.size(), c.lands ? 1u : 0u);
        expectHome(g, nine);
        expectHome(g, ten);
        EXPECT_EQ(g.model().table.card(clubs(5)).revealed, c.lands) << "a landing uncovers the card beneath";
    }
}

TEST_F(TableTouch, TapSendsTheCardToItsFirstPlace) {
    struct Case {
        const char* what;
        bool tapToMove;
        Layout layout;
        int tapped;
        Where expected;
    } cases[] = {
        {"Ace from the waste, foundation 1 empty", true, {.waste = {clubs(7), hearts(1)}}, hearts(1), {Pile::Foundation, 1}},
        {"Ace from the waste, foundation 1 taken",
         true,
         {.foundations = {{1, {clubs(1)}}}, .waste = {hearts(1)}},
         hearts(1),
         {Pile::Foundation, 2}},
        {"King run to the lowest empty column but its own",
         true,
         {.columns = {{1, {{clubs(9)}}}, {3, {{spades(13)}, {hearts(12)}}}}},
         spades(13),
         {Pile::Column, 2}},
        {"a foundation card to a column", true,
         {.columns = {{6, {{spades(3)}}}}, .foundations = {{4, {hearts(1), hearts(2)}}}}, hearts(2), {Pile::Column, 6}},
        {"tap-to-move off", false, {.waste = {hearts(1)}}, hearts(1), {Pile::Waste, 0}},
        {"nowhere to go", true, {.columns = {{2, {{clubs(9)}}}}}, clubs(9), {Pile::Column, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartApp();
        preferences::set("enableTapToMove", c.tapToMove);
        Game& g = table(c.layout);
        tapCard(g, c.tapped);
        advance(300);
        const Where w = whereIs(g, c.tapped);
        EXPECT_EQ(w.pile, c.expected.pile);
        EXPECT_EQ(w.id, c.expected.id);
        expectHome(g, c.tapped);
    }
}

// A mouse's double-click taps a card as tap-to-move does, with tap-to-move on or off. Its second
// click, after a first that moved the card, is not a tap on the card uncovered beneath.
TEST_F(TableTouch, ADoubleClickTapsACardEvenWithTapToMoveOff) {
    struct Case {
        const char* what;
        bool tapToMove;
        std::vector<int> clicks;  // the click count of each click, at one place
        std::vector<int> home;    // foundation 1 afterwards
    } cases[] = {
        {"off: one click", false, {1}, {}},
        {"off: a double-click", false, {1, 2}, {clubs(1)}},
        {"off: two double-clicks", false, {1, 2, 3, 4}, {clubs(1), clubs(2)}},
        {"on: a double-click moves one card", true, {1, 2}, {clubs(1)}},
        {"on: two single clicks", true, {1, 1}, {clubs(1), clubs(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restartApp();
        preferences::set("enableTapToMove", c.tapToMove);
        Game& g = table({.columns = {{1, {{hearts(3), false}, {clubs(2), false}, {clubs(1)}}}}});  // the 2 turns up
        float x, y;
        grabPoint(g, clubs(1), x, y);  // on the 2 of clubs once the Ace has gone
        for (int taps : c.clicks) {
            eng::TouchEvent t;
            t.x = x;
            t.y = y;
            t.tapCount = taps;
            engine().dispatchTouch(t);
            t.phase = eng::TouchPhase::Ended;
            engine().dispatchTouch(t);
            advance(300);
        }
        EXPECT_EQ(g.model().table.foundation(1), c.home);
        expectHome(g, clubs(2));
    }
}

// The desktop's pointing hand follows the engine's answer: over the buttons and cards, not over
// the open table nor a face-down column card (which takes no touch), and under the new game
// dialog only over the dialog's own buttons.
TEST_F(TableTouch, ThePointerHandShowsWhereATouchWouldBeTaken) {
    Game& g = table({.columns = {{3, {{clubs(9)}}}, {5, {{hearts(4), false}, {spades(13)}}}}});
    auto centre = [&](const std::string& name) {
        const eng::Bounds b = object(name)->contentBounds();
        return std::pair{(b.xMin + b.xMax) * 0.5f, (b.yMin + b.yMax) * 0.5f};
    };
    auto handAt = [&](const std::string& name) {
        const auto [x, y] = centre(name);
        return engine().touchableAt(x, y);
    };
    EXPECT_TRUE(handAt("newButton"));
    EXPECT_TRUE(handAt("settingsButton"));
    EXPECT_TRUE(handAt(card(clubs(9))));
    EXPECT_TRUE(handAt("stock")) << "a card of the stock takes it";
    float x, y;
    toContent(g, g.geometry().columnXOf(6), g.geometry().columnY + g.geometry().cardHeight * 2, x, y);
    EXPECT_FALSE(engine().touchableAt(x, y)) << "the open table";
    EXPECT_FALSE(handAt("autoCompleteButton")) << "hidden until offered";
    const eng::Bounds down = object(card(hearts(4)))->contentBounds();
    const float downX = (down.xMin + down.xMax) * 0.5f, downY = down.yMin + 2;  // its strip above the King
    EXPECT_FALSE(engine().touchableAt(downX, downY)) << "a face-down column card";
    EXPECT_TRUE(handAt(card(spades(13))));
    ASSERT_TRUE(driver().tap(card(spades(13))));  // to an empty column: the card beneath turns up
    advance(400);
    ASSERT_TRUE(g.model().table.card(hearts(4)).revealed);
    EXPECT_TRUE(engine().touchableAt(downX, downY)) << "face up, it takes touches";

    ASSERT_TRUE(driver().tap("newButton"));
    advance(400);
    ASSERT_EQ(engine().scenes().overlayName(), "newGame");
    EXPECT_FALSE(handAt("newButton")) << "under the dialog";
    EXPECT_TRUE(handAt("newGameButton"));
    EXPECT_TRUE(handAt("cancelButton"));
}

TEST_F(TableTouch, TapFollowsTheLastHintsColumnOnlyUntilTheNextMove) {
    // The waste's 6 of hearts fits foundation 1 and the 7 of clubs in column 2; the hint names
    // the column, where a tap of its own would send the card home.
    const int six = hearts(6);
    Game& g = table({.columns = {{1, {{spades(13)}}}, {2, {{clubs(7)}}}},
                     .foundations = {{1, {hearts(1), hearts(2), hearts(3), hearts(4), hearts(5)}}},
                     .waste = {six}});
    const Hint& hint = hintShown(g);
    ASSERT_EQ(hint.toPile, Pile::Column);
    ASSERT_EQ(hint.toPileId, 2);
    ASSERT_TRUE(driver().tap(card(six)));
    advance(300);
    EXPECT_EQ(whereIs(g, six).pile, Pile::Column);
    EXPECT_EQ(whereIs(g, six).id, 2);
    EXPECT_FALSE(g.lastHint()) << "the move emptied the hint";
    ASSERT_TRUE(driver().tap("undoButton"));
    advance(300);
    ASSERT_EQ(whereIs(g, six).pile, Pile::Waste);
    ASSERT_TRUE(driver().tap(card(six)));
    advance(300);
    EXPECT_EQ(whereIs(g, six).pile, Pile::Foundation) << "without the hint the first place wins";
    EXPECT_EQ(whereIs(g, six).id, 1);
}

TEST_F(TableTouch, HintNamingAColumnThatNoLongerTakesTheCardIsNotFollowed) {
    // A hint must never make an illegal move. One naming a column that no longer takes its card
    // cannot come about in play: every change of the table is a move, and every move empties
    // the hint. The nearest play reaches is a run's hint, whose column takes the run's landing
    // card but not the run's top card, which the finger taps alone.
    const int seven = hearts(7);
    Game& g = table({.columns = {{1, {{diamonds(4), false}, {hearts(9)}, {clubs(8)}, {seven}}}, {2, {{spades(10)}}}}});
    const Hint& hint = hintShown(g);
    ASSERT_EQ(hint.cards.front(), seven);
    ASSERT_EQ(hint.toPile, Pile::Column);
    ASSERT_EQ(hint.toPileId, 2);
    tapCard(g, seven);
    advance(300);
    EXPECT_EQ(whereIs(g, seven).id, 1);
    EXPECT_EQ(g.model().table.column(2), std::vector<int>{spades(10)});
    EXPECT_TRUE(history().history.empty());
    expectHome(g, seven);
}

TEST_F(TableTouch, AOnePixelMoveIsADragNotATap) {
    // As a tap the nine would go to column 2; dragged one pixel it stays where it is.
    Game& g = table({.columns = {{2, {{spades(10)}}}, {6, {{diamonds(9)}}}}});
    ASSERT_TRUE(driver().dragBy(card(diamonds(9)), 1, 0, 1));
    advance(300);
    EXPECT_EQ(whereIs(g, diamonds(9)).id, 6);
    EXPECT_TRUE(history().history.empty());
    expectHome(g, diamonds(9));
}

TEST_F(TableTouch, ReleaseOutsideTheCardJudgesNothingAndSendsItHome) {
    Game& g = table({.columns = {{2, {{spades(10)}}}, {6, {{diamonds(9)}}}}});
    const auto& img = *object(cardName(diamonds(9)));
    float x0, y0, x1, y1, tx, ty;
    toContent(g, img.x, img.y, x0, y0);
    toContent(g, img.x, img.y + 100, x1, y1);
    toContent(g, colX(g, 2), g.geometry().columnY + g.geometry().fanOffset, tx, ty);  // a legal place, but not under the card
    touch(eng::TouchPhase::Began, x0, y0, 4);
    touch(eng::TouchPhase::Moved, x1, y1, 4);
    touch(eng::TouchPhase::Ended, tx, ty, 4);
    advance(300);
    EXPECT_EQ(whereIs(g, diamonds(9)).id, 6);
    EXPECT_TRUE(history().history.empty());
    expectHome(g, diamonds(9));
    EXPECT_TRUE(g.draggedCards().empty());
}

TEST_F(TableTouch, UntouchableObjectsSwallowTouches) {
    // Auto-complete turns the cards, the stock and the buttons off while it plays. A solved
    // table has no card in the stock, so the empty stock's slot stands in for the stock's cards:
    // a tap there would recycle the waste.
    flow::Layout l = flow::solvedLayout();
    l.columns[0].pop_back();
    l.waste = {clubs(9)};
    Game& g = solvedTable(l);
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    const auto columns = g.model().table.columns;
    // Kings at the foot of their columns: tap-to-move or a drop would send either run to the
    // empty column 5.
    tapCard(g, hearts(13));
    dragCardTo(g, spades(13), colX(g, 5), g.geometry().columnY);
    ASSERT_TRUE(driver().tap("stock"));
    ASSERT_TRUE(driver().tap("newButton"));
    EXPECT_EQ(g.model().table.columns, columns);
    EXPECT_TRUE(g.model().table.stock.empty());
    EXPECT_EQ(g.model().table.waste, std::vector<int>{clubs(9)});
    EXPECT_TRUE(history().history.empty()) << "auto-complete has not played yet, and nothing else has";
    EXPECT_EQ(engine().scenes().overlayName(), "");
    expectHome(g, hearts(13));
    expectHome(g, spades(13));
}

TEST_F(TableTouch, DragCutShortByAutoCompleteLetsLaterTouchesIn) {
    Game& g = solvedTable();
    const int king = spades(13);  // the foot of column 4: its run stays there for most of the play
    float x, y;
    grabPoint(g, king, x, y);
    touch(eng::TouchPhase::Began, x, y, 50);
    touch(eng::TouchPhase::Moved, x, y + 30, 50);
    // Another finger starts auto-complete, which turns every card off while the first finger
    // still holds the run.
    ASSERT_TRUE(driver().tap("autoCompleteButton"));
    ASSERT_FALSE(g.touchable(card(king)));
    touch(eng::TouchPhase::Ended, x, y + 30, 50);
    expectHome(g, king);
    advance(2500);  // every card home, the table given back
    ASSERT_TRUE(g.touchable(card(king)));
    ASSERT_EQ(whereIs(g, king).pile, Pile::Foundation);
    advance(4000);  // the win's celebration plays out and the cards glide home
    ASSERT_TRUE(driver().tap("winCloseButton"));  // the result panel goes
    advance(400);
    tapCard(g, king);
    advance(300);
    EXPECT_EQ(whereIs(g, king).pile, Pile::Column) << "the next touch is taken";
    EXPECT_EQ(whereIs(g, king).id, 1);
}

TEST_F(TableTouch, CardCoveredDuringTheDragLandsNowhere) {
    // The waste's 7 of hearts is held; meanwhile the stock is turned (as another finger's
    // held redo would do it), so the 7 is no longer the waste's top card and may not move.
    const int seven = hearts(7);
    Game& g = table({.columns = {{4, {{clubs(8)}}}}, .waste = {seven}});
    float x, y;
    grabPoint(g, seven, x, y);
    touch(eng::TouchPhase::Began, x, y, 6);
    g.stockPileTouch();
    ASSERT_NE(g.model().table.waste.back(), seven);
    const float dx = colX(g, 4) - object(cardName(seven))->x, dy = g.geometry().columnY + g.geometry().fanOffset - g.geometry().topRowY;
    touch(eng::TouchPhase::Moved, x + dx, y + dy, 6);
    touch(eng::TouchPhase::Ended, x + dx, y + dy, 6);
    advance(300);
    EXPECT_EQ(g.model().table.column(4), std::vector<int>{clubs(8)});
    EXPECT_EQ(whereIs(g, seven).pile, Pile::Waste);
    EXPECT_EQ(history().history.size(), 1u) << "only the turn of the stock";
    expectHome(g, seven);
}

TEST_F(TableTouch, EmptyStockTapRecyclesOnlyInsideTheSlot) {
    preferences::set("cardsToDraw", 3);
    Game& g = table({});
    while (!g.model().table.stock.empty()) g.stockPileTouch();
    advance(300);
    const auto wasteSize = g.model().table.waste.size();
    ASSERT_TRUE(driver().press("stock"));
    advance(100);
    EXPECT_NEAR(object("stock")->xScale, 0.95f, kTol) << "the pressed slot shrinks";
    // Released far away: nothing.
    touch(eng::TouchPhase::Ended, md().cwc, 300, driver().lastTouchId());
    advance(100);
    EXPECT_NEAR(object("stock")->xScale, 1.f, kTol);
    EXPECT_EQ(g.model().table.waste.size(), wasteSize);
    ASSERT_TRUE(driver().tap("stock"));
    EXPECT_TRUE(g.model().table.waste.empty()) << "a tap inside recycles";
    EXPECT_EQ(g.model().table.stock.size(), wasteSize);
}

TEST_F(TableTouch, ThemeButtonSlidOffRestoresItsLookAndOpensNothing) {
    int opened = 0;
    engine().scenes().registerScene("themeSelector", [&opened] {
        ++opened;
        return std::make_unique<eng::Scene>();
    });
    openTable();
    advance(300);
    const eng::Color ui = theme::colorOf(md().currentTheme, "ui");
    const eng::Color pressed = theme::colorOf(md().currentTheme, "uiContrast");
    ASSERT_NE(ui, pressed);

    ASSERT_TRUE(driver().press("themeButton"));
    advance(400);
    EXPECT_EQ(object("themeButton")->fill, pressed);
    EXPECT_NEAR(object("themeButton icon")->alpha, 1.f, kTol);
    touch(eng::TouchPhase::Moved, md().cwc, 300, driver().lastTouchId());
    touch(eng::TouchPhase::Ended, md().cwc, 300, driver().lastTouchId());
    advance(400);
    EXPECT_EQ(object("themeButton")->fill, ui);
    EXPECT_NEAR(object("themeButton icon")->alpha, 0.f, kTol);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(engine().scenes().overlayName(), "");

    // Released on the button, the same press opens the selector.
    ASSERT_TRUE(driver().tap("themeButton"));
    advance(400);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(engine().scenes().overlayName(), "themeSelector");
}

// A tap that finds no move, or a drop a pile refuses, shakes the card briefly where it rests
// (about 150 ms), instead of nothing; then it lies exactly at home again.
TEST_F(TableTouch, ARefusedTapOrDropShakesTheCard) {
    Game& g = table({.columns = {{3, {{clubs(9)}}}, {5, {{hearts(4)}}}}});
    const float home = object(card(clubs(9)))->x;
    // The largest sideways step from home within ms, frame by frame.
    auto widest = [&](double ms) {
        float most = 0;
        for (double t = 0; t < ms; t += 1000.0 / 60) {
            advance(1000.0 / 60);
            most = std::max(most, std::abs(object(card(clubs(9)))->x - home));
        }
        return most;
    };
    tapCard(g, clubs(9));  // no foundation and no column takes a 9 here
    EXPECT_GT(widest(160), 1.f) << "the tap shakes it";
    advance(300);
    EXPECT_EQ(object(card(clubs(9)))->x, home);
    EXPECT_EQ(object(card(clubs(9)) + " rank")->x, home) << "its face with it";

    dragCardTo(g, clubs(9), g.geometry().columnXOf(5), g.geometry().columnY + 10);  // a 9 on a 4
    EXPECT_EQ(whereIs(g, clubs(9)).pile, Pile::Column);
    EXPECT_EQ(whereIs(g, clubs(9)).id, 3) << "refused";
    EXPECT_GT(widest(420), 1.f) << "home, then it shakes";
    advance(300);
    EXPECT_EQ(object(card(clubs(9)))->x, home);
}
