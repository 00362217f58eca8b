// Taps and the three hold modes (automatic blows, the shield, the magic
// charge), and the meters that counted blows fill.
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/graphic.h"
#include "engine/input.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CardView.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/core/Managers.h"
#include "game/core/PauseControl.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/GUIManager.h"

using RPG::MegaInt;

namespace {


// Without a sign manager the answer is 0, so a press is then handled as the automatic-blow mode.
int CurSign() {
  RPGSignManager* signs = RPGSignManager::Instance();
  return signs ? signs->cur_sign : 0;
}

bool Shown(const engine::Ref<engine::Image>& image) {
  engine::Image* i = image.get();
  return i && i->object().active_self();
}

void HideHint2() {
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->HideSpecialAnimation(2);
}

// The world point under the primary pointer at the depth `z` of the ray-cast camera.
bool PointerWorld(float z, engine::Vec3& out) {
  // Without the manager or its camera the result is false and `out` stays untouched, so callers
  // leave the effect where it was.
  WispManager* wisps = WispManager::Instance();
  engine::Camera* cam = wisps ? wisps->raycast_cam.get() : nullptr;
  if (!cam) return false;
  const engine::Vec2 p = engine::Engine::current().input().pointer_position();
  out = cam->screen_to_world_point(engine::Vec3{p.x, p.y, z});
  return true;
}

// The z this returns is meant to go back into PointerWorld, so an effect follows the finger at its
// own distance from the camera. With no camera it is 0, and PointerWorld then fails as well.
float ScreenDepth(engine::Vec3 world) {
  WispManager* wisps = WispManager::Instance();
  engine::Camera* cam = wisps ? wisps->raycast_cam.get() : nullptr;
  return cam ? cam->world_to_screen_point(world).z : 0.0f;
}

}  // namespace

// An entry marked true outlives its touch and is overwritten when the same finger id begins again.
// An entry marked false is erased at the touch's end.
void GameManager::RegisterTapOnUI(int _finger_id, bool _state) { tap_on_ui[_finger_id] = _state; }

// Where a touch began decides its whole life: the UI test is made once, at `began`, and later
// phases just look the finger up.
void GameManager::HandleTouches() {
  engine::Engine& e = engine::Engine::current();
  for (const engine::Touch& touch : e.input().touches()) {
    const int finger = touch.finger_id;
    if (touch.phase == engine::TouchPhase::began) {
      RegisterTapOnUI(finger, e.events().is_pointer_over_ui(finger));
      if (!tap_on_ui[finger]) {
        const int sign = CurSign();
        bool hold = false;
        // Automatic blows need more than 30% of full stamina: with 100 at most, 30 starts no hold
        // and 31 does.
        if (sign == 0)
          hold = RPGSystem::GetMegaIntPercent(user.cur_stamina, user.stamina) > 0.3f;
        else if (sign == 1) {
          fix_for_defend_sign = 0;
          hold = user.cur_stamina > MegaInt::_0100;
        } else {
          // The charge is gated on _0110 here, but its price, _0100, is taken later, when EndTouch
          // releases a full charge.
          hold = user.cur_stamina > MegaInt::_0110;
        }
        if (hold) {
          // One hold at a time, whatever the number of fingers.
          stop_routines("Hold");
          start_routine("Hold", Hold());
        }
      }
    }
    // A finger that began over the UI, or whose beginning was not seen, stops here, so sliding off
    // a button strikes nothing.
    auto it = tap_on_ui.find(finger);
    if (it == tap_on_ui.end() || it->second) continue;
    if (touch.phase == engine::TouchPhase::ended || touch.phase == engine::TouchPhase::cancelled) {
      tap_on_ui.erase(it);
      EndTouch(touch.phase == engine::TouchPhase::ended);
    } else if ((nowHoldSpecial || nowHoldSpecial2) &&
               (touch.phase == engine::TouchPhase::moved || touch.phase == engine::TouchPhase::stationary)) {
      // The shield sets tap_fx_id to -1, as it has no particle effect to drag. The depth in
      // screen_point was stored by Hold.
      if (tap_fx_id != -1 && static_cast<size_t>(tap_fx_id) < holdvfx.size())
        if (engine::ParticleSystem* fx = holdvfx[static_cast<size_t>(tap_fx_id)].get(); fx && fx->object().active_self()) {
          engine::Vec3 p;
          if (PointerWorld(screen_point.z, p)) fx->transform().set_position(p);
        }
      // This counts touch reports, not seconds: one finger held down needs 100 passes per
      // UpdateCounter call, two fingers need 50.
      if (nowHoldSpecial2 && ++fix_for_defend_sign >= 100) {
        fix_for_defend_sign = 0;
        if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();
      }
    }
  }
}

