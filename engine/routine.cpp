#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine_scheduler.h"
#include "platform/log.h"

namespace engine {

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
}  // namespace

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Behaviour& owner, std::string name, Routine routine) {
  if (!routine.valid()) return {};
  auto task = std::make_unique<detail::Task>();
  task->id = next_id_++;
  task->owner = &owner;
  task->engine = &owner.engine();
  task->name = std::move(name);
  task->root = routine.release();
  task->current = task->root;
  task->root.promise().task = task.get();
  detail::Task& t = *task;
  by_id_[t.id] = &t;
  order_.push_back(std::move(task));
  ++live_;
  ++owner.routine_count_;
  RoutineHandle handle{t.id};
  resume(t);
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
  by_id_.erase(task.id);
  --live_;
  if (Behaviour* owner = task.owner.get()) --owner->routine_count_;
  // Destroying the root frame destroys the nested routines it awaits.
  if (task.root) task.root.destroy();
  task.root = {};
  task.current = {};
  dirty_ = true;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  auto it = by_id_.find(handle.id);
  if (it != by_id_.end()) finish(*it->second);
}

void RoutineScheduler::stop(Behaviour& owner, std::string_view name) {
  if (owner.routine_count_ == 0) return;
  for (size_t i = 0, n = order_.size(); i < n; ++i) {
    detail::Task& t = *order_[i];
    if (!t.finished && t.owner.get() == &owner && t.name == name) finish(t);
  }
}

void RoutineScheduler::stop_all(Behaviour& owner) {
  if (owner.routine_count_ == 0) return;
  for (size_t i = 0, n = order_.size(); i < n; ++i) {
    detail::Task& t = *order_[i];
    if (!t.finished && t.owner.get() == &owner) finish(t);
  }
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  auto it = by_id_.find(handle.id);
  return it != by_id_.end() && !it->second->stop_requested;
}

void RoutineScheduler::resume_ready(const Time& time) {
  // Routines started during this pass are not in the snapshot: they wait for the next one.
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::Task& t = *order_[i];
    if (t.finished || t.stop_requested) continue;
    if (!t.owner) {
      finish(t);
      continue;
    }
    bool error = false;
    bool ready = wait_ended(t.current.promise().wait, time, error);
    if (error) {
      finish(t);
      continue;
    }
    if (ready) resume(t);
  }
  compact();
}

void RoutineScheduler::resume_end_of_frame() {
  const uint64_t epoch = end_epoch_++;
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    detail::Task& t = *order_[i];
    if (t.finished || t.stop_requested) continue;
    if (!t.owner) {
      finish(t);
      continue;
    }
    const Wait& w = t.current.promise().wait;
    if (w.kind == Wait::Kind::end_of_frame && w.end_epoch <= epoch) resume(t);
  }
  compact();
}

void RoutineScheduler::compact() {
  if (!dirty_) return;
  std::erase_if(order_, [](const std::unique_ptr<detail::Task>& t) { return t->finished; });
  dirty_ = false;
}

void RoutineScheduler::clear() {
  for (auto& t : order_) {
    t->owner.reset();
    t->running = false;
    finish(*t);
  }
  order_.clear();
  by_id_.clear();
}

}  // namespace engine
