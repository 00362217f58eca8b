// Flights along paths of waypoints: the intro camera, the small wisps of the
// intro and the map camera fly them.
//
// A WayPointsGroup's direct children are its waypoints, in child order; a
// WayPointActor on the moving object flies from one to the next, each segment
// in the same time whatever its length, interpolating the position linearly
// and the rotation along the shorter arc. At the end of every flight the map
// camera's drag control is switched on once the map has asked for it
// (MapLineManager::camera_active).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

// The marker on each waypoint; invisible in play.
class WayPointUnit : public engine::Behaviour {
 public:
  // Set by its group when the group is a camera path.
  bool isCam = false;

  // Hides the waypoint's own drawing (an editor aid).
  void awake() override;
};

class WayPointsGroup : public engine::Behaviour {
 public:
  // The path, in order; rebuilt whenever the group is enabled.
  std::vector<engine::Ref<engine::Object>> waypoints;
  // A camera path: every child carries a WayPointUnit.
  bool isCam = false;

  void on_enable() override { Refresh(); }
  // Every direct child, in child order. In a camera path a child without its
  // WayPointUnit is an error of the scene data: it is logged and left out.
  void Refresh();
};

class WayPointActor : public engine::Behaviour {
 public:
  static constexpr int kFrameRate = 30;
  // Game seconds between two steps of a segment.
  static constexpr float kStepWait = 0.033f;
  // Progress per second of frame time (0.05 per step at 50 steps a second).
  static constexpr float kSpeed = 0.05f * 50.0f;

  int cur_wp = 0;
  int finish = 0;
  bool skip_state = false;
  engine::Ref<WayPointsGroup> wpg;

  void awake() override;
  void start() override;
  void on_disable() override { flying_ = false; }

  // Flies the whole path from its first waypoint. A flight already under way
  // is ended first: one object never follows two flights at once.
  void Play();
  // Flies on to waypoint `_finish`; with `_begin` only resets cur_wp to 0.
  void SetDestination(int _finish, bool _begin);
  void SetPosition(engine::Vec3 _pos);
  void SetRotation(engine::Quat _rot);
  static engine::Vec3 LinierChangePos(engine::Vec3 _from, engine::Vec3 _to, float _delta) {
    return _from + (_to - _from) * _delta;
  }
  // Stops the flight where it is.
  void End();
  // Puts the object on waypoint `finish` (its world rotation as the local one).
  void FixWeiredBug();
  // Asks the running flight to jump to its last waypoint.
  void Skip();

  bool IsFlying() const { return flying_; }

 private:
  engine::Routine NextWayPoint(bool _begin);
  engine::Object* Waypoint(int index) const;
  void StartFlight(bool _begin);

  bool flying_ = false;
};
