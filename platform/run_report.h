// What a run must tell the player when it ends, outside the game's own
// windows: a failure that stops the game (a broken installation found at
// start-up), or something the game could no longer show (a save at quit that
// failed). The app's loop reads these after every frame and when it ends.
#pragma once

#include <string>

namespace platform {

// The first failure reported is kept; the app stops at the end of the frame
// without saving, shows it in plain words and exits with a non-zero status.
void report_fatal(const std::string& message);
// Empty while nothing has been reported.
const std::string& fatal_message();

// Told to the player after the loop ends (the first one reported is kept).
void report_at_exit(const std::string& message);
const std::string& exit_message();

// Forgets both (tests).
void clear_run_report();

}  // namespace platform
