// The settings screen. The option rows are one table (name, options, group, preference and the
// stored value of each option), read by the layout, by optionIndexFor and by onOptionChanged,
// so that a row's texts and its stored values cannot drift apart.
#include "screens/settings.h"

#include "app/config.h"
#include "app/md.h"
#include "app/sceneNames.h"
#include "engine/log.h"
#include "screens/theme.h"
#include "storage/preferences.h"
#include "storage/scoringMode.h"

namespace sol {

// Lays out the rows from one table and carries each choice between screen and preferences. Reading
// goes through optionIndexFor, which turns a stored value into the option a row starts with.
// Writing starts at an arrow or a key: step picks the neighbour, updateSelection shows it and
// reports it, and onOptionChanged stores and saves it. Input is taken only from the end of the
// screen's appearance until it begins to leave.
const char* const kShareMessage =
    "\u2660\uFE0F\u2665\uFE0F Challenge yourself with the ultimate Solitaire experience! Play now and enjoy a "
    "classic card game! \U0001F0CF\U0001F389 Download and share the fun!";

namespace {

using Json = nlohmann::json;

// One option row. `options` and `stored` must have equal length and order, since a position in one
// is used in the other. `group` names the control and its change reports, `key` the preference,
// and they may differ: the group "layout" is stored under "gamePosition".
struct Row {
    const char* name;
    std::vector<std::string> options;
    const char* group;
    const char* key;
    std::vector<Json> stored;  // the n-th option stores the n-th value
    // Counted from 1, like all option numbers here: 1 for Scoring and Reduced Motion, 2 for the
    // rest. A stored draw count of 5 would therefore show "3 cards".
    int otherOption;           // the option shown for a stored value that none stores
    bool access = false;       // laid out under "Accessibility", below the buttons
};

// Built at the first call and kept for the program's life, so pointers from rowBy stay valid. The
// order matters: it is the order on the screen within each section, and create gives the row at
// index 0 the wide layout.
const std::vector<Row>& rowTable() {
    static const std::vector<Row> rows = {
        {"Scoring", {"Standard", "Standard Timed", "Vegas", "Vegas Cumulative"}, "score", "scoreMode",
         {scoringModeName(ScoringMode::Standard), scoringModeName(ScoringMode::StandardTimed),
          scoringModeName(ScoringMode::Vegas), scoringModeName(ScoringMode::VegasCumulative)},
         1},
        {"Draw", {"1 card", "3 cards"}, "cardsToDraw", "cardsToDraw", {1, 3}, 2},
        {"Layout", {"Left", "Right"}, "layout", "gamePosition", {"left", "right"}, 2},
        {"Shuffle", {"Winning", "Random", "Hard"}, "shuffle", "shuffleMethod", {"winning", "random", "hard"}, 2},
        {"Hints", {"On", "Off"}, "showHint", "showHintButton", {true, false}, 2},
        {"Hint Action", {"Move Cards", "Highlight"}, "hint", "hintAction", {"move", "highlight"}, 2},
        {"Tap to Move", {"On", "Off"}, "cardTap", "enableTapToMove", {true, false}, 2},
        {"Referee", {"On", "Off"}, "referee", "enableReferee", {true, false}, 2},
        {"Announcements", {"On", "Off"}, "speech", "announcements", {true, false}, 2, true},
        {"Reduced Motion", {"System", "On", "Off"}, "motion", "reducedMotion", {"system", "on", "off"}, 1, true},
    };
    return rows;
}

// Looks a row up by its preference key or by its group; nullptr when no row has that name, which
// both callers log.
const Row* rowBy(const std::string& field, bool byKey) {
    for (const Row& r : rowTable())
        if (field == (byKey ? r.key : r.group)) return &r;
    return nullptr;
}

// Takes 100 ms for one direction; a full change of text is two of these, out and then in. `done`
// may be empty.
eng::TweenId fadeLabel(const eng::ObjPtr& label, float alpha, std::function<void()> done) {
    eng::TweenParams p;
    p.to = {{eng::Prop::Alpha, alpha}};
    p.timeMs = 100;
    p.easing = eng::Easing::OutQuad;
    p.onComplete = std::move(done);
    return eng::engine().tweens().animate(label, std::move(p));
}

}  // namespace

// ---------------------------------------------------------------- the option control

void OptionSelector::updateSelection(int option) {
    // Keeps `current` within 1..size, which the indexing by `current - 1` here and in the focus
    // text relies on.
    if (option < 1 || option > static_cast<int>(options.size())) return;
    // Set before the fade ends, so a second quick press counts on from the new option: two presses
    // from 1 reach 3, not 2.
    current = option;
    auto& tw = eng::engine().tweens();
    tw.cancelObject(label.get());  // a step during a fade starts the fade again from here
    // The tween's callback holds the label only weakly, so it does not keep it alive. It checks
    // that the label still exists and is on the screen before it reads the selector.
    std::weak_ptr<eng::DisplayObject> weak = label;
    fadeLabel(label, 0, [this, weak] {
        auto l = weak.lock();
        if (!l || l->isRemoved()) return;
        // Reads `current` when the fade-out ends instead of capturing the text.
        l->setText(options[static_cast<std::size_t>(current - 1)]);
        fadeLabel(l, 1, {});
    });
    if (onChange) onChange(group, option, options[static_cast<std::size_t>(option - 1)]);
}

void OptionSelector::step(int by) {
    const int n = static_cast<int>(options.size());
    // With four options, +1 from 4 gives 5, which wraps to 1. Without wrap it is held at 4, equals
    // `current`, and so nothing fades and nothing is stored.
    int next = current + by;
    if (next < 1) next = wrap ? n : 1;
    if (next > n) next = wrap ? 1 : n;
    if (next != current) updateSelection(next);
}

void OptionSelector::listen() {
    leftArrow.listen();
    rightArrow.listen();
}

void OptionSelector::stopListening() {
    leftArrow.stopListening();
    rightArrow.stopListening();
}

// The arrows' actions keep a reference to `s`, so the selector must stay at its address as long as
// they can fire; create gives each one its own heap object for that. `options` must not be empty.
void Settings::optionSelector(OptionSelector& s, float x, float y, std::vector<std::string> options, int first,
                              bool wrap, const std::string& groupName, float distance, OptionSelector::Change change) {
    s.options = std::move(options);
    // A starting number outside the list becomes 1. The check reads s.options, so the move above
    // has to come first.
    s.current = first >= 1 && first <= static_cast<int>(s.options.size()) ? first : 1;
    s.wrap = wrap;
    s.group = groupName;
    s.onChange = std::move(change);
    s.label = frame.addText(s.options[static_cast<std::size_t>(s.current - 1)], x, y, 16 * md().sizingRatio,
                            eng::TextAlign::Center, groupName + " label");

    const float arrow = md().cw * 0.05f;
    auto makeArrow = [&](Button& b, const char* side, float ax, int by) {
        ButtonSpec spec = roundButton(groupName + " " + side, groupName, "assets/arrow.png", ax, y, arrow, arrow);
        spec.backdropAlpha = 0;
        spec.backdropEasing = eng::Easing::OutQuad;  // the arrows' backdrop eases out, unlike the buttons'
        spec.strictRelease = true;  // a press the area turns into a scroll changes nothing
        b.build(&frame.scroll->content(), spec);
        b.onAction = [&s, by](Button&) { s.step(by); };
    };
    makeArrow(s.leftArrow, "left", x - distance, -1);
    // Both arrows share one picture, turned round for the left side. The image exists only after
    // build, so the turn follows it.
    s.leftArrow.image->rotation = 180;
    makeArrow(s.rightArrow, "right", x + distance, +1);
}

// ---------------------------------------------------------------- stored values

int Settings::optionIndexFor(const std::string& key) {
    const Row* row = rowBy(key, true);
    if (!row) {
        eng::log::line("Settings: no option row for \"" + key + "\"");
        return 1;
    }
    // A missing value skips the loop and ends at the row's fallback. Otherwise the position found
    // is raised by one: a draw count of 3 matches index 1 and gives option 2.
    const auto value = preferences::get(key);
    for (std::size_t i = 0; value && i < row->stored.size(); ++i)
        if (*value == row->stored[i]) return static_cast<int>(i) + 1;
    // Anything else: the scoring row falls back to its first option, the others to their second.
    return row->otherOption;
}

// Stores the row's typed value, not the label: "3 cards" is saved as the number 3. The text
// parameter exists only to fit OptionSelector::Change.
void Settings::onOptionChanged(const std::string& groupName, int option, [[maybe_unused]] const std::string& text) {
    const Row* row = rowBy(groupName, false);
    if (!row) {
        eng::log::line("Settings: a change of the unknown group \"" + groupName + "\" ignored");
        return;
    }
    const int n = static_cast<int>(row->stored.size());
    // In a row of two, any number but 1 stores the second value. Longer rows store nothing for a
    // number outside their range.
    if (n == 2) {
        preferences::set(row->key, row->stored[option == 1 ? 0 : 1]);
    } else if (option >= 1 && option <= n) {
        preferences::set(row->key, row->stored[static_cast<std::size_t>(option - 1)]);
    }
    if (groupName == "cardsToDraw") eng::engine().scenes().openOverlay(kScenes.warning, 200, true);
    preferences::save();
}

// The rows exist only once create has run; before that, any group throws as an unknown one does.
// Slots not yet filled are skipped.
const OptionSelector& Settings::selector(const std::string& groupName) const {
    for (const auto& r : rows)
        if (r && r->group == groupName) return *r;
    throw std::out_of_range("no option row \"" + groupName + "\"");
}

// ---------------------------------------------------------------- the scene

void Settings::create() {
    const Md& m = md();
    const float S = m.sizingRatio;
    group = eng::addGroup(&view());
    frame.build(group.get(), "Settings", "settingsBack");
    frame.back.onAction = [this](Button&) { gotoGame(); };
    keys.bindScene(*this, "Settings", frame.scroll.get());
    keys.addButton(frame.back, "Back");

    // The scoring row: its name above a wider selector, for "Vegas Cumulative".
    const auto& table = rowTable();
    // Every slot is made first, because the accessibility rows are laid in a second pass and
    // rows[i] must still belong to table[i].
    rows.resize(table.size());
    // Lays row i at y and moves y on to the next row: by 34 + 56 = 90 units for the wide row,
    // whose name has a line of its own, and by 48 for the others.
    auto layRow = [&](std::size_t i, float& y) {
        const Row& r = table[i];
        rows[i] = std::make_unique<OptionSelector>();
        const bool wide = i == 0;
        eng::ObjPtr name = frame.addText(r.name, wide ? m.cwc : 24, y, 16 * S,
                                         wide ? eng::TextAlign::Center : eng::TextAlign::Left,
                                         std::string(r.group) + " name");
        if (wide) y += 34 * S;
        // In a narrow row with a scale of 1 and a width of 320, the label is centred at 232 and
        // the arrows at 170 and 294.
        optionSelector(*rows[i], wide ? m.cwc : m.cw - 88 * S, y, r.options, optionIndexFor(r.key), true, r.group,
                       (wide ? 100 : 62) * S, onOptionChanged);
        y += (wide ? 56 : 48) * S;
        // Enter steps on as the right arrow does; the focus says the option and where it stands.
        OptionSelector* sel = rows[i].get();
        keys.add(FocusItem{r.name, {name, sel->leftArrow.image, sel->rightArrow.image},
                           [sel] { sel->step(1); return true; }, [sel](int by) { sel->step(by); },
                           [sel] {
                               // Gives, for example, "3 cards, option 2 of 2".
                               return sel->options[static_cast<std::size_t>(sel->current - 1)] + ", option " +
                                      std::to_string(sel->current) + " of " + std::to_string(sel->options.size());
                           }});
    };
    float y = 24 * S;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].access) layRow(i, y);

    y += 16 * S;
    frame.addTextButton(moreGames, "moreGamesButton", "more", "More Games", m.cwc, y, 180 * S, true);
    y += 66 * S;
    frame.addRoundButton(share, "shareButton", "share", "assets/share.png", m.cwc - 80 * S, y);
    frame.addRoundButton(rate, "rateButton", "rate", "assets/rate.png", m.cwc, y);
    frame.addRoundButton(stats, "statsButton", "stats", "assets/stats.png", m.cwc + 80 * S, y);
    moreGames.onAction = [](Button&) { eng::engine().services().openUrl(config::developerStoreUrl); };
    share.onAction = [this](Button&) { shareGame(); };
    rate.onAction = [this](Button&) { rateGame(); };
    stats.onAction = [this](Button&) { gotoStats(); };
    keys.addButton(moreGames, "More Games");
    keys.addButton(share, "Share");
    keys.addButton(rate, "Rate");
    keys.addButton(stats, "Statistics");

    // Below the buttons, the rows for playing without sight or with less motion.
    y += 58 * S;
    frame.addText("Accessibility", m.cwc, y, 16 * S, eng::TextAlign::Center, "accessibility title");
    y += 40 * S;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].access) layRow(i, y);
    // The last row has already moved y 48 units past its centre. Taking 24 back gives that row's
    // lower bound, and half a touch size and a margin of 24 follow. A last row with another step
    // would need another correction.
    frame.scroll->setScrollHeight(y - 24 * S + kMinTouchSize * 0.5f + 24 * S);
}

