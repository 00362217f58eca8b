// The per-frame step of the platform's background services. The engine calls
// it once per frame, with the platform events, on the main thread.
#pragma once

namespace platform {

// Advances HTTP transfers (firing their callbacks) and the rewarded-video
// service (delivering its results), in that order. `now_real`: the real clock.
void poll_services(double now_real);

}  // namespace platform
