#include "engine/routine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine_scheduler.h"
#include "platform/log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SW_POISON(p, n) ((void)(p), (void)(n))
#define SW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

// Routine frames by size class (multiples of 64 bytes up to 2 KB), kept for
// the next start in the thread that ended them. A kept frame is poisoned for
// the address sanitiser but for its link, so a use after the end still shows.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 33;
constexpr unsigned kFramesKept = 64;

struct KeptFrame {
  KeptFrame* next;
};

// Trivially destructible: still usable while the thread's other objects go.
struct FramePool {
  KeptFrame* head[kFrameClasses];
  unsigned count[kFrameClasses];
  bool closed;
};
thread_local FramePool t_frames{};

// Gives the kept frames back when the thread ends; frames ended after that
// go straight back to the heap.
struct FramePoolCloser {
  FramePoolCloser() {}
  ~FramePoolCloser() {
    t_frames.closed = true;
    for (std::size_t c = 0; c < kFrameClasses; ++c) {
      while (KeptFrame* f = t_frames.head[c]) {
        SW_UNPOISON(f, c * kFrameGrain);
        t_frames.head[c] = f->next;
        ::operator delete(f);
      }
      t_frames.count[c] = 0;
    }
  }
};
thread_local FramePoolCloser t_frames_closer;

std::size_t frame_class(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = frame_class(size);
  if (c == 0 || c >= kFrameClasses || t_frames.closed) return ::operator new(size);
  (void)&t_frames_closer;  // its destructor runs at the thread's end from now on
  if (KeptFrame* f = t_frames.head[c]) {
    SW_UNPOISON(f, sizeof(KeptFrame));
    t_frames.head[c] = f->next;
    --t_frames.count[c];
    SW_UNPOISON(f, c * kFrameGrain);
    return f;
  }
  return ::operator new(c * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = frame_class(size);
  if (c == 0 || c >= kFrameClasses || t_frames.closed || t_frames.count[c] >= kFramesKept) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<KeptFrame*>(frame);
  f->next = t_frames.head[c];
  t_frames.head[c] = f;
  ++t_frames.count[c];
  SW_POISON(f, c * kFrameGrain);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    // Hand control back to the routine that awaited this one, in the same frame.
    if (p.task) p.task->current = p.parent;
    return p.parent;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.handle_.promise();
  cp.parent = parent;
  cp.task = parent.promise().task;
  parent.promise().wait = Wait{};
  parent.promise().wait.kind = Wait::Kind::child;
  if (cp.task) cp.task->current = child.handle_;
  return child.handle_;
}

void Routine::NestedAwaiter::await_resume() {
  if (child.handle_ && child.handle_.promise().exception)
    std::rethrow_exception(child.handle_.promise().exception);
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  Wait& w = h.promise().wait = std::move(wait);
  Task* task = h.promise().task;
  // The wait starts on the clocks of the engine that runs the routine, which
  // need not be the newest one.
  if (Engine* e = task ? task->engine : Engine::current_or_null()) {
    w.frame = e->time().frame_count;
    w.end_epoch = e->routines().end_epoch();
    if (w.kind == Wait::Kind::seconds) w.start = e->time().time;
    if (w.kind == Wait::Kind::realtime) w.start = e->time().realtime_since_startup;
  }
  if (task) task->current = h;
}

static Wait make_wait(Wait::Kind kind, double duration = 0.0) {
  Wait w;
  w.kind = kind;
  w.duration = duration;
  return w;
}
}  // namespace detail

detail::WaitAwaiter next_frame() { return {detail::make_wait(Wait::Kind::next_frame)}; }

detail::WaitAwaiter seconds(double t) { return {detail::make_wait(Wait::Kind::seconds, t)}; }

detail::WaitAwaiter realtime(double t) { return {detail::make_wait(Wait::Kind::realtime, t), t <= 0.0}; }

detail::WaitAwaiter end_of_frame() { return {detail::make_wait(Wait::Kind::end_of_frame)}; }

