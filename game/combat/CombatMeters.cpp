// The combo label, the enemy bar frame and the player's flames. The label and
// the frame run on game time (they freeze with the in-game pause); every scene
// reference may be missing, in which case its part of the animation is skipped.
#include "game/combat/CombatMeters.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/combat/CardView.h"
#include "game/combat/GameManager.h"
#include "game/tutorial/TutorialManager.h"

namespace {

// Colours given in 8-bit channels.
engine::Color Rgba8(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

}  // namespace

// ----- ComboControl -----

void ComboControl::start() {
  start_pos = {-350.0f, 35.0f, 0.0f};
  end_pos = {0.0f, 35.0f, 0.0f};
}

void ComboControl::SetText(const std::string& _text, bool _init) {
  if (engine::Text* text = label.get()) text->set_text(_text);
  if (_init) return;
  if (isAnim)
    start_routine("SecondAnim", SecondAnim());
  else
    start_routine("ProgressAnim", ProgressAnim());
}

engine::Routine ComboControl::ProgressAnim() {
  isAnim = true;
  delta = 0.0f;
  mult = 0.1f;
  while (true) {
    co_await engine::seconds(0.01);
    delta += mult;
    if (delta <= 0.001f) {
      delta = 0.0f;
      isAnim = false;
      co_return;
    }
    // A pulse during the hold turns the slide in again from 1, so the sum can
    // pass 1 by one step: the label never moves past its shown place.
    if (engine::RectTransform* rect = position.get())
      rect->set_anchored_position_3d(engine::Vec3::lerp(start_pos, end_pos, std::min(delta, 1.0f)));
    if (delta >= 0.999f) {
      delta = 1.0f;
      mult = -mult;
      if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(9, true);
      co_await engine::seconds(1.0);
    }
  }
}

engine::Routine ComboControl::SecondAnim() {
  float p = 0.0f;
  float step = 0.1f;
  // On its way out (or holding before it): slide back in and hold again.
  if (mult < 0.0f) mult = -mult;
  while (true) {
    co_await engine::seconds(0.01);
    p += step;
    if (p <= 0.001f) co_return;
    if (engine::Text* text = label.get()) {
      text->font_size = 30 + static_cast<int>(10.0f * p);
      text->set_color({1.0f, 1.0f - p, 1.0f - p, 1.0f});
    }
    if (p >= 0.999f) {
      p = 1.0f;
      step = -step;
    }
  }
}

// ----- EnemyHPControl -----

void EnemyHPControl::start() {
  if (engine::CanvasGroup* group = obj.get()) group->alpha = 0.0f;
  for (const engine::Ref<engine::Graphic>& g : objs)
    if (engine::Graphic* graphic = g.get()) graphic->cross_fade_alpha(0.0f, 0.0f, true);
  SetShape(1.0f);
}

void EnemyHPControl::Open() { start_routine("Anim", Anim(true)); }

void EnemyHPControl::Close() { start_routine("Anim", Anim(false)); }

void EnemyHPControl::SetShape(float d) {
  if (engine::RectTransform* left = decors[0].get()) left->set_anchored_position({227.0f * d - 307.0f, -39.5f});
  if (engine::RectTransform* right = decors[1].get()) right->set_anchored_position({307.0f - 227.0f * d, -39.5f});
  if (engine::RectTransform* back = bg.get()) {
    back->set_size_with_current_anchors(0, 614.0f - 444.0f * d);
    back->set_size_with_current_anchors(1, 63.0f);
  }
}

void EnemyHPControl::FadeObjs(float alpha) {
  for (const engine::Ref<engine::Graphic>& g : objs)
    if (engine::Graphic* graphic = g.get()) graphic->cross_fade_alpha(alpha, 0.1f, false);
}

void EnemyHPControl::SetFrameAlpha(float alpha) {
  if (engine::CanvasGroup* group = obj.get()) group->alpha = alpha;
}

engine::Routine EnemyHPControl::Anim(bool _reverse) {
  const engine::Time& time = engine().time();
  if (_reverse) {
    if (engine::Object* timer = m_timer.get()) timer->set_active(false);
    // Fade in, closed.
    float d = 1.0f;
    while (d > 0.0f) {
      co_await engine::seconds(0.01);
      d = std::max(d - 10.0f * time.delta_time, 0.0f);
      SetFrameAlpha(1.0f - d);
    }
    // Spread open.
    d = 1.0f;
    while (d > 0.0f) {
      co_await engine::seconds(0.01);
      d = std::max(d - 10.0f * time.delta_time, 0.0f);
      SetShape(d);
    }
    FadeObjs(1.0f);
    GameManager* gm = GameManager::Instance();
    const CardView* card = gm ? gm->cur_enemy_view.get() : nullptr;
    const bool countdown = card && card->npc_id == 9 && !gm->back_level;
    if (engine::Object* timer = m_timer.get()) timer->set_active(countdown);
  } else {
    FadeObjs(0.0f);
    // Shrink.
    float d = 0.0f;
    while (d < 1.0f) {
      co_await engine::seconds(0.01);
      d = std::min(d + 10.0f * time.delta_time, 1.0f);
      SetShape(d);
    }
    // Fade out, closed.
    d = 0.0f;
    while (d < 1.0f) {
      co_await engine::seconds(0.01);
      d = std::min(d + 10.0f * time.delta_time, 1.0f);
      SetFrameAlpha(1.0f - d);
    }
  }
}

// ----- UserFireController -----

void UserFireController::awake() {
  start = Rgba8(60, 134, 255, 255);
  SetTint(start);
  SetLifetime(2.0f);
}

void UserFireController::StartFury(float steps) {
  fury_steps = steps;
  count_steps = 0.0f;
  min_size = 2.5f / steps;
  max_size = 3.0f / steps;
  stop_routine(fury_anim_);
  fury_anim_ = start_routine("StartFuryAnim", StartFuryAnim());
}

void UserFireController::SetStep() {
  count_steps += 1.0f;
  // Steps past the fury's length keep the flame at its lowest, never below.
  const float left = std::max(fury_steps - count_steps, 0.0f);
  SetLifetime(engine().random().range(min_size * left, max_size * left));
}

void UserFireController::StopFury() {
  // A fury that ends before its flames were lit: the orange tint must not
  // come after the calm one, and the stopped systems play again.
  if (is_running(fury_anim_)) {
    stop_routine(fury_anim_);
    PlayParticles();
  }
  fury_anim_.reset();
  SetTint(start);
  SetLifetime(2.0f);
}

engine::Routine UserFireController::StartFuryAnim() {
  for (const engine::Ref<engine::ParticleSystem>& p : particles)
    if (engine::ParticleSystem* system = p.get()) system->stop();
  co_await engine::seconds(0.1);
  SetTint(Rgba8(255, 112, 60, 255));
  PlayParticles();
}

void UserFireController::SetTint(engine::Color color) {
  if (!materials.empty() && materials[0]) materials[0]->set_color(engine::Material::kTintColor, color);
}

void UserFireController::SetLifetime(float lifetime) {
  if (particles.size() < 2) return;
  engine::ParticleSystem* system = particles[1].get();
  if (!system) return;
  engine::ParticleSettings settings = system->settings();
  settings.start_lifetime = engine::MinMax::constant(lifetime);
  system->set_settings(settings);
}

void UserFireController::PlayParticles() {
  for (const engine::Ref<engine::ParticleSystem>& p : particles)
    if (engine::ParticleSystem* system = p.get()) system->play();
}
