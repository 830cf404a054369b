// The first scene: the maker's logo on a dark background for a moment, then the table.
#include "screens/splashscreen.h"

#include "app/md.h"
#include "app/sceneNames.h"
#include "engine/engine.h"

namespace sol {

void Splashscreen::create() {
    eng::Engine& e = eng::engine();
    const int api = e.services().androidApiLevel();
    // Before KitKat there is no immersive mode: dim the bars instead.
    e.services().setSystemBarMode(api > 0 && api < 19 ? eng::SystemBarMode::LowProfile
                                                      : eng::SystemBarMode::ImmersiveSticky);

    Md& m = md();
    m.splashscreen = viewPtr();

    auto bg = eng::addRect(&view(), m.cwc, m.chc, m.acw, m.ach);
    bg->name = "splashBackground";
    bg->fill = eng::parseColor(m.splashScreenBGColor).value_or(eng::Color{0.1f, 0.1f, 0.125f, 1});

    auto logo = eng::addImage(&view(), "quorvel.png", m.cw, m.cw / 3.46f);
    logo->name = "splashLogo";
    logo->x = m.cwc;
    logo->y = m.chc;
    logo->fill = eng::Color{1, 1, 1, 1};
}

void Splashscreen::show(eng::Phase phase) {
    if (phase != eng::Phase::Did) return;
    auto logo = view().findByName("splashLogo");
    if (!logo) return;
    // The logo is already opaque: this is a short pause before the hand-over.
    eng::TweenParams p;
    p.to = {{eng::Prop::Alpha, 1}};
    p.timeMs = 100;
    p.onComplete = [] { eng::engine().scenes().changeScene(kScenes.game, 200); };
    eng::engine().tweens().animate(logo, std::move(p));
}

void Splashscreen::hide(eng::Phase phase) {
    if (phase == eng::Phase::Will) {
        eng::engine().tweens().cancelAll();
    } else if (md().background) {
        md().background->alpha = 1;
    }
}

void Splashscreen::destroy() {
    for (const char* name : {"splashLogo", "splashBackground"})
        if (auto o = view().findByName(name)) o->remove();
    md().splashscreen.reset();
}

}  // namespace sol
