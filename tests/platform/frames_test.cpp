// Frames the window would draw, counted headless: the window loop draws a frame exactly when
// the stage's hash has changed since the last one drawn (Renderer::stageHash), so stepping the
// engine frame by frame and counting the changes gives its count without a window or a clock.
// An idle table must draw nothing; the timed clock draws its seconds and its penalties' motion,
// not their waits; a hint's pulse is drawn all along.
#include <memory>

#include <gtest/gtest.h>

#include "app/md.h"
#include "app/startup.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "storage/preferences.h"
#include "tests/support/tempDir.h"

using namespace sol;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

class DrawnFrames : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setQuiet(true);
        engine_ = std::make_unique<eng::Engine>();
        engine_->files().setFolder(eng::Folder::Resource, SOL_RES_DIR);
        engine_->files().setFolder(eng::Folder::Documents, docs.path());
        engine_->files().setFolder(eng::Folder::Caches, caches.path());
        off = std::make_unique<plat::Offscreen>(360, 640);  // measures the texts as the window does
        ASSERT_TRUE(off->ok());
        off->attach(*engine_);
        startApp(*engine_, StartOptions{.gotoSplash = false, .firstScene = ""});
    }
    void TearDown() override {
        off.reset();
        engine_.reset();
        resetMd();
    }
    void openTable() {
        engine_->scenes().changeScene("game", 0);
        run(3000);  // the deal has settled
    }
    // Steps the engine for ms in window frames; the frames whose stage differs from the last
    // one drawn.
    long run(double ms) {
        long drawn = 0;
        for (double t = 0; t < ms; t += kFrameMs) {
            engine_->frame(kFrameMs);
            const std::uint64_t h = off->renderer().stageHash(*engine_);
            if (h != last_) ++drawn;
            last_ = h;
        }
        return drawn;
    }

    testsupport::TempDir docs, caches;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<plat::Offscreen> off;
    std::uint64_t last_ = 0;
};

TEST_F(DrawnFrames, AnIdleTableDrawsNothing) {
    openTable();
    // Its clock ticks every second behind a hidden text.
    EXPECT_EQ(run(30000), 0);
}

TEST_F(DrawnFrames, TheTimedClockDrawsItsSecondsAndItsPenaltiesMotionOnly) {
    preferences::set("scoreMode", "standard_timed");
    openTable();
    const long drawn = run(30000);
    // 30 seconds shown, and three "-2" penalties, each a 0.4 s fade-in and, after a wait that
    // draws nothing, a 1 s fade-out: about 85 frames each (drawn throughout its 3 s, 180).
    EXPECT_GE(drawn, 30);
    EXPECT_LE(drawn, 30 + 3 * 86);
}

TEST_F(DrawnFrames, AHintPulseIsDrawnAllAlong) {
    preferences::set("hintAction", "highlight");
    openTable();
    eng::Driver d(*engine_);
    ASSERT_TRUE(d.tap("hintButton"));
    // The marks appear, wait 800 ms, then pulse: nearly every frame of the pulse changes.
    const long drawn = run(3000);
    EXPECT_GE(drawn, 120);
    EXPECT_LE(drawn, 180);
}

}  // namespace
