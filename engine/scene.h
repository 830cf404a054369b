// Scenes and modal overlays. Every scene's view lives in the one scene layer, which lies above
// the background layer. The fades of the scene manager are its own: cancelling or pausing the
// app's tweens never stops a scene transition.
//
// Event order
//   changeScene(B) from A:  B.create (if B is not created) · A.hide(Will) · B.show(Will) ·
//                         A fades out over t/2, then B fades in over t/2 ·
//                         A.hide(Did) · B.show(Did)
//   openOverlay(O):       O.create · O.show(Will) · fade in over t · O.show(Did)
//   closeOverlay():        O.hide(Will) · fade out over t · O.hide(Did) · O.destroy (removed)
//   removeScene(A):       A.destroy, its view removed (a hidden scene only)
// While a changeScene transition runs, touches are swallowed (a finger that holds the focus
// still reaches its object, so a drag can end). A modal overlay receives every touch; nothing
// beneath it does.
//
// Calls that overlap: a changeScene during another finishes the running one at once (its Did
// events first); changeScene or openOverlay while an overlay shows closes that overlay at once
// (hide Will, hide Did, destroy); closeOverlay while the overlay still fades in delivers its
// show(Did) first and fades out from where it stood; a second closeOverlay is ignored; a
// changeScene of the current scene is logged and ignored.
//
// When requests take effect: a changeScene, openOverlay, closeOverlay or removeScene asked for
// inside a callback (a touch, key or system listener, a timer, a tween, a sequence, or a
// scene's own event) waits for the settle point, so that no callback ever runs on in a scene
// that is being torn down beneath it. The engine settles at the end of its input point (or of
// a dispatch made outside one) and at the end of each clock step, before the fades move;
// waiting requests are applied in the order asked, and those their events ask for follow in
// the same settle. A request keeps the clock time it was asked at: its fade counts from then.
// Asked outside any callback (start-up, a test), a request is applied at once.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display.h"

namespace eng {

enum class Phase { Will, Did };

class Scene {
public:
    virtual ~Scene() = default;
    const std::string& sceneName() const { return name_; }
    Group& view() { return *view_; }
    const GroupPtr& viewPtr() const { return view_; }

    virtual void create() {}
    virtual void show(Phase) {}
    virtual void hide(Phase) {}
    virtual void destroy() {}

    // The app-wide handlers call these on the front scene; a scene that does not offer one
    // simply keeps the default, which does nothing.
    virtual void onBackButtonEvent() {}
    virtual void onApplicationSuspend() {}
    virtual void onApplicationResume() {}

private:
    friend class SceneManager;
    std::string name_;
    GroupPtr view_;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    explicit SceneManager(Group& sceneLayer);
    ~SceneManager();

    // Hears the overlay just made and created, before its show(Will); nullptr when none was made.
    using Opened = std::function<void(Scene*)>;

    void registerScene(const std::string& name, Factory f);
    bool isRegistered(const std::string& name) const;
    void changeScene(const std::string& name, float fadeMs = 200);
    void openOverlay(const std::string& name, float fadeMs = 200, bool modal = true, Opened onOpened = {});
    void closeOverlay(float fadeMs = 200);
    void removeScene(const std::string& name);  // no-op for the current scene or an unknown name
    // Engine use: applies the requests that wait for the settle point.
    void settle();
    bool pending() const;  // a request waits

    std::string currentName() const;   // "" when none
    std::string overlayName() const;   // "" when no overlay is showing
    Scene* current() const;
    Scene* overlay() const;
    Scene* find(const std::string& name) const;  // a created scene, or nullptr
    Scene* front() const { return overlay() ? overlay() : current(); }
    bool inTransition() const;
    bool modalOverlay() const;

    // Engine use: advance the manager's own fades.
    void update(double nowMs);

private:
    struct Impl;
    struct Request;
    bool deferring() const;
    void ask(Request r);  // applied now, or at the settle point when asked inside a callback
    void apply(Request& r);
    void doChangeScene(const std::string& name, float fadeMs, double at);
    void doOpenOverlay(const std::string& name, float fadeMs, bool modal, double at, const Opened& onOpened);
    void doCloseOverlay(float fadeMs, double at);
    void doRemoveScene(const std::string& name);
    std::unique_ptr<Scene> make(const std::string& name);
    void finishGoto();
    void finishShowOverlay();
    void finishShowOverlayKeepingAlpha();
    void finishHideOverlay();
    void closeOverlayNow();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