void Settings::applyTheme() {
    for (Button* b : {&frame.back, &moreGames, &share, &rate, &stats}) b->applyTheme();
    for (auto& r : rows) {
        r->leftArrow.applyTheme();
        r->rightArrow.applyTheme();
    }
    keys.applyTheme();
}

void Settings::show(eng::Phase phase) {
    auto& scenes = eng::engine().scenes();
    if (phase == eng::Phase::Will) {
        applyTheme();
        return;
    }
    // The table and the statistics are built afresh from what is stored the next time they
    // show. The scene we came from is still fading out at Will, so they go once we have appeared.
    for (const char* name : {kScenes.game, kScenes.stats})
        if (scenes.find(name)) scenes.removeScene(name);
    // Listening starts only here, after the Will phase has returned above, so a press during the
    // transition does nothing. Whatever is started here must be stopped in hide.
    for (Button* b : {&frame.back, &moreGames, &share, &rate, &stats}) b->listen();
    for (auto& r : rows) r->listen();
    keys.start();
}

void Settings::hide(eng::Phase phase) {
    // Input ends as the screen begins to leave, so no arrow can change a setting during the fade.
    if (phase != eng::Phase::Will) return;
    for (Button* b : {&frame.back, &moreGames, &share, &rate, &stats}) b->stopListening();
    for (auto& r : rows) r->stopListening();
    keys.stop();
}

void Settings::destroy() {
    // The whole frame was built inside this group, so removing it takes the texts, arrows and
    // buttons along. The test lets destroy run when create has not, or twice.
    if (group) group->remove();
    group.reset();
}

void Settings::gotoStats() {
    preferences::save();
    eng::engine().scenes().changeScene(kScenes.stats, 200);
}

// Needs no save of its own, since onOptionChanged has saved after each step.
void Settings::gotoGame() { eng::engine().scenes().changeScene(kScenes.game, 200); }
void Settings::rateGame() { eng::engine().services().openUrl(config::appStoreUrl); }
void Settings::shareGame() { eng::engine().services().share(kShareMessage, config::appStoreUrl); }

}  // namespace sol
