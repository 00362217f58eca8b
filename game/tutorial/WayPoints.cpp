/*
 * Moves an object along a path of waypoints, one segment per routine. WayPointsGroup collects its
 * children as the path; Play or SetDestination sets the goal, and StartFlight launches
 * NextWayPoint, which interpolates to the next waypoint and starts itself again until cur_wp
 * reaches finish. cur_wp, finish, skip_state and flying_ are shared between these routines and the
 * calls from outside.
 */
#include "game/tutorial/WayPoints.h"

#include <string>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "game/core/Managers.h"
#include "game/tutorial/MapLineManager.h"
#include "platform/log.h"

void WayPointUnit::awake() {
  for (const auto& c : object().components())
    if (auto* r = dynamic_cast<engine::Renderer*>(c.get())) r->set_enabled(false);
}

void WayPointsGroup::Refresh() {
  // Rebuilt from scratch in child order, and that order is the order of flight. A child left out
  // of a camera path shifts the indices of those after it.
  waypoints.clear();
  for (engine::Object* child : object().children()) {
    if (isCam) {
      WayPointUnit* unit = child->get_component<WayPointUnit>();
      if (!unit) {
        platform::log_error("WayPointsGroup '" + name() + "': the waypoint '" + child->name() +
                            "' of a camera path has no WayPointUnit; left out");
        continue;
      }
      unit->isCam = true;
    }
    waypoints.emplace_back(child);
  }
}

// ----- WayPointActor -----

void WayPointActor::awake() { engine().time().target_frame_rate = kFrameRate; }

void WayPointActor::start() { engine().time().target_frame_rate = kFrameRate; }

engine::Object* WayPointActor::Waypoint(int index) const {
  WayPointsGroup* group = wpg.get();
  if (!group || index < 0 || index >= static_cast<int>(group->waypoints.size())) return nullptr;
  return group->waypoints[static_cast<size_t>(index)].get();
}

void WayPointActor::StartFlight(bool _begin) {
  // Any running segment is stopped first, so two routines never move the object at once. flying_
  // becomes true only if the new one really started.
  stop_routines("NextWayPoint");
  flying_ = false;
  if (start_routine("NextWayPoint", NextWayPoint(_begin))) flying_ = true;
}

void WayPointActor::Play() {
  WayPointsGroup* group = wpg.get();
  if (!group) {
    platform::log_error("WayPointActor '" + name() + "': Play without a path");
    return;
  }
  cur_wp = 0;
  // The goal is the last index: four waypoints give 3, so three segments. An empty path gives -1,
  // and the flight ends without moving.
  finish = static_cast<int>(group->waypoints.size()) - 1;
  StartFlight(false);
}

void WayPointActor::SetDestination(int _finish, bool _begin) {
  // cur_wp is kept, so the flight goes on from the waypoint reached last.
  finish = _finish;
  StartFlight(_begin);
}

void WayPointActor::SetPosition(engine::Vec3 _pos) { transform().set_position(_pos); }

void WayPointActor::SetRotation(engine::Quat _rot) { transform().local_rotation = _rot; }

void WayPointActor::End() {
  stop_routines("NextWayPoint");
  flying_ = false;
  cur_wp = 0;
  finish = 0;
}

void WayPointActor::FixWeiredBug() {
  engine::Object* last = Waypoint(finish);
  if (!last) {
    platform::log_error("WayPointActor '" + name() + "': no waypoint " + std::to_string(finish));
    return;
  }
  SetPosition(last->transform().position());
  SetRotation(last->transform().rotation());
}

void WayPointActor::Skip() {
  // Only raises a flag that the running segment reads at its next step. At the goal it is ignored.
  if (cur_wp != finish) skip_state = true;
}

engine::Routine WayPointActor::NextWayPoint(bool _begin) {
  // This wait lets StartFlight set flying_ before the body below can clear it.
  co_await engine::end_of_frame();
  if (_begin) {
    cur_wp = 0;
    flying_ = false;
    co_return;
  }
  if (cur_wp < finish) {
    float d = 0.0f;
    bool segment_done = false;
    while (!segment_done) {
      co_await engine::seconds(kStepWait);
      engine::Object* from = Waypoint(cur_wp);
      engine::Object* to = Waypoint(cur_wp + 1);
      if (!from || !to) {
        platform::log_error("WayPointActor '" + name() + "': the path has no waypoint " +
                            std::to_string(from ? cur_wp + 1 : cur_wp) + "; the flight ends");
        flying_ = false;
        co_return;
      }
      const float step = kSpeed * engine().time().delta_time;
      // d is the fraction of the segment covered, so long and short segments take the same time.
      // At d 0.95 a step of 0.1 would pass 1, so the object is put exactly on the waypoint and the
      // excess is dropped.
      if (d + step <= 1.0f) {
        d += step;
        SetPosition(LinierChangePos(from->transform().position(), to->transform().position(), d));
        transform().set_rotation(engine::Quat::slerp(from->transform().rotation(), to->transform().rotation(), d));
        if (skip_state) {
          // The increment after the loop completes the jump: with finish 5, cur_wp becomes 4 here
          // and 5 there, so the next routine finds the goal reached.
          cur_wp = finish - 1;
          FixWeiredBug();
          skip_state = false;
          segment_done = true;
        }
      } else {
        d = 1.0f;
        SetPosition(to->transform().position());
        transform().set_rotation(to->transform().rotation());
        segment_done = true;
      }
    }
    cur_wp += 1;
    // The next segment is a routine of its own, as each segment is.
    flying_ = static_cast<bool>(start_routine("NextWayPoint", NextWayPoint(false)));
    co_return;
  }
  flying_ = false;
  if (MapLineManager* map = Find<MapLineManager>(); map && map->camera_active) map->CamSetActive(true);
}
