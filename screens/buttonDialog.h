// What the overlay dialogs of a few buttons share (the new game dialog, the warning notice, the
// result panel): their panel, their buttons and keys, and one life. Themed as they fade in,
// they listen once they have appeared, go deaf as they start to fade out and leave with their
// group. Opening empties md().action; a button's press records its answer there and closes the
// dialog in 300 ms; the back key closes it in 100 ms and leaves md().action as it is. Whoever
// opened it hears of its closing through whenClosed, whatever the answer.
// Invariants: once closing, nothing answers again (a second tap during the fade-out); the first
// button is the default one, which Enter answers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/dialogPanel.h"
#include "screens/keyFocus.h"

namespace sol {

class ButtonDialog : public eng::Scene {
public:
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { close(100); }
    virtual void applyTheme();
    // Called once the dialog has fully closed; the opener reads md().action then.
    void whenClosed(std::function<void()> fn) { onClosed_ = std::move(fn); }

protected:
    // From create(), first: empties md().action and builds the panel (see DialogPanel::build)
    // in a new group of the view; `spoken` is what the keys say as the dialog appears.
    void buildPanel(const std::string& name, float height, const std::string& text, float messageAbove,
                    const std::string& spoken);
    // A button of the panel at content height y, reached by the keys in the order added; its
    // press records `answer` in md().action. The button lives as long as the dialog.
    void addChoice(Button& b, const std::string& name, const std::string& action, const std::string& label,
                   const std::string& answer, float y);

    eng::GroupPtr group;
    DialogPanel dialog;
    KeyFocus keys;

private:
    void close(float fadeMs);

    std::vector<Button*> buttons_;
    bool closing_ = false;
    std::function<void()> onClosed_;
};

}  // namespace sol
