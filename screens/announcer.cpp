/*
 * Logs each non-empty sentence, then passes it to the platform's services with the current speech
 * setting, even when speech is off.
 */
#include "screens/announcer.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "storage/preferences.h"

namespace sol::announcer {

bool speechOn() { return preferences::getBool("announcements"); }

void say(const std::string& sentence) {
    if (sentence.empty()) return;
    eng::log::line("Announce: " + sentence);
    eng::engine().services().announce(sentence, speechOn());
}

}  // namespace sol::announcer
