// The 35 colour themes and the two ways an object takes a colour from them. Themes 1 to 5 and
// the first fields of 6 are the game's originals, but for the reds of 2 to 4, lightened in
// their own hue just enough to stand 3:1 on the grey card face (their pressed looks kept); from
// 6 on every theme keeps both suit colours readable on the card face, the controls readable on
// the background and a pressed control (uiContrast on its cardFront disc) readable too. Every
// theme also has a card edge of our own ("cardEdge"): the outline's grey over the card face,
// moved towards black or white only as far as it takes to stand 3:1 against the table.
#include "screens/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/md.h"
#include "engine/color.h"
#include "engine/log.h"
#include "screens/motion.h"
#include "screens/transition_color.h"

namespace sol {

namespace {

struct Row {
    const char *bg, *pile, *cardBack, *cardFront, *black, *red, *ui, *uiContrast, *highlight;
};

// bg, pile, cardBack, cardFront, black, red, ui, uiContrast, highlight
const Row kRows[] = {
    {"#2E7D32", "#FFFFFFA0", "#1b5520", "#FFFFFF", "#212121", "#D32F2F", "#ffffff", "#1B5E20", "#FABC3F"},  // 1 green felt
    {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#F48281", "#ffffff", "#F15A59", "#FABC3F"},  // 2 night, coral
    {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#BB9E87", "#ffffff", "#A27B5C", "#FABC3F"},  // 3 night, umber
    {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#FB814A", "#ffffff", "#FB773C", "#FABC3F"},  // 4 night, orange
    {"#000000", "#ffffffA0", "#313133", "#545455", "#DCD7C9", "#6EACDA", "#ffffff", "#6EACDA", "#FABC3F"},  // 5 night, sky
    {"#000000", "#ffffffA0", "#313133", "#E9E6DF", "#1F1F22", "#C2185B", "#ffffff", "#C2185B", "#FABC3F"},  // 6 midnight accent
    {"#1E6B3A", "#FFFFFFA0", "#0F4524", "#FFFFFF", "#1A1A1A", "#C62828", "#FFFFFF", "#0B3A1D", "#FFD54F"},  // 7 classic felt
    {"#0B5D4B", "#FFFFFF99", "#073B30", "#F7F5EF", "#202020", "#B3261E", "#FFFFFF", "#90680B", "#F2C14E"},  // 8 billiard
    {"#3B5323", "#F1F5E6A0", "#26361A", "#FAF8F0", "#263019", "#A4372B", "#F4F1E4", "#66782E", "#E9C46A"},  // 9 moss
    {"#0D1B3E", "#FFFFFFA0", "#1C2E5E", "#FFFFFF", "#14213D", "#C1121F", "#FFFFFF", "#1565E0", "#FFC857"},  // 10 deep navy
    {"#05445E", "#D4F1F4A0", "#0A6E8A", "#F4FBFC", "#102A35", "#B8322A", "#D4F1F4", "#178074", "#FFD166"},  // 11 ocean
    {"#1A237E", "#FFFFFFA0", "#303F9F", "#FAFAFF", "#1B1B2F", "#C2185B", "#FFFFFF", "#8C6A00", "#FFCA28"},  // 12 royal
    {"#263238", "#ECEFF1A0", "#37474F", "#FFFFFF", "#212B30", "#C62828", "#ECEFF1", "#35827B", "#FFB74D"},  // 13 slate
    {"#4E342E", "#FFF3E0A0", "#6D4C41", "#FFF8EE", "#2B1D17", "#B23A1E", "#FFF3E0", "#A66300", "#FFCC80"},  // 14 walnut
    {"#5B1F1A", "#FCE9D9A0", "#7E2E25", "#FFF6EC", "#2A1410", "#B0261A", "#FCE9D9", "#B5570D", "#F6BD60"},  // 15 mahogany
    {"#8B5E34", "#FFFFFFA8", "#5C3A1E", "#FFFDF7", "#2E2014", "#A8321E", "#FFFFFF", "#3E2612", "#FFE08A"},  // 16 oak
    {"#3D0C11", "#FFE5E5A0", "#6B1A23", "#FFF5F5", "#2B1B1E", "#B5172F", "#FFE5E5", "#C8102E", "#FFD166"},  // 17 cherry
    {"#F6D6D6", "#7A4B5299", "#D88C9A", "#FFFFFF", "#3A2E39", "#B3203E", "#4A2E36", "#B3203E", "#8FD6C4"},  // 18 blush
    {"#CDEBD9", "#2F5D4A99", "#6FB59A", "#FFFFFF", "#21342C", "#B7322C", "#1F4336", "#B7322C", "#F6B26B"},  // 19 mint
    {"#E3DAF2", "#4B3B6B99", "#9D8AC7", "#FFFFFF", "#2D2640", "#B0245A", "#3B2F5C", "#B0245A", "#F9C74F"},  // 20 lavender
    {"#D6EAF8", "#24466699", "#6FA3CF", "#FFFFFF", "#1B2A3A", "#B7282E", "#1D3A57", "#B7282E", "#F6C343"},  // 21 sky
    {"#FBE3D2", "#7A4A3099", "#E8A27C", "#FFFFFF", "#33261F", "#B52A1C", "#5A3322", "#B52A1C", "#7CC6C0"},  // 22 peach
    {"#FFF5C2", "#6B5A1299", "#D9B945", "#FFFFFF", "#2A2714", "#B3261E", "#4A3F0F", "#B3261E", "#7FB2F0"},  // 23 lemon
    {"#121212", "#FFFFFF80", "#7A2E2E", "#3A3A3C", "#F2F2F2", "#FF8A80", "#E0E0E0", "#FF8A80", "#FFD54F"},  // 24 charcoal
    {"#1C1C1E", "#FFFFFF88", "#0A4A6E", "#2F2F33", "#E5E5EA", "#FF9F8F", "#F2F2F7", "#64D2FF", "#FFD60A"},  // 25 graphite
    {"#0E1A14", "#B8F2CF90", "#1F5E3D", "#22332A", "#E6F2EA", "#FF8F7A", "#E6F2EA", "#6EE7A8", "#F7D154"},  // 26 obsidian green
    {"#1B1428", "#E8DDFF90", "#5B3A8C", "#2E2440", "#EEE8FA", "#FF8FB1", "#EEE8FA", "#C3A6FF", "#FFC857"},  // 27 dusk
    {"#1E1512", "#FFE8D690", "#6B3E26", "#33261F", "#F5E9DD", "#FF9A76", "#F5E9DD", "#E8A87C", "#FFD166"},  // 28 espresso
    {"#0A1128", "#CFE3FF90", "#2C4A8A", "#1F2A44", "#E8F0FF", "#FF8C94", "#E8F0FF", "#7FB2FF", "#FFD166"},  // 29 night blue
    {"#000000", "#FFFFFFFF", "#003C8F", "#000000", "#FFFFFF", "#FF6B6B", "#FFFFFF", "#FFFF00", "#FFFF00"},  // 30 high contrast dark
    {"#FFFFFF", "#000000FF", "#333333", "#FFFFFF", "#000000", "#C00000", "#000000", "#0040FF", "#FFD400"},  // 31 high contrast light
    {"#000000", "#FFFF00C0", "#262600", "#FFFFFF", "#000000", "#B00020", "#FFFF00", "#2962FF", "#00E5FF"},  // 32 high contrast yellow
    {"#C9A27E", "#2B1A0EA0", "#8A5A3B", "#FFFBF5", "#2B2018", "#A8321E", "#2B1A0E", "#8A4B1F", "#FFF1A8"},  // 33 sandstone
    {"#00695C", "#E0F2F1A0", "#004D40", "#FFFFFF", "#1C2B29", "#C0392B", "#FFFFFF", "#00796B", "#FFD54F"},  // 34 teal
    {"#3E1F47", "#F3E5F5A0", "#5E2D6B", "#FFFFFF", "#2A1A30", "#B0185A", "#F3E5F5", "#8E24AA", "#FFC857"},  // 35 plum
};

struct State {
    std::vector<ThemeRecord> themes;
    int current = 2;
};

State& state() {
    static State s;
    return s;
}

const std::string kEmpty;

}  // namespace

const std::string& ThemeRecord::get(const std::string& key) const {
    if (key == "bg") return bg;
    if (key == "pile") return pile;
    if (key == "cardBack") return cardBack;
    if (key == "cardFront") return cardFront;
    if (key == "black") return black;
    if (key == "red") return red;
    if (key == "ui") return ui;
    if (key == "uiContrast") return uiContrast;
    if (key == "highlight") return highlight;
    if (key == "cardEdge") return cardEdge;
    return kEmpty;
}

namespace theme {

std::string cardEdgeFor(const std::string& bgText, const std::string& frontText) {
    const eng::Color bg = eng::parseColor(bgText).value_or(eng::Color{}),
                     front = eng::parseColor(frontText).value_or(eng::Color{});
    auto mix = [](const eng::Color& a, const eng::Color& b, float t) {
        return eng::Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    // The outline as it always looked: #8c8c8c at three quarters over the card's face.
    const float grey = 0x8c / 255.f;
    const eng::Color start = mix(front, eng::Color{grey, grey, grey, 1}, 0.75f);
    auto hex = [](const eng::Color& c) {
        char buf[8];
        auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
        return std::string(buf);
    };
    // A little above 3, so that the colour rounded to its text still reaches it.
    constexpr float kEdgeContrast = 3.02f;
    const eng::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    for (int step = 0; step <= 50; ++step) {
        const float t = static_cast<float>(step) / 50;
        for (const eng::Color& towards : {black, white}) {
            const eng::Color c = mix(start, towards, t);
            if (eng::contrastRatio(c, bg) >= kEdgeContrast) return hex(c);
        }
    }
    return hex(eng::contrastRatio(black, bg) > eng::contrastRatio(white, bg) ? black : white);
}

void initThemes() {
    // Built afresh, so a second start in the same process (tests) does not double the list.
    auto& list = state().themes;
    list.clear();
    for (const Row& r : kRows)
        list.push_back({"color", r.bg, r.pile, r.cardBack, r.cardFront, r.black, r.red, r.ui, r.uiContrast, r.highlight,
                        cardEdgeFor(r.bg, r.cardFront)});
}

void setCurrentTheme(int n) { state().current = n; }
const char* name(int n) {
    static const char* const names[] = {
        "green felt",
        "night, coral",
        "night, umber",
        "night, orange",
        "night, sky",
        "midnight accent",
        "classic felt",
        "billiard",
        "moss",
        "deep navy",
        "ocean",
        "royal",
        "slate",
        "walnut",
        "mahogany",
        "oak",
        "cherry",
        "blush",
        "mint",
        "lavender",
        "sky",
        "peach",
        "lemon",
        "charcoal",
        "graphite",
        "obsidian green",
        "dusk",
        "espresso",
        "night blue",
        "high contrast dark",
        "high contrast light",
        "high contrast yellow",
        "sandstone",
        "teal",
        "plum"};
    return n >= 1 && n <= 35 ? names[n - 1] : "";
}

int currentThemeNumber() { return state().current; }

const std::vector<ThemeRecord>& themes() {
    if (state().themes.empty()) initThemes();
    return state().themes;
}

const ThemeRecord& record(int n) {
    const auto& list = themes();
    if (n < 1 || n > static_cast<int>(list.size())) {
        eng::log::line("Theme " + std::to_string(n) + " does not exist; using theme 2");
        n = 2;
    }
    return list[static_cast<std::size_t>(n - 1)];
}

eng::Color colorOf(int n, const std::string& key) {
    const std::string& text = record(n).get(key);
    if (auto c = eng::parseColor(text)) return *c;
    eng::log::line("Theme " + std::to_string(n) + " has no colour \"" + key + "\"; using white");
    return eng::Color{};
}

void setTheme(const eng::ObjPtr& obj, const std::string& key, float timeMs) {
    const eng::Color start = colorOf(md().prevTheme, key);
    const eng::Color end = colorOf(md().currentTheme, key);
    if (record(md().currentTheme).themeType != "color") return;
    fromtocolor(obj, start, end, motion::colourMs(timeMs), 0, eng::Easing::Linear);
}

void updateColor(const eng::ObjPtr& obj, const std::string& startKey, const std::string& endKey) {
    const int n = md().currentTheme;
    fromtocolor(obj, colorOf(n, startKey), colorOf(n, endKey), motion::colourMs(200), 0, eng::Easing::Linear);
}

}  // namespace theme
}  // namespace sol
