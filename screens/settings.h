// The scene `settings`: the option rows (scoring, draw, layout, shuffle, hints, hint action,
// tap-to-move, referee; announcements and reduced motion under "Accessibility"), "More Games",
// share, rate and the way to the statistics. Every step of
// an arrow is stored and saved at once; the table reads the stored values when it is built again.
//
// Invariants: the buttons and arrows listen only while the screen is fully shown; each
// selector's `current` is always the option its label shows (or is fading to).
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/keyFocus.h"
#include "screens/screenFrame.h"

namespace sol {

// The message the share button hands to the platform's share sheet, with the game's link.
extern const char* const kShareMessage;

// One option control: the label showing the option in force between a left and a right arrow.
struct OptionSelector {
    using Change = std::function<void(const std::string& group, int option, const std::string& text)>;
    eng::ObjPtr label;
    Button leftArrow, rightArrow;
    std::vector<std::string> options;
    int current = 1;  // 1-based
    bool wrap = true;
    std::string group;
    Change onChange;

    // Fades the label to the option's text and reports the change at once.
    void updateSelection(int option);
    void step(int by);  // an arrow's release inside it
    void listen();
    void stopListening();
};

class Settings : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { gotoGame(); }

    void gotoGame();
    void gotoStats();  // saves the preferences first
    void rateGame();
    void shareGame();
    void applyTheme();

    // The option number that shows the stored value of a preference (1-based).
    static int optionIndexFor(const std::string& key);
    // Stores the choice of a row and saves; a change of the draw count shows the warning.
    static void onOptionChanged(const std::string& group, int option, const std::string& text);

    // Builds one option control in the scrolling area, centred at (x, y), arrows `distance` away.
    void optionSelector(OptionSelector& s, float x, float y, std::vector<std::string> options, int first,
                        bool wrap, const std::string& group, float distance, OptionSelector::Change change);

    const OptionSelector& selector(const std::string& group) const;
    ScreenFrame frame;
    const KeyFocus& keyFocus() const { return keys; }

private:
    eng::GroupPtr group;
    std::vector<std::unique_ptr<OptionSelector>> rows;
    Button moreGames, share, rate, stats;
    KeyFocus keys;  // back, each row (Left/Right step it), the four buttons
};

}  // namespace sol
