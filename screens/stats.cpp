// The statistics screen. The table is written row by row from one list, so its order is the
// order read from top to bottom; a row's empty columns are simply not created.
#include "screens/stats.h"

#include <cmath>
#include <cstdio>

#include "app/md.h"
#include "app/sceneNames.h"
#include "screens/announcer.h"
#include "storage/preferences.h"

namespace sol {

std::string winRateText(double played, double won) {
    // One format whether or not a game was played: "0.0%" beside "33.3%", not "0%".
    const double rate = played > 0 ? won / played * 100.0 : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", rate);
    return buf;
}

std::string durationText(double seconds) {
    // A damaged file may hold anything: what cannot be a time reads as none.
    const long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long h = s / 3600, m = (s % 3600) / 60, r = s % 60;
    char buf[48];
    if (h > 0) std::snprintf(buf, sizeof buf, "%lldh %02lldm %02llds", h, m, r);
    else if (m > 0) std::snprintf(buf, sizeof buf, "%lldm %02llds", m, r);
    else std::snprintf(buf, sizeof buf, "%llds", r);
    return buf;
}

const std::vector<std::string>& statisticKeys() {
    static const std::vector<std::string> keys = {
        "gamesPlayed", "gamesPlayedTime", "gamesWon", "gamesPlayed1Card", "gamesPlayed3Card", "gamesWon1Card",
        "gamesWon3Card", "randomGamesPlayed", "randomGamesWon", "totalMoves", "vegasCumulativeScore",
        "highscore1CardStandard", "highscore3CardStandard", "highscore1CardStandardTimed",
        "highscore3CardStandardTimed", "highscore1CardVegas", "highscore3CardVegas", "highscoreVegasCumulative",
        "bestTime1Card", "bestTime3Card"};
    return keys;
}

namespace {

// A stored count or score as a plain number, with no currency sign.
std::string number(const std::string& key) {
    const double v = preferences::getNumber(key);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
    return buf;
}

std::string rate(const std::string& playedKey, const std::string& wonKey) {
    return winRateText(preferences::getNumber(playedKey), preferences::getNumber(wonKey));
}

constexpr float kColumnGap = 58;  // between the value columns' centres, before sizing

// Shrinks a single-line text until it is at most `room` wide; a few steps, since the font's
// sizes are whole pixels and the measure follows them.
void fitWidth(eng::DisplayObject& text, float room) {
    for (int i = 0; i < 4 && room > 0; ++i) {
        const float w = text.measuredWidth();
        if (w <= room) return;
        text.fontSize *= room / w * (i == 0 ? 1.f : 0.95f);
    }
}

}  // namespace

void Stats::create() {
    group = eng::addGroup(&view());
    frame.build(group.get(), "Game Stats", "statsBack");
    frame.back.onAction = [this](Button&) { gotoSettings(); };
    buildTable();
    const Md& m = md();
    const float S = m.sizingRatio;
    frame.addTextButton(resetButton, "resetButton", "reset", "Reset", m.cwc, tableBottom + 40 * S, 150 * S, false);
    resetButton.onAction = [this](Button&) { reset(); };
    keys.bindScene(*this, "Game Stats", frame.scroll.get());
    keys.addButton(frame.back, "Back");
    keys.addButton(resetButton, "Reset statistics");
    frame.scroll->setScrollHeight(tableBottom + 40 * S + kMinTouchSize * 0.5f + 24 * S);
}

void Stats::buildTable() {
    const Md& m = md();
    const float S = m.sizingRatio;
    const float size = 13 * S, rowStep = 28 * S;
    // The names from the left edge, the three value columns centred to the right of the middle.
    const float col2 = m.cwc + 18 * S, col3 = col2 + kColumnGap * S, col4 = col3 + kColumnGap * S;
    const float xs[4] = {16, col2, col3, col4};
    // The rule lines span the table; its texts stay inside them, 4 points in at either end (the
    // last column stands against the right end, which its centre lies too near to keep).
    const float ruleLeft = 12, ruleRight = m.cw - 12, textRight = ruleRight - 4;
    // A row: up to four texts; an empty text leaves the column empty. "-" draws a line.
    using R = std::vector<std::string>;
    const std::vector<R> rowsOfTable = {
        {"Games", "Played", "Won", "Win %"},
        {"-"},
        {"Total", number("gamesPlayed"), number("gamesWon"), rate("gamesPlayed", "gamesWon")},
        {"1 Card", number("gamesPlayed1Card"), number("gamesWon1Card"), rate("gamesPlayed1Card", "gamesWon1Card")},
        {"3 Card", number("gamesPlayed3Card"), number("gamesWon3Card"), rate("gamesPlayed3Card", "gamesWon3Card")},
        {"Random Shuffle", number("randomGamesPlayed"), number("randomGamesWon"),
         rate("randomGamesPlayed", "randomGamesWon")},
        {"Highscore", "1 Card", "3 Card"},
        {"-"},
        {"Standard", number("highscore1CardStandard"), number("highscore3CardStandard")},
        {"Standard Timed", number("highscore1CardStandardTimed"), number("highscore3CardStandardTimed")},
        {"Vegas", number("highscore1CardVegas"), number("highscore3CardVegas")},
        // One cumulative record for both draw counts.
        {"Vegas Cum.", number("highscoreVegasCumulative"), number("highscoreVegasCumulative")},
        {"Best Time", durationText(preferences::getNumber("bestTime1Card")),
         durationText(preferences::getNumber("bestTime3Card"))},
        {"-"},
        {"Total Moves", number("totalMoves")},
        {"Total Time", durationText(preferences::getNumber("gamesPlayedTime"))},
    };
    float y = 20 * S;
    int row = 0;
    for (const R& r : rowsOfTable) {
        if (r.size() == 1 && r[0] == "-") {
            const float lineY = y - rowStep * 0.5f;
            auto line = eng::addLine(&frame.scroll->content(), ruleLeft, lineY, ruleRight, lineY);
            line->stroke = line->fill = frame.textColor;
            line->name = "statsLine";
            cells.push_back(line);
            continue;
        }
        for (std::size_t c = 0; c < r.size(); ++c) {
            const auto align = c == 0 ? eng::TextAlign::Left : eng::TextAlign::Center;
            eng::ObjPtr cell = frame.addText(r[c], xs[c], y, size, align,
                                             "stat " + std::to_string(row) + "," + std::to_string(c));
            // Every value fits its cell, whatever its length (an hour's best time, an edited
            // file's huge count): a longer one is drawn smaller, as phones do.
            const float room = c == 0   ? col2 - kColumnGap * S * 0.5f - xs[0]
                               : c == 3 ? textRight - (col3 + kColumnGap * S * 0.5f)
                                        : (kColumnGap - 4) * S;
            fitWidth(*cell, room);
            if (c == 0) cell->x = xs[0] + cell->measuredWidth() * 0.5f;
            if (c == 3) cell->x = textRight - cell->measuredWidth() * 0.5f;
            cells.push_back(cell);
        }
        y += rowStep;
        ++row;
    }
    tableBottom = y - rowStep * 0.5f;
}

void Stats::reset() {
    for (const std::string& k : statisticKeys()) preferences::set(k, 0);
    preferences::save();
    for (const eng::ObjPtr& c : cells) c->remove();
    cells.clear();
    buildTable();
    // The cells change without a sound: a player who cannot see them is told.
    announcer::say("Statistics reset.");
}

void Stats::show(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        frame.back.applyTheme();
        resetButton.applyTheme();
        keys.applyTheme();
        return;
    }
    // Coming from the settings screen the table is gone already; a stray one must not linger.
    auto& scenes = eng::engine().scenes();
    if (scenes.find(kScenes.game)) scenes.removeScene(kScenes.game);
    frame.back.listen();
    resetButton.listen();
    keys.start();
}

void Stats::hide(eng::Phase phase) {
    if (phase != eng::Phase::Will) return;
    frame.back.stopListening();
    resetButton.stopListening();
    keys.stop();
}

void Stats::destroy() {
    if (group) group->remove();
    group.reset();
}

void Stats::gotoSettings() { eng::engine().scenes().changeScene(kScenes.settings, 200); }

}  // namespace sol
