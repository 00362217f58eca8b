/*
 * Plays the map as a chain of coroutines in which each finished piece starts what hangs on its
 * end. StarAnimation lights the first point and grows the first lines; a grown line starts its
 * followers, points and stars. The creator star's finished glow calls StarAnimation2, which sends
 * the retraction down the same links, and the line that carries the spirit star ends it by
 * starting the camera's flight. Steps are spaced on the real clock, while lines and points take
 * their step size from the frame's delta time.
 */
#include "game/tutorial/MapLineManager.h"

#include <string>

#include "engine/engine.h"
#include "game/core/Managers.h"
#include "game/tutorial/CameraControl.h"
#include "game/tutorial/WayPoints.h"
#include "platform/log.h"

namespace {

double RealNow(engine::Engine& e) { return e.time().realtime_since_startup; }


// Advances the system by `ahead` seconds before playing it, so it does not appear empty. A null
// system is passed over.
void Relight(engine::ParticleSystem* p, float ahead) {
  if (!p) return;
  p->simulate(ahead, true, true);
  p->set_emission_enabled(true);
  p->play();
}

}  // namespace

// ----- MapLineManager -----

void MapLineManager::StarAnimation() {
  if (started_) {
    platform::log_warning("MapLineManager: the map animation runs once; a second start is refused");
    return;
  }
  // Marked as started only when the routine did start, so a failed start can be tried again.
  if (start_routine("StartAnim", StartAnim())) started_ = true;
}

engine::Routine MapLineManager::StartAnim() {
  // Each wait ends on the first frame at which the real clock has reached its
  // deadline; the waits of the steps below likewise, so a step comes at most
  // once a frame however high the frame rate.
  for (double due = RealNow(engine()) + kOpeningWait; RealNow(engine()) < due;) co_await engine::next_frame();
  if (AnimPoint* first = begin_point.get()) first->StartAnim();
  // The deadline is taken anew, so the first lines grow a full second after the point, about 2 s
  // after the start.
  for (double due = RealNow(engine()) + kOpeningWait; RealNow(engine()) < due;) co_await engine::next_frame();
  for (const auto& ref : begin_anim)
    if (Anim_Line* line = ref.get()) line->StartAnim();
}

void MapLineManager::StarAnimation2() {
  if (retracting_) {
    platform::log_warning("MapLineManager: the map retracts once; a second retraction is refused");
    return;
  }
  // Set before anything is told to retract, so a repeated call cannot run the tree twice.
  retracting_ = true;
  // True marks the first point, which stays lit while the others dim.
  if (AnimPoint* first = begin_point.get()) first->StartAnim2(true);
  for (const auto& ref : begin_anim)
    if (Anim_Line* line = ref.get()) line->StartAnim2();
}

void MapLineManager::StartMoveCamera() {
  CameraControl* control = cam_control.get();
  // A missing control and a missing actor both end up as null here and share one error.
  WayPointActor* actor = control ? control->object().get_component<WayPointActor>() : nullptr;
  if (!actor) {
    platform::log_error("MapLineManager: the map camera has no WayPointActor; no flight");
    return;
  }
  if (wpgs.empty() || !wpgs[0]) {
    platform::log_error("MapLineManager: no camera path wpgs[0]; no flight");
    return;
  }
  // The path must be in place before Play starts the flight.
  actor->wpg = wpgs[0];
  actor->Play();
}

void MapLineManager::CamSetActive(bool _state) {
  if (CameraControl* control = cam_control.get()) control->Activate(_state);
}

// ----- Anim_Line -----

void Anim_Line::awake() {
  if (!line) line = object().get_component<engine::LineRenderer>();
  if (engine::LineRenderer* l = line.get()) l->set_positions({}, {});
}

void Anim_Line::StartAnim() { start_routine("FadeOut", FadeOut()); }

void Anim_Line::StartAnim2() { start_routine("FadeOut2", FadeOut2()); }

// The line's one moving end travels from start to end in steps of the map's
// pace; `erase` moves the tail (the line vanishes towards its end), else the
// head (it draws itself in).
engine::Routine Anim_Line::Sweep(bool erase) {
  // At 60 frames a second a step is 8.25 / 60 = 0.1375 and comes every second frame: seven steps
  // reach 0.9625, the eighth would pass 1 and ends the sweep, after roughly 0.27 s.
  float d = 0.0f;
  while (true) {
    const double due = RealNow(engine()) + kMapStepGap;
    do co_await engine::next_frame();
    while (RealNow(engine()) < due);
    // Only the last frame's duration counts, not the whole gap. While game time stands still the
    // step is 0 and the line stays where it is.
    const float step = kSpeed * engine().time().delta_time;
    // Returns without drawing the end position; the caller must set it, as FadeOut and FadeOut2 do
    // right after the sweep.
    if (d + step > 1.0f) co_return;
    d += step;
    const engine::Vec3 at = engine::Vec3::lerp(start, end, d);
    if (engine::LineRenderer* l = line.get()) l->set_positions(erase ? at : start, erase ? end : at);
  }
}

engine::Routine Anim_Line::FadeOut() {
  co_await Sweep(false);
  if (engine::LineRenderer* l = line.get()) l->set_positions(start, end);
  if (engine::LineRenderer* dark = dark_line.get()) dark->set_positions(start, end);
  // Followers are started and not awaited, so branches grow side by side. The links must not lead
  // back to this line, or the drawing would never finish.
  for (const auto& ref : end_anim)
    if (Anim_Line* next = ref.get()) next->StartAnim();
  for (const auto& ref : end_point)
    if (AnimPoint* p = ref.get()) p->StartAnim();
  if (Creator_Anim* s = star1.get()) s->StartAnim();
  if (Spirit_Anim* s = star2.get()) s->StartAnim();
}

