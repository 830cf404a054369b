// Helpers of the screens' tests: the way to each screen as a player goes (by the names of the
// buttons), the text a named object shows, and a touch that ends somewhere else.
#pragma once
#include <string>

#include "tests/game/fixture.h"

#include "app/md.h"
#include "engine/color.h"
#include "storage/preferences.h"

class ScreensTest : public GameTest {
protected:
    // The table, then its theme button: the selector has fully appeared.
    void openThemes() {
        openTable();
        advance(300);
        ASSERT_TRUE(driver().tap("themeButton"));
        advance(400);
        ASSERT_EQ(engine().scenes().overlayName(), "themeSelector");
    }
    void openSettings() {
        openTable();
        advance(300);
        ASSERT_TRUE(driver().tap("settingsButton"));
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "settings");
        ASSERT_FALSE(engine().scenes().inTransition());
    }
    void openStats() {
        openTable();
        goToStats();
    }
    // From the table shown: its settings button, then the statistics button.
    void goToStats() {
        advance(300);
        ASSERT_TRUE(driver().tap("settingsButton"));
        advance(400);
        scrollToEnd();
        ASSERT_TRUE(driver().tap("statsButton"));
        advance(400);
        ASSERT_EQ(engine().scenes().currentName(), "stats");
    }
    // The settings' last buttons lie below a phone's screen: a turn of the wheel brings them up.
    void scrollToEnd() {
        engine().dispatchWheel({sol::md().cwc, sol::md().ch * 0.5f, 10000});
        advance(50);
    }
    std::string textOf(const std::string& name) {
        auto o = driver().find(name);
        return o ? o->text : "<no " + name + ">";
    }
    // A press at the object's centre, moved and lifted (dx, dy) away from it.
    void pressAndLiftAway(const std::string& name, float dx, float dy) {
        float x, y;
        ASSERT_TRUE(driver().centre(name, x, y));
        driver().dragFromTo(x, y, x + dx, y + dy, 1);
    }
    static std::string hex(const eng::Color& c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f),
                      static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
        return buf;
    }
    static std::string hexOf(const char* colour) { return hex(*eng::parseColor(colour)); }
    // The stored value in "config.json" on disk (not the store in memory).
    nlohmann::json storedConfig(const std::string& key) {
        auto text = readDoc("config.json");
        if (!text) return nullptr;
        auto doc = eng::jsonParse(*text);
        return doc && doc->contains(key) ? (*doc)[key] : nlohmann::json();
    }
};
