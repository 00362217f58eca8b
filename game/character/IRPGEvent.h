// The listener interface of RPGSystem's event sink. Events: 1 spirit level up,
// 2 a main characteristic bought (its price's display text), 3 a critical hit,
// 4 the main characteristics changed. Listeners are engine objects (the battle
// manager); the sink holds them by engine::Ref.
#pragma once

#include <string>

class IRPGEvent {
 public:
  virtual ~IRPGEvent() = default;
  virtual void EventHandler(int _eventid, const std::string& _params) = 0;
};
