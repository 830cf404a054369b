// The display tree: z-order, moving between groups, removal for good, bounds and measuring.
#include <gtest/gtest.h>

#include "tests/support/engineFixture.h"

using namespace eng;
using testsupport::EngineTest;

namespace {

// Joins the children's names from back to front, so the last letter is the object drawn on top.
std::string order(const Group& g) {
    std::string s;
    for (const ObjPtr& c : g.children()) s += c->name;
    return s;
}

TEST_F(EngineTest, ZOrderAndMovingBetweenGroups) {
    GroupPtr g = addGroup(&stage()), other = addGroup(&stage());
    for (const char* n : {"a", "b", "c"}) addRect(g.get(), 0, 0, 1, 1)->name = n;
    g->child(0)->bringToFront();
    EXPECT_EQ(order(*g), "bca");
    g->child(2)->sendToBack();
    EXPECT_EQ(order(*g), "abc");
    ObjPtr b = g->child(1);
    other->insert(b);  // an object lives in one group only
    EXPECT_EQ(order(*g), "ac");
    EXPECT_EQ(b->parent(), other.get());
    // Inserting at an index also takes b out of the other group: "ac" becomes "abc" and the other
    // group is left empty.
    g->insert(1, b);
    EXPECT_EQ(order(*g), "abc");
    EXPECT_EQ(other->numChildren(), 0u);
    // The object is already in this group, so it changes place rather than appearing twice.
    g->insert(99, g->child(0));  // an index past the end means on top
    EXPECT_EQ(order(*g), "bca");
}

TEST_F(EngineTest, RemovalIsForGoodAndTakesTheChildren) {
    GroupPtr g = addGroup(&stage());
    g->name = "hand";
    ObjPtr card = addRect(g.get(), 0, 0, 10, 10);
    card->name = "card 17";
    card->addTouchListener([](const TouchEvent&) { return true; });
    // The card sits inside the group, not directly on the stage, so the search has to descend.
    EXPECT_EQ(stage().findByName("card 17"), card);
    g->remove();
    g->remove();  // twice is harmless
    // The test's own pointer keeps the card alive after removal, so its state can still be read.
    EXPECT_TRUE(card->isRemoved());
    EXPECT_FALSE(card->hasTouchListeners());
    EXPECT_EQ(card->parent(), nullptr);
    EXPECT_EQ(stage().findByName("card 17"), nullptr);
    EXPECT_FALSE(card->addTouchListener([](const TouchEvent&) { return true; }));

    // Capturing starts before the two refused inserts below; each is expected to log one line,
    // which makes the count of 2.
    log::Capture cap;
    stage().insert(card);  // a removed object does not come back
    EXPECT_EQ(card->parent(), nullptr);
    GroupPtr outer = addGroup(&stage()), inner = addGroup(outer.get());
    inner->insert(outer);  // nor can a group hold its own ancestor
    EXPECT_EQ(outer->parent(), &stage());
    EXPECT_EQ(cap.lines().size(), 2u);
}

TEST_F(EngineTest, GroupAndLineBounds) {
    GroupPtr g = addGroup(&stage());
    g->x = 100;
    g->y = 50;
    g->xScale = g->yScale = 0.5f;
    // Positions are centres: the first rectangle spans x -30..-10 and y -10..10, the second x
    // 30..50 and y -10..30. Together they give -30..50 by -10..30, which the group halves and
    // shifts to 85..125 by 45..65.
    addRect(g.get(), -20, 0, 20, 20);
    addRect(g.get(), 40, 10, 20, 40);
    Bounds b = g->contentBounds();
    EXPECT_NEAR(b.xMin, 100 + (-30) * 0.5f, 1e-4);
    EXPECT_NEAR(b.xMax, 100 + 50 * 0.5f, 1e-4);
    EXPECT_NEAR(b.yMin, 50 + (-10) * 0.5f, 1e-4);
    EXPECT_NEAR(b.yMax, 50 + 30 * 0.5f, 1e-4);
    // The width is in the group's own units, 50 - (-30) = 80, without its 0.5 scale.
    EXPECT_NEAR(g->measuredWidth(), 80, 1e-4);

    // The line runs from (10, 20) to (40, 0); a stroke of 2 adds 1 on each side.
    ObjPtr line = addLine(&stage(), 10, 20, 40, 0);
    line->strokeWidth = 2;
    Bounds lb = line->contentBounds();
    EXPECT_NEAR(lb.xMin, 9, 1e-4);
    EXPECT_NEAR(lb.xMax, 41, 1e-4);
    EXPECT_NEAR(lb.yMin, -1, 1e-4);
    EXPECT_NEAR(lb.yMax, 21, 1e-4);
}

TEST_F(EngineTest, TextsAreMeasuredWithoutAFontRenderer) {
    TextOptions o;
    o.text = "♠ Game Won!";  // 11 characters, one of them three bytes long
    o.fontSize = 20;
    ObjPtr single = addText(&stage(), o);
    // Width counts characters, not bytes: 11 * 11 = 121, where the 13 bytes would give 143.
    EXPECT_NEAR(single->measuredWidth(), 11 * 0.55f * 20, 1e-3);
    EXPECT_NEAR(single->measuredHeight(), 1.2f * 20, 1e-3);
    // At 11 units a letter, 9 fit into 100, so 40 letters need five lines.
    o.text = std::string(40, 'x') + "\nend";
    o.width = 100;  // 440 wide at one line: five lines, plus the one after the break
    ObjPtr wrapped = addText(&stage(), o);
    EXPECT_NEAR(wrapped->measuredWidth(), 100, 1e-3);
    EXPECT_NEAR(wrapped->measuredHeight(), 6 * 1.2f * 20, 1e-3);

    // New text is measured afresh: 8 characters give 88.
    single->setText("Score: 5");
    EXPECT_NEAR(single->measuredWidth(), 8 * 0.55f * 20, 1e-3);
}

TEST_F(EngineTest, DriverPlaysByName) {
    GroupPtr g = addGroup(&stage());
    g->x = 100;
    ObjPtr button = addRect(g.get(), 50, 200, 40, 20);
    button->name = "newButton";
    std::vector<TouchEvent> got;
    button->addTouchListener([&](const TouchEvent& ev) {
        got.push_back(ev);
        if (ev.phase == TouchPhase::Began) e().captureTouch(button.get(), ev.id);
        return true;
    });
    Driver d(e());
    ASSERT_TRUE(d.tap("newButton"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].phase, TouchPhase::Began);
    EXPECT_EQ(got[1].phase, TouchPhase::Ended);
    // The press lands on the button's centre in stage coordinates, 100 + 50 = 150.
    EXPECT_EQ(got[0].x, 150);
    EXPECT_EQ(got[0].y, 200);
    EXPECT_EQ(got[0].id, got[1].id);
    int tapId = got[0].id;

    got.clear();
    ASSERT_TRUE(d.drag("newButton", 300, 400, 4));
    ASSERT_EQ(got.size(), 6u);  // began, four moves, ended: the focus keeps them coming
    // Index 4 is the last of the four moves and already at the target, while xStart below stays at
    // the press point.
    EXPECT_EQ(got[4].x, 300);
    EXPECT_EQ(got[5].phase, TouchPhase::Ended);
    EXPECT_EQ(got[5].xStart, 150);
    EXPECT_NE(got[0].id, tapId);  // each gesture is a new finger

    got.clear();
    d.press("newButton");
    d.release("newButton");
    ASSERT_EQ(got.size(), 2u);
    // Press and release are separate calls but belong to one gesture, so they share a touch id.
    EXPECT_EQ(got[0].id, got[1].id);

    log::Capture cap;
    // An unknown name makes the call return false and leaves the name in the log.
    EXPECT_FALSE(d.tap("noSuchButton"));
    EXPECT_TRUE(cap.contains("noSuchButton"));
}

}  // namespace
