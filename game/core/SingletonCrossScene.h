// The base of every manager: a static accessor that finds the manager in the
// loaded scenes or creates it on a new object that outlives scene changes.
// Once any object of the type has been destroyed the accessor returns nothing
// for the rest of the run (the engine holds that state, so a new engine, as in
// every test, starts clean).
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/type_name.h"
#include "platform/log.h"

template <class T>
class SingletonCrossScene : public engine::Behaviour {
 public:
  static T* Instance();

  // Final for the type: from now on Instance() returns nothing.
  void on_destroy() override { state(engine())._applicationIsQuitting = true; }

 private:
  struct State {
    engine::Ref<T> _instance;
    bool _applicationIsQuitting = false;
  };
  static State& state(engine::Engine& e);
};

template <class T>
typename SingletonCrossScene<T>::State& SingletonCrossScene<T>::state(engine::Engine& e) {
  // The accessor sits on hot paths: cache the per-engine state by engine serial.
  static thread_local uint64_t cached_serial = 0;
  static thread_local State* cached = nullptr;
  if (cached_serial != e.serial()) {
    cached = &e.type_state<State>(typeid(SingletonCrossScene<T>));
    cached_serial = e.serial();
  }
  return *cached;
}

template <class T>
T* SingletonCrossScene<T>::Instance() {
  engine::Engine& e = engine::Engine::current();
  State& s = state(e);
  const std::string& name = engine::type_name<T>();
  if (s._applicationIsQuitting) {
    platform::log_warning("[Singleton] Instance '" + name + "' already destroyed on application quit.");
    return nullptr;
  }
  if (T* found = s._instance.get()) return found;

  s._instance = e.find_first_active<T>();
  // Every object of the type counts, active or not.
  if (e.count_of_type<T>(true) >= 2) {
    platform::log_error("[Singleton] Something went wrong, there is more than 1 singleton!");
    return s._instance.get();
  }
  if (!s._instance) {
    engine::Object* object = e.create_object("(singleton) " + name);
    T* created = object->add_component<T>();
    s._instance = created;
    e.keep_alive(object);
    platform::log_info("[Singleton] instance of " + name + " : " + object->name() +
                       " (engine::Object)' was created.");
  }
  return s._instance.get();
}
