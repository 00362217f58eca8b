/*
 * Starts the hint animations from the enable hook, so showing an object is what sets it moving.
 * The pointers run on looped real-time tweens, while the holding finger goes round by hand through
 * a tween, its completion call and a coroutine. The last two classes use the enable and disable
 * hooks to bring up further hints.
 */
#include "game/tutorial/TutAnims.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "game/core/Managers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialServices.h"

namespace {

// LoopMode::none leaves the tween unlooped, so that it completes and a completion handler can
// follow, as Stage_01 needs.
engine::Tween Move(engine::Object& o, engine::Vec3 to, float seconds, engine::LoopMode loop) {
  engine::Tween t = o.engine().tweens().move_to(o, to, seconds).ease(engine::Ease::linear).realtime();
  if (loop != engine::LoopMode::none) t.loop(loop);
  return t;
}

}  // namespace

void TutAnimArrow::on_enable() {
  engine::RectTransform* rect = tap_obj.get();
  if (!rect) return;
  // Put back to point1 first, as an earlier showing may have left it anywhere along the way.
  rect->set_anchored_position_3d(point1);
  Move(rect->object(), point2, 0.4f, engine::LoopMode::ping_pong);
}

void TutAnimFastTap::on_enable() {
  if (engine::Object* o = tap_obj.get()) Move(*o, {-143.0f, 585.0f, 0.0f}, 0.3f, engine::LoopMode::ping_pong);
  if (engine::Object* o = tap_obj2.get()) Move(*o, {143.0f, 545.0f, 0.0f}, 0.3f, engine::LoopMode::ping_pong);
}

void TutAnimHold::on_enable() { Stage_01(); }

void TutAnimHold::Stage_01() {
  engine::RectTransform* rect = tap_obj.get();
  if (!rect) return;
  rect->set_anchored_position_3d({-47.0f, 120.0f, 0.0f});
  // Completion leads to Stage_02, then Delay, then here again; this ring is the loop.
  Move(rect->object(), {-47.0f, 60.0f, 0.0f}, 0.4f, engine::LoopMode::none).on_complete(this, &TutAnimHold::Stage_02);
}

void TutAnimHold::Stage_02() {
  // The tween may complete when the object is already hidden. The ring then stops here, and the
  // next on_enable starts a new one.
  if (is_active_and_enabled()) start_routine(Delay());
}

engine::Routine TutAnimHold::Delay() {
  // Game time: the finger rests while the game is paused.
  co_await engine::seconds(1.5);
  Stage_01();
}

void TutAnimSwipe::on_enable() {
  if (engine::Object* o = tap_obj.get()) Move(*o, {-230.0f, -120.0f, 0.0f}, 2.0f, engine::LoopMode::restart);
}

void ShowNextAnimation::on_disable() {
  // A scene coming down hides everything: that is no player's step.
  if (!m_activateOnDisable || object().destroying()) return;
  TutorialManager* tutorial = Find<TutorialManager>();
  if (tutorial && tutorial->object().destroying()) return;
  if (!tutorial) return;
  // Stages below 5 and stage 10 chain nothing: 9 gives hint 6, 10 gives none, 11 gives hint 7.
  const int s = tutorial->GetCurrentStage();
  if (s >= 5 && s <= 9)
    tutorial->ShowSpecialAnimation(6);
  else if (s >= 11)
    tutorial->ShowSpecialAnimation(7);
}

void ShowSpecialTutorial::on_enable() {
  // A player who has already reached that level gets no wait and no arrow.
  if (TutorialServices::Current().LvlCompleteReached(0, 3)) return;
  start_routine(ShowSpecialTutorialWithDelay());
}

void ShowSpecialTutorial::on_disable() {
  // Hiding ends the wait too (the routines end with the object).
  if (engine::Object* o = m_Arrow.get()) o->set_active(false);
  // Both are switched off here, so the next showing begins without them and waits its 10 s again.
  if (engine::Object* o = m_glowEffect.get()) o->set_active(false);
}

engine::Routine ShowSpecialTutorial::ShowSpecialTutorialWithDelay() {
  co_await engine::realtime(10.0);
  if (engine::Object* o = m_Arrow.get()) o->set_active(true);
  if (engine::Object* o = m_glowEffect.get()) o->set_active(true);
}
