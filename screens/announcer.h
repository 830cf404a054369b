// Announcements: one stream of short plain sentences for a player who cannot see the screen —
// the moves, the focus, the screens. Each goes to the log ("Announce: ...") and to the
// platform's services, which decide where it is heard: the page's live region in the browser,
// speech on the desktop when the player turned announcements on ("announcements").
#pragma once
#include <string>

namespace sol::announcer {

void say(const std::string& sentence);
// Whether the player turned spoken announcements on (Settings, "announcements").
bool speechOn();

}  // namespace sol::announcer
