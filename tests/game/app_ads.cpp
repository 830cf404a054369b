#include "ads/adMethod.h"
#include "app/md.h"
#include "engine/log.h"
#include "tests/game/fixture.h"

using sol::md;

TEST_F(GameTest, TheAdvertStandInCycle) {
    eng::log::Capture log;
    engine().dispatchSystem(eng::SystemEvent::Start);
    EXPECT_TRUE(log.contains("Admob event: initialization successful"));
    EXPECT_TRUE(log.contains("Admob event: interstitial ad loaded successfully"));
    EXPECT_TRUE(md().adPlayable);

    services().wallSeconds += 120;
    sol::adMethod::showAdmobIntAd();
    EXPECT_TRUE(log.contains("showing interstitial"));
    EXPECT_TRUE(log.contains("Admob event: interstitial ad displayed"));
    EXPECT_TRUE(log.contains("Admob event: interstitial ad closed/hidden/completed"));
    EXPECT_EQ(md().lastAdPlayedTime, phone.wallSeconds + 120);
    EXPECT_TRUE(md().adPlayable) << "the next advert is loaded after a close";
}

TEST_F(GameTest, NoAdvertsWhenDisabled) {
    writeDoc("config.json", R"({"adsEnabled": false})");
    restartApp();
    eng::log::Capture log;
    engine().dispatchSystem(eng::SystemEvent::Start);
    EXPECT_TRUE(log.contains("Admob event: initialization successful"));
    EXPECT_FALSE(md().adPlayable);
    sol::adMethod::loadAdmobIntAd();
    sol::adMethod::showAdmobIntAd();
    EXPECT_FALSE(md().adPlayable);
    EXPECT_FALSE(log.contains("showing interstitial"));
}
