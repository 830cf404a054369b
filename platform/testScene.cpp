// The shell's own test scene "enginetest": a few of every kind of display object, a tap
// counter and a pulse, for trying the platform without the game.
#include "platform/testScene.h"

#include <string>

#include "engine/log.h"

namespace plat {

namespace {

eng::Color rgb(float r, float g, float b) { return eng::Color{r, g, b, 1}; }

// Builds its objects in create and keeps pointers only to the three that listeners change later:
// the panel, the circle and the counter. The listeners capture this, so the scene must stay alive
// for as long as they can be called.
class EngineTestScene : public eng::Scene {
public:
    explicit EngineTestScene(eng::Engine& e) : e_(e) {}

    void create() override {
        eng::Group& v = view();
        const auto& sm = e_.screen();
        // The background covers the bleed bands too.
        auto bg = eng::addRect(&v, 160, 240, sm.windowSize.width, sm.windowSize.height);
        bg->fill = rgb(0.05f, 0.32f, 0.18f);
        bg->name = "background";

        auto panel = eng::addRoundedRect(&v, 160, 120, 280, 140, 16);
        panel->fill = rgb(0.1f, 0.1f, 0.12f);
        panel->stroke = rgb(0.95f, 0.8f, 0.2f);
        panel->strokeWidth = 3;
        panel->name = "panel";
        // Kept for the key listener below, which recolours it on "t".
        panel_ = panel;

        eng::TextOptions title;
        title.text = "Engine test \xE2\x99\xA0\xE2\x99\xA5 \xF0\x9F\x9B\x91";
        title.x = 160;
        title.y = 80;
        title.font = "Figtree-Bold.ttf";
        title.fontSize = 22;
        eng::addText(&v, title)->name = "title";

        eng::TextOptions body;
        body.text = "Tap the circle. Keys: t toggles the panel, s saves a screenshot, Escape leaves.";
        body.x = 160;
        body.y = 140;
        body.width = 250;
        body.font = "Figtree-Medium.ttf";
        body.fontSize = 14;
        auto bodyText = eng::addText(&v, body);
        bodyText->fill = rgb(0.85f, 0.85f, 0.85f);

        // Four cards spread evenly about the centre line x = 160: x runs 70, 130, 190, 250 and
        // rotation -12, -4, 4, 12. The odd ones (i = 1 and 3) get the reddish fill.
        for (int i = 0; i < 4; ++i) {
            auto card = eng::addImage(&v, "quorvel.png", 60, 84);
            card->x = 70 + 60.0f * i;
            card->y = 290;
            card->rotation = -12.0f + 8.0f * i;
            card->fill = i % 2 ? rgb(1, 0.6f, 0.6f) : rgb(1, 1, 1);
        }

        auto line = eng::addLine(&v, 20, 230, 300, 230);
        line->stroke = rgb(1, 1, 1);
        line->strokeWidth = 2;

        circle_ = eng::addCircle(&v, 160, 400, 40);
        circle_->fill = rgb(0.9f, 0.3f, 0.2f);
        circle_->name = "circle";
        // Only Began counts as a tap; the other phases return true without changing anything.
        // counter_ is assigned further down in create, which works because the lambda reads the
        // member when a touch arrives.
        circle_->addTouchListener([this](const eng::TouchEvent& ev) {
            if (ev.phase != eng::TouchPhase::Began) return true;
            ++taps_;
            counter_->setText("Taps: " + std::to_string(taps_));
            eng::TweenParams up;
            up.to = {{eng::Prop::XScale, 1.3f}, {eng::Prop::YScale, 1.3f}};
            up.timeMs = 120;
            up.easing = eng::Easing::OutQuad;
            // The shrink starts from the grow's completion, so the two run one after the other:
            // 120 ms up to 1.3, then 120 ms back to 1.
            up.onComplete = [this] {
                eng::TweenParams down;
                down.to = {{eng::Prop::XScale, 1.0f}, {eng::Prop::YScale, 1.0f}};
                down.timeMs = 120;
                e_.tweens().animate(circle_, down);
            };
            e_.tweens().animate(circle_, up);
            return true;
        });

        eng::TextOptions count;
        count.text = "Taps: 0";
        count.x = 160;
        count.y = 460;
        count.font = "Figtree-Medium.ttf";
        count.fontSize = 18;
        counter_ = eng::addText(&v, count);
        counter_->name = "counter";

        // Acting on Up alone gives one action per key release. Keys other than "t" and "s" return
        // false, Escape among them, so they are not claimed here.
        keyListener_ = e_.addKeyListener([this](const eng::KeyEvent& k) {
            if (k.phase != eng::KeyPhase::Up) return false;
            if (k.keyName == "t") {
                dark_ = !dark_;
                panel_->fill = dark_ ? rgb(0.1f, 0.1f, 0.12f) : rgb(0.2f, 0.3f, 0.7f);
                return true;
            }
            if (k.keyName == "s") {
                e_.services().captureScreenToAlbum();
                return true;
            }
            return false;
        });
        // The event's numeric value indexes names, so the order must match eng::SystemEvent; a
        // value added there needs its name here too.
        systemListener_ = e_.addSystemListener([](eng::SystemEvent s) {
            static const char* names[] = {"start", "suspend", "resume", "exit"};
            eng::log::line(std::string("Engine test: system event ") + names[static_cast<int>(s)]);
        });
    }

    // Takes back the ids that create stored, so create must have run first. The key listener would
    // otherwise go on using this after the scene is gone.
    void destroy() override {
        e_.removeKeyListener(keyListener_);
        e_.removeSystemListener(systemListener_);
    }

private:
    eng::Engine& e_;
    eng::ObjPtr panel_, circle_, counter_;
    eng::ListenerId keyListener_, systemListener_;
    int taps_ = 0;
    // Starts true to match the panel's first fill, so the first "t" turns it blue.
    bool dark_ = true;
};

}  // namespace

// The factory holds the engine by reference and makes a new scene on each call, so taps and panel
// colour start afresh.
void registerEngineTestScene(eng::Engine& e) {
    e.scenes().registerScene("enginetest", [&e] { return std::make_unique<EngineTestScene>(e); });
}

}  // namespace plat
