// The one seam between subsystems: a subsystem states what it needs from the
// others as a narrow interface of virtual calls in its own folder, deriving
// from Seam<Itself>. The interface's own bodies are the default and reach the
// real managers; a test installs a recorder deriving from it.
//
//   class CombatServices : public Seam<CombatServices> { ... };
//   CombatServices::Current().Drop(...);   // the installed one, else the default
//   CombatServices::Install(&recorder);    // nullptr restores the default
//
// Installation is per engine, so each test's world starts with the default.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "engine/engine.h"

template <class Interface>
class Seam {
 public:
  virtual ~Seam() = default;

  static Interface& Current() {
    State& s = state();
    return s.installed ? *s.installed : s.fallback;
  }
  // The caller keeps `installed` alive while it is installed.
  static void Install(Interface* installed) { state().installed = installed; }

 private:
  struct State {
    Interface* installed = nullptr;
    Interface fallback;
  };
  static State& state() {
    // Reached on every blow and purchase: cache the per-engine state.
    static thread_local uint64_t cached_serial = 0;
    static thread_local State* cached = nullptr;
    engine::Engine& e = engine::Engine::current();
    if (cached_serial != e.serial() || !cached) {
      cached = &e.type_state<State>(typeid(State));
      cached_serial = e.serial();
    }
    return *cached;
  }
};
