// The warning notice over the settings screen: a panel with one message and one button, drawn
// like the new game dialog. Closing it calls nothing: the settings screen stays as it was.
#include "screens/warning.h"

#include "app/md.h"

namespace sol {

void Warning::create() {
    const Md& m = md();
    buildPanel("warning", 150, "Change will take effect in the next deal", 30,
               "Change will take effect in the next deal");
    addChoice(okay, "okayButton", "okay", "Okay", "new", m.chc + 30 * m.sizingRatio);
}

}  // namespace sol
