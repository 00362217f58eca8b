// Runs the routines of one engine: starts, resumes once per frame, stops.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Behaviour;
class Engine;
struct Time;

namespace detail {
struct Task {
  uint64_t id = 0;
  Ref<Behaviour> owner;     // a routine whose owner is gone ends, never resumes
  Engine* engine = nullptr; // the owner's: its clocks time the waits
  std::string name;
  Routine::Handle root;
  Routine::Handle current;  // the innermost routine of the chain, suspended at a wait
  bool running = false;
  bool stop_requested = false;
  bool finished = false;
};
}  // namespace detail

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(Behaviour& owner, std::string name, Routine routine);
  void stop(RoutineHandle handle);
  void stop(Behaviour& owner, std::string_view name);
  void stop_all(Behaviour& owner);
  bool running(RoutineHandle handle) const;
  size_t count() const { return live_; }

  // Frame step 4: resume every routine whose wait has ended.
  void resume_ready(const Time& time);
  // Frame step 8: resume the end-of-frame waits begun before this pass.
  void resume_end_of_frame();
  uint64_t end_epoch() const { return end_epoch_; }

  // Ends every routine (engine shutdown).
  void clear();

 private:
  void resume(detail::Task& task);
  void finish(detail::Task& task);
  void compact();

  uint64_t next_id_ = 1;
  uint64_t end_epoch_ = 0;
  size_t live_ = 0;
  std::vector<std::unique_ptr<detail::Task>> order_;  // creation order; finished entries are compacted away
  std::unordered_map<uint64_t, detail::Task*> by_id_;
  bool dirty_ = false;
};

}  // namespace engine
