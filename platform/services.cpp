/*
 * Runs one frame's step of the HTTP transfers, then of rewarded videos.
 */
#include "platform/services.h"

#include "platform/ads.h"
#include "platform/http.h"

namespace platform {

void poll_services(double now_real) {
  http().poll();
  rewarded_videos().poll(now_real);
}

}  // namespace platform
