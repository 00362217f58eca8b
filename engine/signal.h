// Listener lists for interface events (a button's click, a slider's value).
//
// Listeners are called in the order they were added, from a snapshot (a
// listener added or removed during a call takes effect from the next call).
// A listener added with an owner is skipped once that owner is destroyed, so
// a callback into a dead behaviour is never made. An exception leaving a
// listener is logged and the next listener still runs.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "platform/log.h"

namespace engine {

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  int add_listener(Fn fn) { return add(nullptr, std::move(fn)); }
  int add_listener(const Referable* owner, Fn fn) { return add(owner, std::move(fn)); }
  void remove_listener(int id) { std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; }); }
  void remove_all_listeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }

  void invoke(Args... args) {
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (e.owner_generation != 0) {
        const detail::Slot& s = detail::slot(e.owner_slot);
        if (s.generation != e.owner_generation || !s.target) continue;
      }
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        platform::log_error(std::string("exception in an interface listener: ") + ex.what());
      } catch (...) {
        platform::log_error("unknown exception in an interface listener");
      }
    }
  }

 private:
  struct Entry {
    int id;
    uint32_t owner_slot;
    uint32_t owner_generation;  // 0: no owner
    Fn fn;
  };
  int add(const Referable* owner, Fn fn) {
    int id = next_id_++;
    listeners_.push_back({id, owner ? owner->slot_index() : 0u, owner ? owner->slot_generation() : 0u, std::move(fn)});
    return id;
  }
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

}  // namespace engine