detail::WaitAwaiter wait_until(std::function<bool()> predicate) {
  Wait w = detail::make_wait(Wait::Kind::until);
  bool ready = false;
  try {
    ready = predicate();
  } catch (const std::exception& ex) {
    platform::log_error(std::string("exception in a wait_until predicate: ") + ex.what());
    ready = true;
  } catch (...) {
    platform::log_error("unknown exception in a wait_until predicate");
    ready = true;
  }
  w.predicate = std::move(predicate);
  return {std::move(w), ready};
}

// ----- scheduler -----

namespace {
// Scaled and real time are sums of frame deltas; a tolerance far below a frame
// keeps a 0.1 s wait from taking an extra frame through rounding alone.
constexpr double kTimeEpsilon = 1e-6;

bool wait_ended(const Wait& w, const Time& time, bool& error) {
  switch (w.kind) {
    case Wait::Kind::none: return true;
    case Wait::Kind::next_frame: return time.frame_count > w.frame;
    case Wait::Kind::seconds:
      return time.frame_count > w.frame && time.time - w.start + kTimeEpsilon >= w.duration;
    case Wait::Kind::realtime:
      return time.frame_count > w.frame &&
             time.realtime_since_startup - w.start + kTimeEpsilon >= w.duration;
    case Wait::Kind::until:
      try {
        return !w.predicate || w.predicate();
      } catch (const std::exception& ex) {
        platform::log_error(std::string("exception in a wait_until predicate: ") + ex.what());
        error = true;
        return false;
      } catch (...) {
        platform::log_error("unknown exception in a wait_until predicate");
        error = true;
        return false;
      }
    case Wait::Kind::end_of_frame:
    case Wait::Kind::child: return false;
  }
  return false;
}
// Due times are sums of the same doubles wait_ended compares; a timer is
// taken out of its queue a little early and tested exactly, so rounding in
// the sum never makes it late.
constexpr double kDueSlack = 1e-7;

bool due_later(const RoutineScheduler::Entry& a, const RoutineScheduler::Entry& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.id > b.id;
}

uint64_t owner_key_of(const Behaviour& owner) {
  return (static_cast<uint64_t>(owner.slot_index()) << 32) | owner.slot_generation();
}

}  // namespace

namespace {
constexpr size_t kSpareKept = 64;
}  // namespace

RoutineScheduler::RoutineScheduler() {
  spare_tasks_.reserve(kSpareKept);
  spare_task_nodes_.reserve(kSpareKept);
  spare_owner_nodes_.reserve(kSpareKept);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Behaviour& owner, std::string name, Routine routine) {
  if (!routine.valid()) return {};
  std::unique_ptr<detail::Task> task;
  if (!spare_tasks_.empty()) {
    task = std::move(spare_tasks_.back());
    spare_tasks_.pop_back();
    *task = detail::Task{};
  } else {
    task = std::make_unique<detail::Task>();
  }
  task->id = next_id_++;
  task->owner = &owner;
  task->owner_key = owner_key_of(owner);
  task->engine = &owner.engine();
  task->name = std::move(name);
  task->root = routine.release();
  task->current = task->root;
  task->root.promise().task = task.get();
  detail::Task& t = *task;
  if (!spare_task_nodes_.empty()) {
    TaskNode node = std::move(spare_task_nodes_.back());
    spare_task_nodes_.pop_back();
    node.key() = t.id;
    node.mapped() = std::move(task);
    by_id_.insert(std::move(node));
  } else {
    by_id_.emplace(t.id, std::move(task));
  }
  auto owned = by_owner_.find(t.owner_key);
  if (owned == by_owner_.end() && !spare_owner_nodes_.empty()) {
    OwnerNode node = std::move(spare_owner_nodes_.back());
    spare_owner_nodes_.pop_back();
    node.key() = t.owner_key;
    owned = by_owner_.insert(std::move(node)).position;
  } else if (owned == by_owner_.end()) {
    owned = by_owner_.try_emplace(t.owner_key).first;
  }
  owned->second.push_back(t.id);
  ++live_;
  ++owner.routine_count_;
  RoutineHandle handle{t.id};
  resume(t);
  // Kept whole by finished_ even when it ended at once.
  if (!t.finished) enqueue(t);
  return handle;
}

