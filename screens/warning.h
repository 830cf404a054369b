// The overlay `warning`: tells the player that a changed draw count applies from the next deal.
// It changes nothing but md().action: "" once it has appeared, "new" when Okay is pressed.
#pragma once
#include "engine/engine.h"
#include "engine/scene.h"
#include "screens/button.h"
#include "screens/dialogPanel.h"
#include "screens/keyFocus.h"

namespace sol {

class Warning : public eng::Scene {
public:
    void create() override;
    void show(eng::Phase phase) override;
    void hide(eng::Phase phase) override;
    void destroy() override;
    void onBackButtonEvent() override { close(100); }
    void applyTheme();

private:
    void close(float fadeMs);

    eng::GroupPtr group;
    DialogPanel dialog;
    Button okay;
    KeyFocus keys;  // Okay answers Enter
    bool closing = false;
};

}  // namespace sol
