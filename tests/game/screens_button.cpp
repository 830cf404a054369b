// The one button widget: however small it is drawn, a fingertip's square about its centre
// takes its touches, and only that square; its look stays as drawn.
#include "screens/button.h"
#include "tests/game/fixture.h"

using namespace sol;

// Each case builds a fresh button about the same centre and touches it just inside and just
// outside the expected square, first by whole taps, then by a press at the centre released
// elsewhere. The action counter is the evidence of an answer, so it goes back to zero before every
// point.
TEST_F(GameTest, AButtonAnswersOnAFingertipSquareAboutItsCentre) {
    struct Case {
        const char* what;
        float width, height;
    } cases[] = {
        {"a small icon (the settings button)", 17.4f, 17.4f},
        {"a wide, low button (Auto-Complete)", 128.f, 32.f},
        {"a button larger than a fingertip", 60.f, 50.f},
    };
    constexpr float kX = 160, kY = 240, kEdge = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = eng::addGroup(&engine().stage());
        Button b;
        ButtonSpec spec;
        spec.name = "probeButton";
        spec.action = "probe";
        spec.image = "assets/new.png";
        spec.x = kX;
        spec.y = kY;
        spec.width = c.width;
        spec.height = c.height;
        spec.discRadius = c.width * 0.4f;
        b.build(group.get(), spec);
        int actions = 0;
        b.onAction = [&](Button&) { ++actions; };
        b.listen();
        EXPECT_FLOAT_EQ(b.image->width, c.width) << "drawn as given";
        EXPECT_FLOAT_EQ(b.image->height, c.height);

        // Each side is widened on its own, and only where it is below kMinTouchSize, so a low,
        // wide button can grow in height and keep its width.
        const float halfW = std::max(c.width, kMinTouchSize) * 0.5f;
        const float halfH = std::max(c.height, kMinTouchSize) * 0.5f;
        // The point near both edges at once, a corner, tells a square from a circle: a round area
        // of the same half width would miss it.
        struct Point {
            float dx, dy;
            bool answers;
        } points[] = {
            {halfW - kEdge, 0, true},  {-(halfW - kEdge), 0, true},  {0, halfH - kEdge, true},
            {0, -(halfH - kEdge), true}, {halfW - kEdge, halfH - kEdge, true},
            {halfW + kEdge, 0, false}, {-(halfW + kEdge), 0, false}, {0, halfH + kEdge, false},
            {0, -(halfH + kEdge), false},
        };
        for (const Point& p : points) {
            actions = 0;
            driver().tapAt(kX + p.dx, kY + p.dy);
            EXPECT_EQ(actions, p.answers ? 1 : 0) << "a tap at (" << p.dx << ", " << p.dy << ") from the centre";
        }
        // Pressed at the centre, the release decides by the same square.
        for (const Point& p : points) {
            actions = 0;
            // The event's default phase serves as the press; the same event, with its id kept, is
            // then sent again as the release.
            eng::TouchEvent t;
            t.id = 99;
            t.x = kX;
            t.y = kY;
            engine().dispatchTouch(t);
            t.phase = eng::TouchPhase::Ended;
            t.x = kX + p.dx;
            t.y = kY + p.dy;
            engine().dispatchTouch(t);
            EXPECT_EQ(actions, p.answers ? 1 : 0) << "a release at (" << p.dx << ", " << p.dy << ") from the centre";
        }
        // Stops before the group goes and before the counter, which the callback holds by
        // reference, leaves scope.
        b.stopListening();
        group->remove();
    }
}
