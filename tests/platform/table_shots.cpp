// The table drawn offscreen with the shipped images and fonts, checked by a few pixels: the
// background in the bleed and between the piles is the theme's bg, an empty foundation shows
// its outline, the New button shows in the ui colour, and the stock's back image stands on the
// side the layout puts it. With SHOTS_DIR set, every render is also saved there as a PNG.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/log.h"
#include "platform/shell.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "table/scene/game.h"
#include "tests/platform/shotFixture.h"

using namespace sol;

namespace {

int sum(SDL_Color c) { return c.r + c.g + c.b; }

class TableShots : public testsupport::ShotTest {
protected:
    // A new deal under a theme and a layout.
    Game& open(int w, int h, int themeNo, const std::string& position) {
        stop();  // the last app first: it may still save into the folder
        std::filesystem::remove(std::filesystem::path(docs.path()) / "gameState.json");
        start(w, h);
        md().currentTheme = md().prevTheme = themeNo;
        preferences::set("gamePosition", position);
        return openTable();
    }

    // Device pixel of a point of the table group, and of a content point.
    void tablePixel(const Game&, float tx, float ty, int& px, int& py) const {
        float cx, cy;
        object("tableArea")->localToContent(tx, ty, cx, cy);
        contentPixel(cx, cy, px, py);
    }
    void contentPixel(float cx, float cy, int& px, int& py) const {
        float fx, fy;
        engine_->screen().contentToScreen(cx, cy, fx, fy);
        px = static_cast<int>(fx);
        py = static_cast<int>(fy);
    }
};

}  // namespace

TEST_F(TableShots, ThemesLayoutsAndScreens) {
    struct Screen {
        int w, h;
    } screens[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}};
    for (const Screen& s : screens)
        for (int themeNo : {1, 2, 4})
            for (const char* position : {"left", "right"}) {
                const std::string name = "table_" + std::to_string(s.w) + "x" + std::to_string(s.h) + "_theme" +
                                         std::to_string(themeNo) + "_" + position;
                SCOPED_TRACE(name);
                Game& g = open(s.w, s.h, themeNo, position);
                render(name);
                const eng::Color bg = theme::colorOf(themeNo, "bg");
                const eng::Color ui = theme::colorOf(themeNo, "ui");
                const eng::Color back = theme::colorOf(themeNo, "cardBack");
                int px, py;

                // The bleed band (above the content on tall screens, beside it on the tablet)
                // and the open table below the columns.
                if (md().bleedHeightHalf > 1)
                    EXPECT_TRUE(near(off->pixel(s.w * 3 / 8, 2), bg, 2)) << "top bleed";
                else
                    EXPECT_TRUE(near(off->pixel(2, s.h / 2), bg, 2)) << "side bleed";
                contentPixel(md().cwc, 300, px, py);
                EXPECT_TRUE(near(off->pixel(px, py), bg, 2)) << "open table";

                // An empty foundation's outline: lighter than the table near the slot's left edge.
                const auto& f4 = *object("foundation 4");
                int x0, y0, x1, y1;
                tablePixel(g, f4.x - g.geometry().cardWidth * 0.5f, f4.y + g.geometry().cardHeight * 0.3f, x0, y0);
                tablePixel(g, f4.x - g.geometry().cardWidth * 0.35f, f4.y + g.geometry().cardHeight * 0.3f, x1, y1);
                const SDL_Color table = off->pixel(px, py);
                int brightest = 0;
                for (int x = x0; x <= x1; ++x) brightest = std::max(brightest, sum(off->pixel(x, y0)));
                EXPECT_GT(brightest, sum(table) + 200) << "no outline on foundation 4";

                // The New button in the ui colour.
                const eng::Bounds nb = object("newButton")->contentBounds();
                int bx0, by0, bx1, by1, inUi = 0;
                contentPixel(nb.xMin, nb.yMin, bx0, by0);
                contentPixel(nb.xMax, nb.yMax, bx1, by1);
                for (int y = by0; y < by1; ++y)
                    for (int x = bx0; x < bx1; ++x) inUi += near(off->pixel(x, y), ui, 12);
                EXPECT_GT(inUi, (bx1 - bx0) * (by1 - by0) / 20) << "the New button is not drawn in ui";

                // The stock's back image on the layout's side, in cardBack.
                tablePixel(g, g.geometry().stockX, g.geometry().topRowY + g.geometry().cardHeight * 0.3f, px, py);
                EXPECT_TRUE(near(off->pixel(px, py), back, 3)) << "no stock back at the stock";
                EXPECT_EQ(px < s.w / 2, std::string(position) == "left");
            }
}

TEST_F(TableShots, GameInProgressAndMidDragPreview) {
    for (const std::string position : {"left", "right"}) {
        SCOPED_TRACE(position);
        Game& g = open(1080, 1920, 2, position);
        render("dealt_" + position);
        // Play the hint's moves for a while: runs build up and the waste fans out.
        for (int i = 0; i < 60; ++i) {
            const Hint h = g.getHint();
            if (!h.hasMove()) break;
            if (h.isStockMove()) {
                g.stockPileTouch();
            } else {
                g.applyMove({h.cards.rbegin(), h.cards.rend()}, h.toPile, h.toPileId, MoveKind::Move);
            }
            engine_->advance(250);
        }
        if (g.model().table.waste.size() < 3)
            for (int i = 0; i < 3 && !g.model().table.stock.empty(); ++i) g.stockPileTouch();
        engine_->advance(300);
        render("in_progress_" + position);
        std::size_t longest = 0;
        for (const auto& c : g.model().table.columns) longest = std::max(longest, c.size());
        EXPECT_GE(longest, 4u);
        ASSERT_GE(g.model().table.waste.size(), 3u);
        // The fan opens away from the stock: the top card's face is drawn 0.8 W off the waste slot.
        {
            int px, py;
            tablePixel(g, g.geometry().wasteX + g.geometry().cardWidth * 0.8f * g.geometry().dir + g.geometry().cardWidth * 0.4f * g.geometry().dir,
                       g.geometry().topRowY + g.geometry().cardHeight * 0.4f, px, py);
            EXPECT_TRUE(near(off->pixel(px, py), theme::colorOf(2, "cardFront"), 3)) << "no top waste card there";
        }

        // Take the waste's top card over the first column that has a card, and hold it there.
        const int dragged = g.model().table.waste.back();
        int target = 0;
        for (int c = 7; c >= 1 && !target; --c)
            if (!g.model().table.column(c).empty()) target = g.model().table.column(c).back();
        ASSERT_NE(target, 0);
        const auto& from = *object(cardName(dragged));
        const auto& to = *object(cardName(target));
        eng::TouchEvent t;
        object("tableArea")->localToContent(from.x, from.y, t.x, t.y);
        t.id = 1;
        engine_->dispatchTouch(t);
        t.phase = eng::TouchPhase::Moved;
        object("tableArea")->localToContent(to.x + 6, to.y + g.geometry().fanOffset, t.x, t.y);
        engine_->dispatchTouch(t);
        engine_->advance(300);
        render("mid_drag_" + position);
        EXPECT_EQ(g.model().table.card(target).columnDisplay, sol::FaceLayout::Top);
        // The dragged card's face colour shows where the finger holds it, above the target.
        int px, py;
        tablePixel(g, from.x + g.geometry().cardWidth * 0.4f, from.y + g.geometry().cardHeight * 0.45f, px, py);
        EXPECT_TRUE(near(off->pixel(px, py), theme::colorOf(2, "cardFront"), 3));
    }
}
