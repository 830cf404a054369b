#include "screens/keyFocus.h"

#include <algorithm>

#include "engine/log.h"
#include "screens/announcer.h"

namespace sol {

namespace {
// The started focus lists, in order of starting.
std::vector<KeyFocus*>& started() {
    static std::vector<KeyFocus*> list;
    return list;
}
}  // namespace

KeyFocus::~KeyFocus() {
    std::erase(started(), this);
    // Those this one covered are in front again: what covers a screen is above it and goes first.
    // Their place is asked of no one, so this holds while the engine itself goes too. One that
    // stopped meanwhile is no longer among the started and is left alone.
    for (KeyFocus* f : covering_) {
        if (std::find(started().begin(), started().end(), f) == started().end() || !f->covered_) continue;
        f->covered_ = false;
        if (eng::hasEngine() && eng::engine().keyFocusShown()) f->show(false);
    }
}

void KeyFocus::coverOthers() {
    for (KeyFocus* f : started())
        if (f != this && !f->inFront() && f->ring_.shown()) {
            f->ring_.hide();
            f->covered_ = true;
            covering_.push_back(f);
        }
}

void KeyFocus::bind(const eng::ObjPtr& owner, std::string screenName, std::function<bool()> inFront,
                    eng::ScrollView* scroll) {
    owner_ = owner;
    screenName_ = std::move(screenName);
    inFront_ = std::move(inFront);
    scroll_ = scroll;
    // A button at a screen's corner (the statistics' Back) would put half the ring off a phone.
    ring_.keepWithin(focusRingArea());
}

void KeyFocus::bindScene(eng::Scene& scene, std::string screenName, eng::ScrollView* scroll) {
    eng::Scene* s = &scene;
    bind(scene.viewPtr(), std::move(screenName), [s] { return eng::engine().scenes().front() == s; }, scroll);
}

void KeyFocus::add(FocusItem item) { items_.push_back(std::move(item)); }

void KeyFocus::addButton(Button& b, const std::string& spoken) {
    Button* button = &b;
    add(FocusItem{spoken + ", button", {b.image}, [button] { return button->activate(); }, {}, {}});
}

void KeyFocus::start(bool ownListener) {
    auto& e = eng::engine();
    if (!owner_) return;
    if (ownListener && !keyListener_) keyListener_ = e.addKeyListener(owner_, [this](const eng::KeyEvent& k) { return onKey(k); });
    if (!focusListener_)
        focusListener_ = e.addKeyFocusListener(owner_, [this](bool shown) {
            if (!shown) ring_.hide();
        });
    if (std::find(started().begin(), started().end(), this) == started().end()) started().push_back(this);
    covered_ = false;
    if (!screenName_.empty()) announcer::say(screenName_);
    // A screen opened by a key keeps the focus shown: the player is on the keyboard.
    if (e.keyFocusShown() && !items_.empty()) show(false);
    coverOthers();
}

void KeyFocus::stop() {
    auto& e = eng::engine();
    if (keyListener_) e.removeKeyListener(keyListener_);
    if (focusListener_) e.removeKeyFocusListener(focusListener_);
    keyListener_ = focusListener_ = {};
    ring_.hide();
    covered_ = false;
    std::erase(started(), this);
}

std::string KeyFocus::describe() const {
    if (current_ < 0 || current_ >= static_cast<int>(items_.size())) return {};
    const FocusItem& it = items_[static_cast<std::size_t>(current_)];
    const std::string state = it.state ? it.state() : std::string();
    return state.empty() ? it.spoken : it.spoken + ": " + state;
}

void KeyFocus::show(bool say) {
    if (items_.empty()) return;
    current_ = std::clamp(current_, 0, static_cast<int>(items_.size()) - 1);
    const FocusItem& it = items_[static_cast<std::size_t>(current_)];
    if (scroll_ && !it.around.empty() && it.around.front()) {
        // Half a screen of context above the focus, as far as the area scrolls.
        const eng::Bounds area = scroll_->contentBounds();
        scroll_->scrollTo(it.around.front()->y - (area.yMax - area.yMin) * 0.5f);
    }
    ring_.surround(it.around);
    eng::engine().setKeyFocusShown(true);
    if (say) announcer::say(describe());
}

void KeyFocus::moveBy(int by) {
    const int n = static_cast<int>(items_.size());
    if (n == 0) return;
    current_ = ((current_ + by) % n + n) % n;
    show(true);
}

bool KeyFocus::onKey(const eng::KeyEvent& e) {
    if (e.phase != eng::KeyPhase::Down || e.modifiers.command() || items_.empty()) return false;
    if (inFront_ && !inFront_()) return false;
    const std::string& k = e.keyName;
    const bool arrow = k == "up" || k == "down" || k == "left" || k == "right";
    if (k != "tab" && k != "enter" && !arrow) return false;
    auto& eg = eng::engine();
    const bool shown = eg.keyFocusShown() && ring_.shown();
    if (k == "enter") {
        if (!shown && default_ >= 0) current_ = default_;
        else if (!shown) {
            show(true);
            return true;
        }
        FocusItem& it = items_[static_cast<std::size_t>(current_)];
        const std::string before = it.state ? it.state() : std::string();
        if (!it.act || !it.act()) {
            announcer::say(it.spoken + ": not available now");
            return true;
        }
        // The item may have closed the screen; say a change only while it is still here.
        if (owner_ && !owner_->isRemoved() && it.state && it.state() != before) announcer::say(describe());
        return true;
    }
    if (!shown) {
        show(true);
        return true;
    }
    FocusItem& it = items_[static_cast<std::size_t>(current_)];
    if ((k == "left" || k == "right") && it.step) {
        it.step(k == "left" ? -1 : 1);
        announcer::say(describe());
        return true;
    }
    const bool back = (k == "tab" && e.modifiers.shift) || k == "up" || k == "left";
    const bool byRow = rowLength_ > 0 && (k == "up" || k == "down");
    moveBy((back ? -1 : 1) * (byRow ? rowLength_ : 1));
    return true;
}

}  // namespace sol
