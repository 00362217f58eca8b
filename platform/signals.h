// The signals a desktop process meets, turned into requests the app's loop
// takes between frames (a handler may do nothing else safely):
//   SIGINT, SIGTERM, SIGHUP  quit as closing the window does (the game saves);
//   SIGUSR1, SIGUSR2         go to the background, come back (headless runs);
//   SIGXFSZ                  ignored, so a write past the file-size limit
//                            fails as an error instead of ending the process.
#pragma once

namespace platform {

enum class SignalRequest { none, quit, background, foreground };

void install_signal_handlers();
// The oldest request not yet taken, in the order they arrived (repeats of a
// quit fold into one); none when there is none.
SignalRequest take_signal_request();

}  // namespace platform
