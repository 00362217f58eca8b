/*
 * Reads the system clocks as fractional seconds.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

double SystemMonotonicClock::now() {
  using namespace std::chrono;
  // Fixed by the first call, which therefore returns about zero.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

double SystemWallClock::now_local() {
  using namespace std::chrono;
  auto since_epoch = duration<double>(system_clock::now().time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(since_epoch);
  std::tm local{};
  localtime_r(&t, &local);
  // The UTC offset in force at that moment, such as 3600 for UTC+1.
  return since_epoch + static_cast<double>(local.tm_gmtoff);
}

}  // namespace platform