engine::Routine Anim_Line::FadeOut2() {
  co_await Sweep(true);
  // Both points on the end make the line vanish; the dark line is left as it was.
  if (engine::LineRenderer* l = line.get()) l->set_positions(end, end);
  for (const auto& ref : end_anim)
    if (Anim_Line* next = ref.get()) next->StartAnim2();
  for (const auto& ref : end_point)
    if (AnimPoint* p = ref.get()) p->StartAnim2(false);
  // Here star2 only marks the spirit star's route: the star is not touched, but its line is the
  // one that sets off the camera.
  if (star2) {
    if (MapLineManager* map = Find<MapLineManager>()) {
      map->StartMoveCamera();
      // Set even when StartMoveCamera found no path and only logged.
      map->camera_active = true;
    } else {
      platform::log_error("Anim_Line '" + name() + "': no map manager to fly the camera");
    }
  }
}

// ----- AnimPoint -----

void AnimPoint::awake() {
  // References already set are kept. Empty ones are filled by position, first child light and
  // second child rays, so the order of the children matters; a missing child leaves its reference
  // empty.
  if (!point) point = object().get_component<engine::SpriteRenderer>();
  const auto& children = object().children();
  if (!light && !children.empty()) light = children[0]->get_component<engine::ParticleSystem>();
  if (!rays && children.size() > 1) rays = children[1]->get_component<engine::ParticleSystem>();
}

void AnimPoint::start() { SetAlpha(0.0f); }

void AnimPoint::SetAlpha(float alpha) {
  if (engine::SpriteRenderer* p = point.get()) p->color = {1.0f, 1.0f, 1.0f, alpha};
}

void AnimPoint::StartAnim() { start_routine("FadeOut", FadeOut()); }

void AnimPoint::StartAnim2(bool _isBegin) { start_routine("FadeOut2", FadeOut2(_isBegin)); }

engine::Routine AnimPoint::FadeOut() {
  float d = 0.0f;
  // Collapsed to nothing first, since the routine's first step comes at least one frame later.
  transform().local_scale = {0.0f, 0.0f, 0.0f};
  Relight(light.get(), kSimulateAhead);
  Relight(rays.get(), kSimulateAhead);
  while (true) {
    const double due = RealNow(engine()) + kMapStepGap;
    do co_await engine::next_frame();
    while (RealNow(engine()) < due);
    const float step = kSpeed * engine().time().delta_time;
    if (d + step <= 1.0f) {
      d += step;
      transform().local_scale = {d, d, d};
      SetAlpha(d);
      continue;
    }
    // The step that would pass 1 sets scale and alpha to exactly 1.
    transform().local_scale = {1.0f, 1.0f, 1.0f};
    SetAlpha(1.0f);
    co_return;
  }
}

engine::Routine AnimPoint::FadeOut2(bool _isBegin) {
  // The first point keeps its alpha and its particles; the routine just ends a frame later.
  if (_isBegin) {
    co_await engine::next_frame();
    co_return;
  }
  float d = 1.0f;
  if (engine::ParticleSystem* l = light.get()) {
    l->simulate(kSimulateAhead, true, true);
    l->stop();
    l->simulate(kSimulateAhead, true, true);
  }
  if (engine::ParticleSystem* r = rays.get()) r->stop();
  while (true) {
    const double due = RealNow(engine()) + kMapStepGap;
    do co_await engine::next_frame();
    while (RealNow(engine()) < due);
    const float step = kSpeed * engine().time().delta_time;
    // At 60 frames a second a step is about 0.083: alpha goes 1, 0.917, 0.833, and the next would
    // fall below 0.8, so it is set to exactly 0.8.
    if (d - step >= kDimmed) {
      d -= step;
      SetAlpha(d);
      continue;
    }
    SetAlpha(kDimmed);
    co_return;
  }
}

// ----- the stars -----

void MapStar::StartAnim() {
  if (engine::ParticleSystem* p = explode.get()) {
    p->simulate(kSimulateAhead, true, true);
    p->play();
  }
  // The glow runs on its own; the burst and the bright particles do not wait for it.
  start_routine("FadeOutLight", FadeOutLight());
  Relight(bright.get(), kSimulateAhead);
}

engine::Routine MapStar::FadeOutLight() {
  float d = 0.0f;
  while (true) {
    timeToShowNextElement = RealNow(engine()) + kStarStepGap;
    do co_await engine::next_frame();
    while (RealNow(engine()) < timeToShowNextElement);
    // A fixed amount per step, not scaled by time: about 20 steps to the creator star's 1.0 and 10
    // to the spirit star's 0.5, so the frame rate sets the speed.
    d += kGlowStep;
    if (engine::SpriteRenderer* glow = light.get()) glow->color = {1.0f, 1.0f, 1.0f, d};
    if (d >= GlowEnd()) {
      // The star is shown before GlowDone, so it already stands when the creator star's glow sets
      // off the retraction.
      if (engine::Object* s = star.get()) s->set_active(true);
      GlowDone();
      co_return;
    }
  }
}

void Creator_Anim::GlowDone() {
  if (MapLineManager* map = Find<MapLineManager>()) map->StarAnimation2();
}
