// The overlay `newGame`: asks the player to confirm that the game in progress may be abandoned.
// Its answer is md().action: "" until a button is pressed, then "new" or "cancel". Whoever
// opened it hears of its closing through the callback given to whenClosed, whatever the answer.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/dialogPanel.h"
#include "screens/keyFocus.h"

namespace sol {

class NewGame : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override;
    void applyTheme();
    // Called once the dialog has fully closed; the opener reads md().action then.
    void whenClosed(std::function<void()> fn) { onClosed = std::move(fn); }

private:
    void answer(const std::string& action);
    void close(float fadeMs);

    eng::GroupPtr group;
    DialogPanel dialog;
    std::array<Button, 2> buttons;  // "New Game", "Cancel"
    KeyFocus keys;                  // New Game answers Enter
    bool closing = false;
    std::function<void()> onClosed;
};

}  // namespace sol