void RoutineScheduler::resume(detail::Task& task) {
  task.running = true;
  task.current.resume();
  task.running = false;
  if (task.root.done()) {
    if (auto ex = task.root.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        platform::log_error("routine '" + task.name + "' ended by an exception: " + e.what());
      } catch (...) {
        platform::log_error("routine '" + task.name + "' ended by an unknown exception");
      }
    }
    finish(task);
  } else if (task.stop_requested) {
    finish(task);
  }
}

void RoutineScheduler::finish(detail::Task& task) {
  if (task.finished) return;
  if (task.running) {
    // Stopped from inside itself: it ends at its next wait.
    task.stop_requested = true;
    return;
  }
  task.finished = true;
  --live_;
  if (Behaviour* owner = task.owner.get()) --owner->routine_count_;
  if (auto it = by_owner_.find(task.owner_key); it != by_owner_.end()) {
    std::vector<uint64_t>& ids = it->second;
    if (auto at = std::find(ids.begin(), ids.end(), task.id); at != ids.end()) ids.erase(at);
    if (ids.empty()) {
      OwnerNode node = by_owner_.extract(it);
      if (spare_owner_nodes_.size() < kSpareKept) spare_owner_nodes_.push_back(std::move(node));
    }
  }
  // Destroying the root frame destroys the nested routines it awaits.
  if (task.root) task.root.destroy();
  task.root = {};
  task.current = {};
  if (auto it = by_id_.find(task.id); it != by_id_.end()) {
    TaskNode node = by_id_.extract(it);
    finished_.push_back(std::move(node.mapped()));
    if (spare_task_nodes_.size() < kSpareKept) spare_task_nodes_.push_back(std::move(node));
  }
}

void RoutineScheduler::enqueue(detail::Task& task) {
  const Entry e{0.0, task.id, ++task.wait_seq};
  requeue(task, e);
}

void RoutineScheduler::requeue(detail::Task& task, const Entry& e) {
  const Wait& w = task.current.promise().wait;
  // A wait of NaN never ends; in the queue it sorts last rather than breaking its order.
  const double due = std::isnan(w.duration) ? std::numeric_limits<double>::infinity() : w.start + w.duration;
  switch (w.kind) {
    case Wait::Kind::seconds: push_timer(game_timers_, {due, e.id, e.seq}); break;
    case Wait::Kind::realtime: push_timer(real_timers_, {due, e.id, e.seq}); break;
    case Wait::Kind::end_of_frame: end_of_frame_.push_back(e); break;
    default: polled_.push_back(e); break;
  }
}

detail::Task* RoutineScheduler::live_task(const Entry& e) const {
  auto it = by_id_.find(e.id);
  if (it == by_id_.end()) return nullptr;
  detail::Task* t = it->second.get();
  return t->finished || t->wait_seq != e.seq ? nullptr : t;
}

void RoutineScheduler::push_timer(std::vector<Entry>& heap, const Entry& e) {
  heap.push_back(e);
  std::push_heap(heap.begin(), heap.end(), due_later);
  // Entries of stopped routines wait for their due time; far too many of
  // them, and the queue is swept.
  if (heap.size() > 2 * live_ + 1024) drop_stale(heap);
}

void RoutineScheduler::drop_stale(std::vector<Entry>& heap) {
  std::erase_if(heap, [this](const Entry& e) { return live_task(e) == nullptr; });
  std::make_heap(heap.begin(), heap.end(), due_later);
}

