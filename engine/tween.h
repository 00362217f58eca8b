// Tweens: moves, turns, scales, colours and values over time (frame step 5).
#pragma once

namespace engine {

class Engine;
class Object;

class TweenSystem {
 public:
  void advance(Engine& engine);
  // The object was hidden or destroyed: its tweens end without completion.
  void on_object_disabled(Object& object);
  void on_object_destroyed(Object& object);
  void clear();
};

}  // namespace engine
