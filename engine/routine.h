// Routines: C++20 coroutines that wait across frames, owned by a behaviour.
//
//   engine::Routine Blink(float period) {   // a member function; arguments by value
//     while (true) {
//       co_await engine::seconds(period);   // scaled game time
//       ...
//     }
//   }
//   start_routine("Blink", Blink(0.5f));
//
// Starting runs the routine synchronously up to its first wait; afterwards the
// frame resumes it (see engine.h for where in the frame). Never make a
// capturing lambda a coroutine: its captures die with the lambda object.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace engine {

class Behaviour;
class Engine;
class RoutineScheduler;

namespace detail {
struct Task;
}

struct RoutineHandle {
  uint64_t id = 0;
  // Non-empty: the handle was given by a start. Whether the routine still
  // runs is Behaviour::is_running / RoutineScheduler::running.
  explicit operator bool() const { return id != 0; }
  void reset() { id = 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

struct Wait {
  enum class Kind { none, next_frame, seconds, realtime, end_of_frame, until, child };
  Kind kind = Kind::none;
  int64_t frame = 0;       // the frame in which the wait began
  uint64_t end_epoch = 0;  // end-of-frame pass counter when the wait began
  double start = 0.0;      // scaled time (seconds) or real time (realtime) at the start
  double duration = 0.0;
  std::function<bool()> predicate;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Wait wait;
    Handle parent;
    detail::Task* task = nullptr;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    // Frames come from a per-thread pool: a routine restarted every second
    // or every blow then costs no heap allocation.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it at once as a nested routine; the caller resumes
  // when it ends, and an exception leaving it passes on to the caller.
  struct NestedAwaiter;
  NestedAwaiter operator co_await() &&;

 private:
  friend class RoutineScheduler;
  friend struct NestedAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  Handle release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

struct Routine::NestedAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();
};

inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// The wait objects. Each records itself in the awaiting routine's promise.
namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// The next frame.
detail::WaitAwaiter next_frame();
// Scaled game time: ends on the first frame at which the scaled time since the
// wait began reaches `t`; never ends while the time scale is 0. At least one frame.
detail::WaitAwaiter seconds(double t);
// Real time: ends on the first frame at which the real clock reaches start + t;
// runs while the time scale is 0; `t` <= 0 ends at once without waiting a frame.
detail::WaitAwaiter realtime(double t);
// After drawing, at the end of this frame.
detail::WaitAwaiter end_of_frame();
// Tested at once and then once per frame.
detail::WaitAwaiter wait_until(std::function<bool()> predicate);

}  // namespace engine
