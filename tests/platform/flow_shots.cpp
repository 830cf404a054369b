// The game flow drawn offscreen with the shipped images and fonts: the new game dialog over
// the table, an advert over the table and the new deal after it, a timed game with its clock,
// and the Auto-Complete button offered. Each render is checked by a few pixels (and kept in
// $SHOTS_DIR when set, for a look).
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "tests/game/flow_table.h"
#include "tests/platform/shotFixture.h"

using namespace sol;

namespace {

constexpr int kW = 540, kH = 960;

class FlowShots : public testsupport::ShotTest {
protected:
    void SetUp() override { start(kW, kH); }
    Game& open() { return openTable(); }
};

TEST_F(FlowShots, DialogOverTheTable) {
    open();
    engine_->advance(500);
    eng::Driver d(*engine_);
    ASSERT_TRUE(d.tap("newButton"));
    engine_->advance(500);
    render("flow_dialog");
    // The panel's fill, between the message and the buttons, is the theme's bg.
    auto panel = engine_->scenes().overlay()->view().findByName("newGamePanel");
    ASSERT_TRUE(panel);
    const auto b = panel->contentBounds();
    EXPECT_TRUE(near(at(b.xMin + 6, (b.yMin + b.yMax) / 2), theme::colorOf(md().currentTheme, "bg")));
}

TEST_F(FlowShots, AnAdvertOverTheTableThenTheNewDeal) {
    open();
    engine_->dispatchSystem(eng::SystemEvent::Start);
    engine_->advance(2500);  // the first advert loads
    ASSERT_TRUE(md().adPlayable);
    eng::Driver d(*engine_);
    ASSERT_TRUE(d.tap("newButton"));
    engine_->advance(300);
    ASSERT_TRUE(d.tap("newGameButton"));
    engine_->advance(600);
    ASSERT_TRUE(d.find("advert"));
    render("flow_advert");
    // The whole screen is the advert's: its dark backdrop at the top corner, the picture's
    // felt green in the middle, where the table's columns lie beneath.
    const auto screenTop = -md().bleedHeightHalf;
    EXPECT_TRUE(near(at(2, screenTop + 2), *eng::parseColor("#0e1014")));
    const SDL_Color felt = at(md().cwc, md().chc + 60);
    EXPECT_GT(felt.g, felt.r + 20);
    EXPECT_GT(felt.g, felt.b + 10);

    engine_->advance(1500);  // the close button answers
    ASSERT_TRUE(d.tap("advertClose"));
    engine_->advance(500);
    ASSERT_FALSE(d.find("advert"));
    render("flow_afterAdvert");
    EXPECT_TRUE(near(at(2, screenTop + 2), theme::colorOf(md().currentTheme, "bg")));
    auto card = d.find("card 1");
    ASSERT_TRUE(card) << "the new deal lies beneath";
    const auto b = card->contentBounds();
    EXPECT_FALSE(near(at((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2), theme::colorOf(md().currentTheme, "bg")));
}

// A confirmed new game deals new card objects: on a dark theme not one frame may show them in
// the plain white they are made with before the theme colours them.
TEST_F(FlowShots, ANewDealIsNeverDrawnWhite) {
    md().currentTheme = md().prevTheme = 2;  // dark: cardBack #313133, cardFront #545455
    Game& g = open();
    eng::Driver d(*engine_);
    ASSERT_TRUE(d.tap("newButton"));
    engine_->advance(500);
    ASSERT_TRUE(d.tap("newGameButton"));
    // Columns 1 and 7 lie beside the dialog's panel; look at the side of their first card,
    // away from the rank and the suit, in every frame until the deal has been laid out.
    const auto& geo = g.geometry();
    int whiteFrames = 0, dealtFrames = 0;
    const eng::ObjPtr oldCard = object(cardName(g.model().table.column(1).front()));
    for (int frame = 0; frame < 60; ++frame) {
        engine_->advance(1000.0 / 60);
        off->render(*engine_);
        if (object(cardName(g.model().table.column(1).front())) != oldCard) ++dealtFrames;
        bool white = false;
        for (int col : {1, 7}) {
            float cx, cy;
            object("tableArea")->localToContent(geo.columnXOf(col) - geo.cardWidth * 0.4f,
                                                geo.columnY + geo.cardHeight * 0.05f, cx, cy);
            const SDL_Color c = at(cx, cy);
            white = white || (c.r > 230 && c.g > 230 && c.b > 230);
        }
        if (white && whiteFrames++ == 0) render("flow_white_deal");
    }
    EXPECT_GT(dealtFrames, 0) << "the new game was not dealt";
    EXPECT_EQ(whiteFrames, 0) << "a dealt card was drawn white";
}

TEST_F(FlowShots, TimedGameShowsItsClock) {
    preferences::set("scoreMode", "standard_timed");
    open();
    engine_->advance(75000);
    ASSERT_EQ(object("timeText")->text, "1m 16s");  // one second passed while the table appeared
    render("flow_timed");
    EXPECT_FLOAT_EQ(object("timeText")->alpha, 1);
}

TEST_F(FlowShots, AutoCompleteOffered) {
    flow::writeLayout(flow::solvedLayout());
    open();
    engine_->advance(500);
    render("flow_autocomplete");
    ASSERT_FLOAT_EQ(object("autoCompleteButton")->alpha, 1);
    // The button's outline is drawn in the ui colour somewhere along its left edge.
    const auto b = object("autoCompleteButton")->contentBounds();
    bool outline = false;
    for (float x = b.xMin; x < b.xMin + 4 && !outline; x += 0.25f)
        outline = near(at(x, (b.yMin + b.yMax) / 2), theme::colorOf(md().currentTheme, "ui"), 40);
    EXPECT_TRUE(outline);
}

}  // namespace
