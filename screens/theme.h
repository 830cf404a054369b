// The 35 colour themes and the two ways an object is coloured from them.
#pragma once
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/tween.h"

namespace sol {

struct ThemeRecord {
    std::string themeType = "color";
    std::string bg, pile, cardBack, cardFront, black, red, ui, uiContrast, highlight;
    // Not one of the stored keys: the cards' outline, made from bg and cardFront to stand at
    // least 3:1 against the table.
    std::string cardEdge;
    // The colour text under a key ("bg", "pile", ... "highlight", "cardEdge"); "" for an unknown key.
    const std::string& get(const std::string& key) const;
};

namespace theme {
void initThemes();
// The card edge of a theme of these background and card face colours.
std::string cardEdgeFor(const std::string& bg, const std::string& cardFront);
void setCurrentTheme(int n);
int currentThemeNumber();
const std::vector<ThemeRecord>& themes();
const ThemeRecord& record(int n);  // 1..35; a number out of range gives theme 2
// Theme n's name as said to the player ("green felt"); "" out of range.
const char* name(int n);
// Colour under a key in theme n, parsed (white for anything unparsable).
eng::Color colorOf(int n, const std::string& key);
// Fades from md().prevTheme's colour under key to md().currentTheme's, linear, no tag.
void setTheme(const eng::ObjPtr& obj, const std::string& key, float timeMs = 300);
// Fades between two keys of the current theme over 200 ms.
void updateColor(const eng::ObjPtr& obj, const std::string& startKey, const std::string& endKey);
}  // namespace theme

}  // namespace sol
