// The advert types' names, as the advert events and their log lines spell them.
#include "engine/adService.h"

namespace eng {

const char* adTypeName(AdType type) {
    switch (type) {
    case AdType::Interstitial: return "interstitial";
    case AdType::Banner: return "banner";
    case AdType::Rewarded: return "rewarded";
    }
    return "unknown";
}

}  // namespace eng
