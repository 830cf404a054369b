// The local advert service: timed loads, and the house advert drawn in the engine's front
// layer with a label, a close button and the back key.
#include "ads/localAdService.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/md.h"
#include "engine/log.h"
#include "storage/utils.h"

namespace sol {

namespace {

// The house advert in content units; the picture is rasterised at four times this.
constexpr float kAdvertWidth = 264, kAdvertHeight = 396;
constexpr float kCloseRadius = 16;
constexpr float kCloseDimAlpha = 0.35f;  // the close button before it answers
constexpr double kMaxSettingMs = 600'000;

eng::Color rgb(const char* text) { return eng::parseColor(text).value_or(eng::Color{}); }

std::optional<double> parseMs(const std::string& s) {
    if (s.empty() || s.size() > 7 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const double v = std::stod(s);
    if (v > kMaxSettingMs) return std::nullopt;
    return v;
}

}  // namespace

LocalAdSettings readLocalAdSettings(const eng::AppSettings& appSettings) {
    LocalAdSettings s;
    for (const auto& setting : appSettings) {
        // Plain references, not a structured binding: the browser's compiler cannot capture those.
        const std::string& name = setting.first;
        const std::string& value = setting.second;
        // flag is false for the first word, true for the second.
        auto choice = [&](const char* no, const char* yes, bool& flag) {
            if (value == no) flag = false;
            else if (value == yes) flag = true;
            else eng::log::line("Setting error: " + name + " is " + no + " or " + yes + ", not \"" + value + "\"");
        };
        auto ms = [&](double& out) {
            if (auto v = parseMs(value)) out = *v;
            else eng::log::line("Setting error: " + name + " wants milliseconds, 0 to 600000: \"" + value + "\"");
        };
        if (name == "adLoadMs") ms(s.loadMs);
        else if (name == "adCloseMs") ms(s.closeDelayMs);
        else if (name == "adLoad") choice("ok", "fail", s.failLoads);
        else if (name == "adInit") choice("ok", "never", s.neverInit);
        else if (name == "ads") choice("on", "off", s.adsOff);
        else eng::log::line("Setting error: unknown setting \"" + name + "\"");
    }
    return s;
}

void useLocalAdService(eng::Engine& e, const eng::AppSettings& appSettings, HouseAdTarget target) {
    const LocalAdSettings s = readLocalAdSettings(appSettings);
    if (s.adsOff) {
        md().adsEnabled = false;
        eng::log::line("Adverts off for this run (ads=off)");
    }
    if (!e.adService()) e.setAdService(std::make_unique<LocalAdService>(e, s, std::move(target)));
}

// ---------------------------------------------------------------------------------------------

LocalAdService::LocalAdService(eng::Engine& e, LocalAdSettings settings, HouseAdTarget target)
    : e_(e), settings_(settings), target_(std::move(target)) {}

LocalAdService::~LocalAdService() {
    // Nothing of ours may call back once we are gone. The advert's close timer ends with its
    // view; the loads and the events on their way belong to the service, which is no display
    // object, so they are cancelled here by hand, and so is the key listener (see show()).
    for (eng::TimerId t : outbox_) e_.timers().cancel(t);
    if (loadTimer_) e_.timers().cancel(loadTimer_);
    if (keyListener_) e_.removeKeyListener(keyListener_);
    if (view_) view_->remove();
}

void LocalAdService::emit(eng::AdEventKind kind, eng::AdType type, const std::string& name) {
    const eng::AdEvent ev{kind, type, name};
    // A timer due now fires at the next step of the clock (inside a firing, at the one after).
    const eng::TimerId id = e_.timers().after(0, [this, ev](const eng::TimerEvent& t) {
        outbox_.erase(std::remove(outbox_.begin(), outbox_.end(), t.source), outbox_.end());
        if (handler_) handler_(ev);
    });
    outbox_.push_back(id);
}

void LocalAdService::init(Handler handler, bool testMode) {
    handler_ = std::move(handler);
    testMode_ = testMode;
    if (settings_.neverInit) {
        eng::log::line("Local adverts: initialisation will not answer (adInit=never)");
        return;
    }
    emit(eng::AdEventKind::Init, eng::AdType::Interstitial, "init");
}

void LocalAdService::load(eng::AdType type, const std::string& unitId) {
    const std::string typeName = eng::adTypeName(type);
    if (type != eng::AdType::Interstitial) {
        eng::log::line("Local adverts: no " + typeName + " adverts here; the load fails");
        emit(eng::AdEventKind::Failed, type, "failed");
        return;
    }
    if (loadTimer_) {
        eng::log::line("Local adverts: an interstitial is loading already; request ignored");
        return;
    }
    eng::log::line("Local adverts: loading an interstitial for \"" + unitId + "\"");
    loadTimer_ = e_.timers().after(settings_.loadMs, [this](const eng::TimerEvent&) {
        loadTimer_ = {};
        if (settings_.failLoads) {
            emit(eng::AdEventKind::Failed, eng::AdType::Interstitial, "failed");
            return;
        }
        loaded_ = true;
        emit(eng::AdEventKind::Loaded, eng::AdType::Interstitial, "loaded");
    });
}

void LocalAdService::show(eng::AdType type) {
    if (view_) {
        eng::log::line("Local adverts: an advert is showing already");
        return;
    }
    if (type != eng::AdType::Interstitial || !loaded_) {
        eng::log::line(std::string("Local adverts: no ") + eng::adTypeName(type) + " loaded; nothing shown");
        return;
    }
    loaded_ = false;
    buildView();
    // Heard before every other listener, which only the unowned form offers: removed by hand
    // when the advert closes. The close timer ends with the advert's view.
    keyListener_ = e_.addKeyListener([this](const eng::KeyEvent& k) { return onKey(k); }, true);
    e_.timers().after(view_, settings_.closeDelayMs, [this](const eng::TimerEvent&) {
        if (!close_) return;
        close_->canTouch = true;
        close_->image->alpha = 1;
    });
    emit(eng::AdEventKind::Displayed, eng::AdType::Interstitial, "displayed");
}

void LocalAdService::buildView() {
    const Md& m = md();
    // The whole screen, bleed bands included: an interstitial hides the app entirely.
    const float top = -m.bleedHeightHalf, left = -m.bleedWidthHalf, right = m.cw + m.bleedWidthHalf;
    const float rowY = top + 22;

    view_ = eng::addGroup(&e_.frontLayer());
    view_->name = "advert";
    auto backdrop = eng::addRect(view_.get(), m.cwc, m.chc, m.acw, m.ach);
    backdrop->name = "advertBackdrop";
    backdrop->fill = rgb("#0e1014");
    backdrop->addTouchListener([](const eng::TouchEvent&) { return true; });  // nothing beneath hears it

    advert_ = eng::addImage(view_.get(), "assets/houseAd.png", kAdvertWidth, kAdvertHeight);
    advert_->name = "advertImage";
    advert_->x = m.cwc;
    advert_->y = m.chc;
    advert_->addTouchListener([this](const eng::TouchEvent& t) { return onAdvertTouch(t, *advert_, false); });

    // The advert's words, over the picture's empty band (the rasteriser draws no text).
    const float advertTop = m.chc - kAdvertHeight / 2;
    struct Line {
        const char* text;
        const std::string& font;
        float size, y;
        const char* colour;
    } const lines[] = {
        {"Make the table yours", m.font, 21, 270, "#ffffff"},
        {"35 colour themes, one tap away", m.font2, 13, 296, "#d9ece2"},
        {"Try a theme", m.font2, 15, 344, "#173b2d"},
    };
    for (const Line& l : lines) {
        eng::TextOptions o;
        o.text = l.text;
        o.x = m.cwc;
        o.y = advertTop + l.y;
        o.font = l.font;
        o.fontSize = l.size;
        eng::addText(view_.get(), o)->fill = rgb(l.colour);
    }
    // The picture's "Try a theme" button (its rectangle in the drawing's units), above the words.
    auto tryTheme = eng::addRect(view_.get(), m.cwc, advertTop + 344, 140, 36);
    tryTheme->name = "advertTryTheme";
    tryTheme->alpha = 0;
    tryTheme->touchableWhenClear = true;
    tryTheme->addTouchListener([this, area = tryTheme.get()](const eng::TouchEvent& t) {
        return onAdvertTouch(t, *area, true);
    });

    eng::TextOptions label;
    label.text = testMode_ ? "Test advertisement" : "Advertisement";
    label.font = m.font2;
    label.fontSize = 12;
    label.y = rowY;
    auto labelText = eng::addText(view_.get(), label);
    labelText->name = "advertLabel";
    labelText->x = left + 14 + labelText->width / 2;
    labelText->fill = rgb("#c9ccd3");

    const float closeX = right - 24;
    auto ring = eng::addCircle(view_.get(), closeX, rowY, kCloseRadius);
    ring->fill = rgb("#2a2d35");
    ring->stroke = rgb("#c9ccd3");
    ring->strokeWidth = 1.5f;
    // The pressed look: the disc over the ring lights up.
    ButtonSpec spec = roundButton("advertClose", "close", "assets/close.png", closeX, rowY, kCloseRadius * 2, kCloseRadius);
    spec.alpha = kCloseDimAlpha;
    spec.backdropAlpha = 0;
    spec.backdropToBack = false;     // behind everything would be behind the backdrop
    spec.strictRelease = true;
    spec.themed = false;             // an advert is not in the table's colours
    spec.tag = "";                   // nor among its tagged fades
    close_ = std::make_unique<Button>();
    close_->build(view_.get(), spec);
    close_->icon->fill = rgb("#50545f");
    close_->canTouch = false;
    close_->onAction = [this](Button&) { close(); };
    close_->listen();
    keys_ = std::make_unique<KeyFocus>();
    keys_->bind(view_, "Advertisement");
    keys_->addButton(*close_, "Close advertisement");
    keys_->ring().useColours(rgb("#ffffff"), rgb("#0e1014"));
    keys_->start(false);
}

void LocalAdService::close() {
    if (!view_) return;
    if (keyListener_) e_.removeKeyListener(keyListener_);
    keyListener_ = {};
    close_->stopListening();
    keys_->stop();  // kept until the next advert: close() may run from inside its onKey
    view_->remove();  // its close timer ends with it; a finger still on it loses its focus
    view_.reset();
    advert_.reset();
    advertTouch_ = -1;
    emit(eng::AdEventKind::Closed, eng::AdType::Interstitial, "closed");
}

bool LocalAdService::onKey(const eng::KeyEvent& k) {
    // The desktop's back keys, as the app has them: Escape (the phone's back) and B.
    if ((k.keyName == "back" || k.keyName == "b") && k.phase == eng::KeyPhase::Up) close();
    else if (keys_) keys_->onKey(k);
    return true;  // every key is the advert's while it shows
}

bool LocalAdService::onAdvertTouch(const eng::TouchEvent& t, eng::DisplayObject& area, bool opens) {
    switch (t.phase) {
    case eng::TouchPhase::Began:
        advertTouch_ = t.id;
        e_.captureTouch(&area, t.id);
        break;
    case eng::TouchPhase::Moved: break;
    case eng::TouchPhase::Ended:
        if (advertTouch_ == t.id && utils::isInRect(t.x, t.y, area.contentBounds())) {
            advertTouch_ = -1;
            emit(eng::AdEventKind::Clicked, eng::AdType::Interstitial, "clicked");
            if (!opens) {
                // A phone would open the advertiser's page; the picture of the house advert opens nothing.
                eng::log::line("Local adverts: the house advert was tapped; nothing opens");
                break;
            }
            // The house advert's advertiser is the app: its button leads to the themes.
            eng::log::line("Local adverts: \"Try a theme\" was tapped; the theme selector opens");
            close();
            if (target_) target_();
            break;
        }
        advertTouch_ = -1;
        break;
    case eng::TouchPhase::Cancelled: advertTouch_ = -1; break;
    }
    return true;
}

}  // namespace sol
