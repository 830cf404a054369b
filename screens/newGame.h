// The overlay `newGame`: asks the player to confirm that the game in progress may be abandoned.
// Its answer is md().action: "" until a button is pressed, then "new" or "cancel". Whoever
// opened it hears of its closing through the callback given to whenClosed, whatever the answer.
#pragma once
#include <array>

#include "screens/buttonDialog.h"

namespace sol {

class NewGame : public ButtonDialog {
public:
    void create() override;

private:
    std::array<Button, 2> buttons;  // "New Game", "Cancel"; New Game answers Enter
};

}  // namespace sol
