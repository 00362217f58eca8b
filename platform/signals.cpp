#include "platform/signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// A small ring the handler appends to; only lock-free atomics are touched
// there. A request that finds the ring full is dropped, except a quit, which
// has its own flag.
constexpr unsigned kSlots = 64;
std::atomic<int> g_ring[kSlots];
std::atomic<unsigned> g_head{0};  // next slot to write
std::atomic<unsigned> g_tail{0};  // next slot to read
std::atomic<bool> g_quit{false};

void push(SignalRequest request) {
  const unsigned head = g_head.load();
  if (head - g_tail.load() >= kSlots) return;
  g_ring[head % kSlots].store(static_cast<int>(request));
  g_head.store(head + 1);
}

extern "C" void on_signal(int signo) {
  const int saved_errno = errno;
  switch (signo) {
    case SIGUSR1: push(SignalRequest::background); break;
    case SIGUSR2: push(SignalRequest::foreground); break;
    default: g_quit.store(true); break;
  }
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaction(signo, &action, nullptr);
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

SignalRequest take_signal_request() {
  const unsigned tail = g_tail.load();
  if (tail != g_head.load()) {
    const auto request = static_cast<SignalRequest>(g_ring[tail % kSlots].load());
    g_tail.store(tail + 1);
    return request;
  }
  if (g_quit.exchange(false)) return SignalRequest::quit;
  return SignalRequest::none;
}

}  // namespace platform
