// The phone's advertising service: full-screen adverts fetched in the background for an advert
// unit and shown on request. A phone build hands the engine its network service; the desktop
// build uses the game's local one.
//
// Invariants
//   - Events reach the handler on the app's event thread between frames, never from inside
//     init(), load() or show(): a caller may change its state after a call without an event
//     having run under it.
//   - A service reports, it does not decide: what an event means for the game is the handler's.
#pragma once
#include <functional>
#include <string>

namespace eng {

enum class AdType { Interstitial, Banner, Rewarded };
// The service's text form of a type: "interstitial", "banner", "rewarded".
const char* adTypeName(AdType type);

enum class AdEventKind {
    Init,       // the service is ready to load
    Loaded,     // an advert of the type is loaded and may be shown
    Displayed,  // it is on screen
    Closed,     // it has gone: closed, hidden or finished playing (see `name`)
    Clicked,    // the player tapped the advert itself
    Failed,     // a load failed
    Other,      // anything else a service reports (a reward earned, an impression counted)
};

struct AdEvent {
    AdEventKind kind = AdEventKind::Other;
    AdType type = AdType::Interstitial;
    std::string name;  // the service's own name for the event: "closed", "hidden", "completed", …
};

class AdService {
public:
    using Handler = std::function<void(const AdEvent&)>;
    virtual ~AdService() = default;
    // Every later event goes to handler. Test mode shows the service's test adverts.
    virtual void init(Handler handler, bool testMode) = 0;
    // Fetches an advert of the type for the unit; answers Loaded or Failed.
    virtual void load(AdType type, const std::string& unitId) = 0;
    // Shows the loaded advert of the type; nothing when none is loaded.
    virtual void show(AdType type) = 0;
};

}  // namespace eng
