// Generation-checked weak references to engine objects and components.
//
// Every Object and Component owns a slot in one process-wide slot table. A
// slot's generation moves on when its owner is destroyed, so a Ref taken
// earlier resolves to nothing afterwards instead of dangling. The table is
// never shrunk; freed slots are reused with their new generation.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Referable;

namespace detail {
struct Slot {
  Referable* target = nullptr;
  uint32_t generation = 1;
};
uint32_t acquire_slot(Referable* target);
void release_slot(uint32_t index);
const Slot& slot(uint32_t index);
}  // namespace detail

// Thrown when code calls through a Ref whose target is gone. The frame catches
// it around every hook, routine and callback, logs it and goes on.
class DeadReference : public std::logic_error {
 public:
  explicit DeadReference(const std::string& what) : std::logic_error(what) {}
};
[[noreturn]] void throw_dead_reference(const char* type_name);

class Referable {
 public:
  Referable() : slot_(detail::acquire_slot(this)), generation_(detail::slot(slot_).generation) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { detail::release_slot(slot_); }

  uint32_t slot_index() const { return slot_; }
  uint32_t slot_generation() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT(google-explicit-constructor): a pointer converts like in the engine it replaces
    if (target) {
      index_ = target->slot_index();
      generation_ = target->slot_generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The target, or nullptr once it is destroyed.
  T* get() const {
    if (generation_ == 0) return nullptr;
    const detail::Slot& s = detail::slot(index_);
    if (s.generation != generation_ || !s.target) return nullptr;
    return static_cast<T*>(s.target);
  }
  explicit operator bool() const { return get() != nullptr; }

  // Calling through a dead Ref is a checked error, never a dangling access.
  T* operator->() const {
    T* t = get();
    if (!t) throw_dead_reference(typeid(T).name());
    return t;
  }
  T& operator*() const { return *operator->(); }

  void reset() { index_ = 0; generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
