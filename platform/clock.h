// Clocks. The engine samples them once per frame; tests and the headless loop
// drive manual clocks so that real time and the wall clock move independently.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Monotonic seconds since some fixed start; never jumps.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual double now() = 0;
};

// Local wall-clock date-time as seconds (with fraction) since 1970-01-01
// 00:00:00 local time: the player's clock, which can be changed and jump.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual double now_local() = 0;
};

class SystemMonotonicClock final : public MonotonicClock {
 public:
  double now() override;
};

class SystemWallClock final : public WallClock {
 public:
  double now_local() override;
};

class ManualMonotonicClock final : public MonotonicClock {
 public:
  double now() override { return now_; }
  void advance(double seconds) { now_ += seconds; }
  void set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0.0;
};

class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(double start_local = 1798761600.0)  // 2027-01-01 00:00:00
      : now_(start_local) {}
  double now_local() override { return now_; }
  void advance(double seconds) { now_ += seconds; }
  void set(double local_seconds) { now_ = local_seconds; }

 private:
  double now_;
};

}  // namespace platform