void RoutineScheduler::pop_due(std::vector<Entry>& heap, double now) {
  while (!heap.empty() && heap.front().due - kTimeEpsilon <= now + kDueSlack) {
    std::pop_heap(heap.begin(), heap.end(), due_later);
    pass_.push_back(heap.back());
    heap.pop_back();
  }
}

void RoutineScheduler::stop(RoutineHandle handle) {
  auto it = by_id_.find(handle.id);
  if (it != by_id_.end()) finish(*it->second);
}

void RoutineScheduler::stop(Behaviour& owner, std::string_view name) {
  if (owner.routine_count_ == 0) return;
  auto it = by_owner_.find(owner_key_of(owner));
  if (it == by_owner_.end()) return;
  const std::vector<uint64_t> ids = it->second;  // finishing edits the list
  for (uint64_t id : ids) {
    auto t = by_id_.find(id);
    if (t != by_id_.end() && !t->second->finished && t->second->name == name) finish(*t->second);
  }
}

void RoutineScheduler::stop_all(Behaviour& owner) {
  if (owner.routine_count_ == 0) return;
  auto it = by_owner_.find(owner_key_of(owner));
  if (it == by_owner_.end()) return;
  const std::vector<uint64_t> ids = it->second;  // finishing edits the list
  for (uint64_t id : ids) {
    auto t = by_id_.find(id);
    if (t != by_id_.end()) finish(*t->second);
  }
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  auto it = by_id_.find(handle.id);
  return it != by_id_.end() && !it->second->finished && !it->second->stop_requested;
}

void RoutineScheduler::resume_ready(const Time& time) {
  // The pass looks at what waits now: routines started during it file their
  // waits for the next one.
  pass_.clear();
  pass_.swap(polled_);
  pop_due(game_timers_, time.time);
  pop_due(real_timers_, time.realtime_since_startup);
  std::sort(pass_.begin(), pass_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  for (const Entry& e : pass_) {
    detail::Task* t = live_task(e);
    if (!t || t->stop_requested) continue;
    if (!t->owner) {
      finish(*t);
      continue;
    }
    bool error = false;
    const bool ready = wait_ended(t->current.promise().wait, time, error);
    if (error) {
      finish(*t);
    } else if (ready) {
      resume(*t);
      if (!t->finished) enqueue(*t);
    } else {
      requeue(*t, e);
    }
  }
  end_pass();
}

void RoutineScheduler::resume_end_of_frame() {
  const uint64_t epoch = end_epoch_++;
  pass_.clear();
  pass_.swap(end_of_frame_);
  std::sort(pass_.begin(), pass_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  for (const Entry& e : pass_) {
    detail::Task* t = live_task(e);
    if (!t || t->stop_requested) continue;
    if (!t->owner) {
      finish(*t);
      continue;
    }
    const Wait& w = t->current.promise().wait;
    if (w.kind == Wait::Kind::end_of_frame && w.end_epoch <= epoch) {
      resume(*t);
      if (!t->finished) enqueue(*t);
    } else {
      requeue(*t, e);
    }
  }
  end_pass();
}

void RoutineScheduler::end_pass() {
  pass_.clear();
  recycle_finished();
}

void RoutineScheduler::recycle_finished() {
  for (auto& task : finished_) {
    if (spare_tasks_.size() >= kSpareKept) break;
    task->owner.reset();
    spare_tasks_.push_back(std::move(task));
  }
  finished_.clear();
}

void RoutineScheduler::clear() {
  // Ended in creation order.
  std::vector<uint64_t> ids;
  ids.reserve(by_id_.size());
  for (auto& [id, t] : by_id_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (uint64_t id : ids) {
    auto it = by_id_.find(id);
    if (it == by_id_.end()) continue;
    detail::Task& t = *it->second;
    t.owner.reset();
    t.running = false;
    finish(t);
  }
  by_id_.clear();
  by_owner_.clear();
  polled_.clear();
  game_timers_.clear();
  real_timers_.clear();
  end_of_frame_.clear();
  pass_.clear();
  finished_.clear();
}

}  // namespace engine