// The routine is stopped before its flags are cleared, so Hold cannot raise one again after its
// wait. Clearing them also lets MeterStep count blows again.
void GameManager::StopHolds() {
  stop_routines("Hold");
  nowHold = false;
  nowHoldSpecial = false;
  nowHoldSpecial2 = false;
  nowHoldSpecial3 = false;
  if (tap_fx_id != -1 && static_cast<size_t>(tap_fx_id) < holdvfx.size())
    if (engine::ParticleSystem* fx = holdvfx[static_cast<size_t>(tap_fx_id)].get()) {
      // The settings are a local copy, so the change takes effect through set_settings.
      engine::ParticleSettings settings = fx->settings();
      settings.looping = false;
      fx->set_settings(settings);
      fx->stop();
    }
  if (UVTextureAnimator3* shield = shield_effect.get(); shield && shield->object().active_self())
    start_routine("AnimShieldFade", AnimShieldFade(true));
}

// The order matters: the tap test reads hold flags that StopHolds clears. With StopHolds first,
// letting go of automatic blows or the shield would count as one more tap.
void GameManager::EndTouch(bool _released) {
  const int t = Require<RPGSystem>().GetDmgType();
  // A cancelled touch ends the holds like a release but strikes nothing.
  if (_released && !nowHoldSpecial && !nowHoldSpecial2 && !did_sign_switch && !Shown(magic_full)) {
    Hit();
    // The cast turns a negative type into a huge index, so this one comparison rejects both ends.
    if (static_cast<size_t>(t) < tapvfx.size())
      if (engine::ParticleSystem* fx = tapvfx[static_cast<size_t>(t)].get(); fx && fx->object().active_self()) {
        engine::Vec3 p;
        if (PointerWorld(ScreenDepth(fx->transform().position()), p)) fx->transform().set_position(p);
        fx->play();
      }
  }
  // nowHold is already up during Hold's opening delay, so a quick tap also cancels the hold that
  // was about to begin.
  if (nowHold) StopHolds();
  // A full charge outlives StopHolds. If the touch was cancelled or a blow is not allowed now, it
  // stays lit, no stamina is spent, and a later release can use it.
  if (_released && Shown(magic_full)) {
    CardView* card = cur_enemy_view.get();
    // The release acts only while a blow would be allowed and on a live card.
    const bool allowed = card && !card->dead && card->GetCurrentState() != NPCState::SelfDetonation &&
                         !isChangeEnemy && !isMove;
    if (allowed) {
      magic_full.get()->object().set_active(false);
      user.cur_stamina = user.cur_stamina - MegaInt::_0100;
      CombatServices::Current().UpdateStaminaViews(true);
      CombatServices::Current().ChangeHPStaminaPoints(MegaInt::_0100.ToString(), false, false);
      // Maps damage type to status number: type 0 gives 4, type 3 gives 2.
      static constexpr int kStatusByType[] = {4, 0, 1, 2, 3};
      if (t >= 0 && t <= 4) Require<StatusSystem>().EnemyStatus(kStatusByType[t]);
    }
  }
  // Hold fills the ring from its current amount, so a ring left at 1 would make the next charge
  // complete without filling.
  if (engine::Image* ring = magic_pb.get()) ring->set_fill_amount(0.0f);
  fix_fast = 0;
  did_sign_switch = false;
}

// HandleTouches starts this at touch-down and StopHolds ends it from outside. The delay at the
// head of each mode separates a hold from a tap, because the special flag rises after it.
engine::Routine GameManager::Hold() {
  if (OnboardingState() < 8 || now_sign_switch) co_return;
  nowHold = true;
  const int sign = CurSign();
  if (sign == 0) {
    tap_fx_id = Require<RPGSystem>().GetDmgType();
    co_await engine::seconds(0.5);
    HideHint2();
    nowHoldSpecial = true;
    if (static_cast<size_t>(tap_fx_id) < holdvfx.size())
      if (engine::ParticleSystem* fx = holdvfx[static_cast<size_t>(tap_fx_id)].get(); fx && fx->object().active_self()) {
        // The effect's own depth is kept in screen_point, which HandleTouches reuses for each
        // later move of the finger.
        scan_pos = fx->transform().position();
        screen_point = engine::Vec3{0.0f, 0.0f, ScreenDepth(scan_pos)};
        engine::Vec3 p;
        if (PointerWorld(screen_point.z, p)) fx->transform().set_position(p);
        engine::ParticleSettings settings = fx->settings();
        settings.looping = true;
        fx->set_settings(settings);
        fx->play();
      }
    // About 30 blows a second, the first one 0.033 s after the hold takes effect.
    while (nowHoldSpecial) {
      co_await engine::seconds(0.033);
      Hit();
    }
  } else if (sign == 1) {
    tap_fx_id = -1;
    co_await engine::seconds(0.3);
    nowHoldSpecial2 = true;
    HideHint2();
    // A new shield stops a fade still running from the last one.
    stop_routines("AnimShieldFade");
    // The alpha is set back to 0.35 because a finished fade leaves the renderer at about 0.
    if (UVTextureAnimator3* shield = shield_effect.get()) {
      shield->object().set_active(true);
      if (engine::SpriteRenderer* r = shield->currentRenderer.get()) r->color.a = 0.35f;
    }
  } else if (sign == 2) {
    co_await engine::seconds(0.5);
    nowHoldSpecial3 = true;
    HideHint2();
    engine::Image* ring = magic_pb.get();
    if (ring) {
      scan_pos = ring->transform().position();
      screen_point = engine::Vec3{0.0f, 0.0f, ScreenDepth(scan_pos)};
      engine::Vec3 p;
      if (PointerWorld(screen_point.z, p)) ring->transform().set_position(p);
    }
    // The ring gains 0.15 a step, so an empty one is full on the seventh (6 × 0.15 = 0.9, 7 × 0.15
    // = 1.05). It is fetched again after each wait, since it may be gone by then.
    while (ring && ring->fill_amount() < 1.0f) {
      co_await engine::seconds(0.005);
      ring = magic_pb.get();
      if (!ring) co_return;
      ring->set_fill_amount(ring->fill_amount() + 0.15f);
      if (PauseControl* pause = PauseControl::Instance()) pause->UpdateCounter();
    }
    RPGSystem* rpg = RPGSystem::Instance();
    for (int e = 1; e <= 4; ++e)
      if (e != cur_enemy.enemy_type) (void)rpg->GetDamage(e);
    if (engine::Image* full = magic_full.get()) {
      const size_t type = static_cast<size_t>(rpg->GetDmgType());
      if (type < magic_pb_sprites.size()) full->sprite = magic_pb_sprites[type];
      full->object().set_active(true);
    }
  } else {
    co_await engine::next_frame();
  }
}

