// The result panel at the win: drawn like the new game dialog (panel, message, outlined
// buttons), with the game's figures in rows between its title and its buttons.
#include "screens/winPanel.h"

#include <vector>

#include "app/md.h"
#include "screens/theme.h"

namespace sol {

namespace {
std::vector<std::string> marksOf(const WinResult& r) {
    std::vector<std::string> set;
    if (r.newHighScore) set.emplace_back("New high score!");
    if (r.newBestTime) set.emplace_back("New best time!");
    return set;
}
}  // namespace

std::string winSentence(const WinResult& r) {
    std::string s = "Game won! Score: " + r.score + ". Time: " + r.time + ". Moves: " + std::to_string(r.moves) + ".";
    for (const std::string& mark : marksOf(r)) s += " " + mark;
    return s;
}

void WinPanel::create() {
    const Md& m = md();
    const float s = m.sizingRatio;
    // Close and the back key leave md().action empty.
    buildPanel("win", 290, "Game Won!", 112, "Game won!");
    dialog.message->font = m.font;
    dialog.message->fontSize = 22 * s;

    // Labels from the panel's left edge, values to its right edge.
    const float inset = 26 * s;
    const float left = m.cwc - dialog.panel->width / 2 + inset, right = m.cwc + dialog.panel->width / 2 - inset;
    const char* labels[] = {"Score", "Time", "Moves"};
    const char* names[] = {"winScore", "winTime", "winMoves"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = m.chc + (-72.f + 26.f * static_cast<float>(i)) * s;
        eng::TextOptions t;
        t.font = m.font2;
        t.fontSize = 15 * s;
        t.y = y;
        t.text = labels[i];
        rows[i].label = eng::addText(group.get(), t);
        rows[i].label->x = left + rows[i].label->measuredWidth() / 2;  // texts are placed by their centres
        rows[i].label->name = std::string(names[i]) + "Label";
        t.text = "";
        t.font = m.font;
        rows[i].value = eng::addText(group.get(), t);
        rows[i].value->name = names[i];
    }
    valuesRight = right;
    eng::TextOptions mk;
    mk.font = m.font;
    mk.fontSize = 13 * s;
    mk.x = m.cwc;
    mk.y = m.chc + 8 * s;
    marks = eng::addText(group.get(), mk);
    marks->name = "winMarks";

    addChoice(buttons[0], "winNewGameButton", "new", "New Game", "new", m.chc + 52 * s);
    addChoice(buttons[1], "winCloseButton", "close", "Close", "", m.chc + 102 * s);
}

void WinPanel::setResult(const WinResult& r) {
    const std::string values[] = {r.score, r.time, std::to_string(r.moves)};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].value->setText(values[i]);
        rows[i].value->x = valuesRight - rows[i].value->measuredWidth() / 2;
    }
    std::string drawn;  // a wide gap between the marks
    for (const std::string& mark : marksOf(r)) drawn += (drawn.empty() ? "" : "   ") + mark;
    marks->setText(drawn);
    // The table said the result at the win; the panel, coming after the show, names itself.
    keys.bindScene(*this, "Result");
}

void WinPanel::applyTheme() {
    ButtonDialog::applyTheme();
    for (const Row& r : rows) {
        theme::setTheme(r.label, "ui");
        theme::setTheme(r.value, "ui");
    }
    theme::setTheme(marks, "ui");
}

eng::Scene* WinPanel::beneath() const {
    eng::Scene* s = eng::engine().scenes().current();
    return s == this ? nullptr : s;
}

void WinPanel::onApplicationSuspend() {
    if (eng::Scene* s = beneath()) s->onApplicationSuspend();
}

void WinPanel::onApplicationResume() {
    if (eng::Scene* s = beneath()) s->onApplicationResume();
}

}  // namespace sol
