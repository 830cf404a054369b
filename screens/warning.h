// The overlay `warning`: tells the player that a changed draw count applies from the next deal.
// It changes nothing but md().action: "" from its opening, "new" when Okay is pressed.
#pragma once
#include "screens/buttonDialog.h"

namespace sol {

class Warning : public ButtonDialog {
public:
    void create() override;

private:
    Button okay;  // answers Enter
};

}  // namespace sol