// Alpha falls from 0.35 in steps of a tenth, 0.315 after the first, over about 0.1 s. The shield
// is looked up again after each wait, and its object is switched off at the end.
engine::Routine GameManager::AnimShieldFade(bool /*_reverse*/) {
  UVTextureAnimator3* shield = shield_effect.get();
  engine::SpriteRenderer* r = shield ? shield->currentRenderer.get() : nullptr;
  const engine::Color base = r ? r->color : engine::Color{};
  float delta = 1.0f;
  while (true) {
    co_await engine::seconds(0.01);
    delta += -0.1f;
    if ((r = shield_effect.get() ? shield_effect.get()->currentRenderer.get() : nullptr))
      r->color = engine::Color{base.r, base.g, base.b, delta * 0.35f};
    if (delta <= 0.0f) break;
  }
  if (UVTextureAnimator3* s = shield_effect.get()) s->object().set_active(false);
}

// ----- meters -----

void GameManager::MeterStep() {
  // One call adds one point, except while a hold is in effect or before onboarding state 5.
  if (nowHoldSpecial || nowHoldSpecial2 || nowHoldSpecial3 || OnboardingState() < 5) return;
  RPGSystem* rpg = RPGSystem::Instance();
  concentration_counter += 1.0f;
  if (concentration_counter >= max_concentration_counter) {
    // During fury a full bar raises the combo and lengthens the next bar, by 2 below max_concentr2
    // and by 1 from there on. With max_concentr2 at 5, the lengths run 3, 5, 6, 7.
    if (now_fury_count) {
      max_concentration_counter += max_concentration_counter < static_cast<float>(rpg->max_concentr2) ? 2.0f : 1.0f;
      cur_combo_counter += rpg->combo_step;
      SetComboText(false);
      concentration_counter = 0.0f;
    } else {
      now_con_count = false;
      concentration_counter = 0.0f;
      max_concentration_counter = 3.0f;
      // fury_counter must be set before the routine starts, because FuryCounter passes it to
      // StartFury ahead of its first wait.
      fury_counter = rpg->max_fury;
      stop_routines("FuryCounter");
      start_routine("FuryCounter", FuryCounter());
    }
  }
  if (GUIManager* gui = GUIManager::Instance())
    gui->SetProgress("PB_concentration",
                     max_concentration_counter > 0.0f ? concentration_counter / max_concentration_counter : 0.0f, true);
}

// Counts fury_counter down in tenths of a second; a value of 5 gives StartFury 50 steps. The combo
// and bar length are reset before StartIncConcentration, so counting resumes from the base values.
engine::Routine GameManager::FuryCounter() {
  now_fury_count = true;
  if (UserFireController* fire = user_fire.get()) fire->StartFury(fury_counter / 0.1f);
  while (fury_counter > 0.0f) {
    co_await engine::seconds(0.1);
    if (UserFireController* fire = user_fire.get()) fire->SetStep();
    fury_counter -= 0.1f;
  }
  if (UserFireController* fire = user_fire.get()) fire->StopFury();
  now_fury_count = false;
  concentration_counter = 0.0f;
  cur_combo_counter = 1.0f;
  SetComboText(false);
  max_concentration_counter = static_cast<float>(Require<RPGSystem>().max_concentr1);
  if (GUIManager* gui = GUIManager::Instance()) gui->SetProgress("PB_concentration", 0.0f, true);
  StartIncConcentration();
}
