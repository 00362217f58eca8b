// Runs the routines of one engine: starts, resumes once per frame, stops.
//
// A frame costs by the routines it resumes, not by those waiting: game-time
// and real-time waits sit in queues ordered by when they end, end-of-frame
// waits in their own list, and only the waits that must be tested every
// frame (next frame, a predicate) are looked at each frame. What a pass
// resumes goes in creation order, as one list in creation order would.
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
  uint64_t owner_key = 0;   // the owner's slot and generation
  uint64_t wait_seq = 0;    // which queue entry is this task's current one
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
  RoutineScheduler();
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

  // A task's place in a queue: stale once the task waits again or ends.
  struct Entry {
    double due = 0.0;  // timers: when the wait ends, on its clock
    uint64_t id = 0;
    uint64_t seq = 0;
  };

 private:
  void resume(detail::Task& task);
  void finish(detail::Task& task);
  // Files a suspended task under its current wait.
  void enqueue(detail::Task& task);
  void requeue(detail::Task& task, const Entry& e);
  // The live task an entry still stands for, or nullptr.
  detail::Task* live_task(const Entry& e) const;
  void push_timer(std::vector<Entry>& heap, const Entry& e);
  void pop_due(std::vector<Entry>& heap, double now);
  void drop_stale(std::vector<Entry>& heap);
  void end_pass();
  // Finished tasks no pass holds any more become spares.
  void recycle_finished();

  uint64_t next_id_ = 1;
  uint64_t end_epoch_ = 0;
  size_t live_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<detail::Task>> by_id_;
  // Each owner's live routines, in creation order.
  std::unordered_map<uint64_t, std::vector<uint64_t>> by_owner_;
  std::vector<Entry> polled_;       // tested every frame (next frame, a predicate)
  std::vector<Entry> game_timers_;  // min-heaps by due time
  std::vector<Entry> real_timers_;
  std::vector<Entry> end_of_frame_;
  std::vector<Entry> pass_;         // the entries a pass looks at
  // Finished tasks, kept whole until the pass ends: the pass and the frames
  // above it may still hold them.
  std::vector<std::unique_ptr<detail::Task>> finished_;
  // What ended routines leave for the next starts (tasks and map nodes), so
  // that starting a routine in a running game allocates nothing.
  using TaskNode = std::unordered_map<uint64_t, std::unique_ptr<detail::Task>>::node_type;
  using OwnerNode = std::unordered_map<uint64_t, std::vector<uint64_t>>::node_type;
  std::vector<std::unique_ptr<detail::Task>> spare_tasks_;
  std::vector<TaskNode> spare_task_nodes_;
  std::vector<OwnerNode> spare_owner_nodes_;
};

}  // namespace engine
