// What the overlay dialogs draw (the new game dialog, the warning, the result panel): a panel with
// rounded corners centred on the screen, filled with `bg` and outlined with `ui`, a wrapped
// message in `ui`, and outlined text buttons inside it (outline taking the touches, a filled
// backdrop above it, the label on top). Sizes scale with sizingRatio.
#pragma once
#include <string>

#include "engine/engine.h"
#include "screens/button.h"

namespace sol {

struct DialogPanel {
    eng::ObjPtr panel, message;

    // Named `name` + "Panel" and `name` + "Message"; the message's centre lies messageAbove
    // content units (before sizing) above the screen's centre.
    void build(eng::Group* g, const std::string& name, float height, const std::string& text, float messageAbove);
    // Fill `bg` and message `ui` with setTheme; the outline at once to the theme's `ui`.
    void applyTheme() const;
    // A button of the dialog at content height y, centred, 0.7 of the panel wide.
    ButtonSpec buttonSpec(const std::string& name, const std::string& action, const std::string& label, float y) const;
};

}  // namespace sol
