// How game code reaches another manager. Two calls, two meanings:
//  - `T::Instance()` finds the manager or creates it (the manager base); only
//    where the game means to bring a manager into being.
//  - `Find<T>()` returns the manager that exists, or nullptr; it never
//    creates. Code that only needs a manager that exists uses it and checks
//    the result.
//  - `Require<T>()` is Instance() checked, for a manager used inside an
//    expression. Nothing dereferences Instance() unchecked.
#pragma once

#include <stdexcept>
#include <type_traits>

#include "engine/engine.h"
#include "engine/type_name.h"
#include "game/core/SingletonCrossScene.h"

template <class T>
T* Find() {
  if constexpr (std::is_base_of_v<SingletonCrossScene<T>, T>) {
    return SingletonCrossScene<T>::Existing();
  } else {
    return engine::Engine::current().find_first_active<T>();
  }
}

// The manager a computation cannot go on without (the growth curves in a
// damage formula), as Instance() reaches it (found or created), with a clear
// error instead of a null dereference once the manager base has none (after
// quit). The frame logs the error and goes on.
template <class T>
T& Require() {
  T* manager = T::Instance();
  if (!manager) throw std::logic_error("the manager " + engine::type_name<T>() + " is gone");
  return *manager;
}
