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
// changeScene of the current scene is logged and ignored. A Did callback may start the next
// transition or overlay: the manager's state is settled before it is called.
#pragma once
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

    void registerScene(const std::string& name, Factory f);
    bool isRegistered(const std::string& name) const;
    void changeScene(const std::string& name, float fadeMs = 200);
    void openOverlay(const std::string& name, float fadeMs = 200, bool modal = true);
    void closeOverlay(float fadeMs = 200);
    void removeScene(const std::string& name);  // no-op for the current scene or an unknown name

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
    std::unique_ptr<Scene> make(const std::string& name);
    void finishGoto();
    void finishShowOverlay();
    void finishShowOverlayKeepingAlpha();
    void finishHideOverlay();
    void closeOverlayNow();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
