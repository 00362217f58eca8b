/*
 * Animates images, labels, materials, particles and transforms, either with routines that change a
 * value, wait and go on, or with tweens that loop by themselves. A lifecycle call such as start or
 * on_enable, or a public call such as ShowClawsEffect, sets them going, and their lasting state
 * sits in the behaviour's fields. The claw effect chains two routines, filling and then fading. In
 * the flip-book animator, isInizialised, isVisible and isCorutineStarted together decide when the
 * frame routine may start and when it ends, so the enable and visibility handlers must keep them
 * in step.
 */
#include "game/ui/EffectScripts.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "game/core/CoroutineUtil.h"
#include "platform/log.h"

namespace {

void SetAlpha(engine::Image* img, float a) {
  if (!img) return;
  engine::Color c = img->color;
  c.a = a;
  img->color = c;
}

}  // namespace

// ----- ClawsEffect -----

void ClawsEffect::ClearFillAmount() {
  // Alpha goes back to 1 along with the empty fill: a finished fade leaves it at 0, and the next
  // scratches would fill up unseen.
  for (engine::Image* img : {m_Claws.get(), m_Claws2.get()}) {
    if (!img) continue;
    img->set_fill_amount(0.0f);
    SetAlpha(img, 1.0f);
  }
}

// Both images are needed, or neither moves. The range leaves out its upper end, so x and y are
// whole numbers from -20 to 19; both claws take the first one's z.
void ClawsEffect::SetRandomPosition() {
  platform::Random& r = engine().random();
  engine::Image* a = m_Claws.get();
  engine::Image* b = m_Claws2.get();
  if (!a || !b) return;
  const float z = a->transform().position().z;
  const float x1 = static_cast<float>(r.range_exclusive(-20, 20));
  const float y1 = static_cast<float>(r.range_exclusive(-20, 20));
  a->transform().set_position({x1, y1, z});
  const float x2 = static_cast<float>(r.range_exclusive(-20, 20));
  const float y2 = static_cast<float>(r.range_exclusive(-20, 20));
  b->transform().set_position({x2, y2, z});
}

void ClawsEffect::ShowClawsEffect() {
  platform::Random& r = engine().random();
  if (engine::Image* a = m_Claws.get()) a->transform().set_euler_angles({0.0f, 0.0f, static_cast<float>(r.range_exclusive(0, 360))});
  if (engine::Image* b = m_Claws2.get()) b->transform().set_euler_angles({0.0f, 0.0f, static_cast<float>(r.range_exclusive(0, 360))});
  ClearFillAmount();
  SetRandomPosition();
  m_CoroutineFillImage = start_routine(FillImage());
}

// The effect may be filling or fading, so both handles are stopped before the images are emptied;
// a step still to come would draw over the reset.
void ClawsEffect::StopClawsEffect() {
  if (m_CoroutineFillImage) stop_routine(m_CoroutineFillImage);
  if (m_CoroutineFadeByAlfa) stop_routine(m_CoroutineFadeByAlfa);
  ClearFillAmount();
}

// Fills the first image in thirds and then the second, 0.03 s a step, 0.18 s of waiting in all.
// Only then does the fade start, under its own handle so that StopClawsEffect can reach either
// phase.
engine::Routine ClawsEffect::FillImage() {
  for (engine::Image* img : {m_Claws.get(), m_Claws2.get()}) {
    for (int i = 1; i <= 3; ++i) {
      co_await engine::seconds(0.03);
      if (img) img->set_fill_amount(static_cast<float>(i) / 3.0f);
    }
  }
  m_CoroutineFadeByAlfa = start_routine(FadeByAlfa());
}

// Takes both alphas from 0.9 down to 0.0, a tenth per frame, so it lasts ten frames rather than a
// fixed time.
engine::Routine ClawsEffect::FadeByAlfa() {
  for (int i = 9; i >= 0; --i) {
    SetAlpha(m_Claws.get(), static_cast<float>(i) / 10.0f);
    SetAlpha(m_Claws2.get(), static_cast<float>(i) / 10.0f);
    co_await engine::next_frame();
  }
}

// ----- SpriteBlink -----

void SpriteBlink::on_enable() { start_routine("Anim", Anim()); }

engine::Routine SpriteBlink::Anim() {
  float delta = 0.0f, mult = 0.05f;
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(speed);
    delta += mult;
    if (delta <= 0.001f) {
      delta = 0.0f;
      mult = -mult;
    }
    if (engine::Image* i = img.get()) i->color = {1.0f, 1.0f, 1.0f, delta};
    if (delta >= 0.999f) {
      delta = 1.0f;
      mult = -mult;
    }
  }
}

// ----- TextBounce -----

void TextBounce::start() {
  // Anim blends from this colour towards red. It is read once here, because a reading taken during
  // a bounce would already be reddened.
  if (engine::Text* t = label.get()) start_color = t->color;
}

void TextBounce::SetText(const std::string& _text) {
  if (engine::Text* t = label.get()) t->set_text(_text);
  StartAnim();
}

void TextBounce::StartAnim() { start_routine("Anim", Anim()); }

// One bounce: delta climbs to 1 in steps of 0.1, turns round and ends the routine on reaching 0.
// Size and colour follow the same delta, so with sizes 20 and 40 a delta of 0.5 gives size 30 and
// a colour halfway to red.
engine::Routine TextBounce::Anim() {
  float delta = 0.0f, mult = 0.1f;
  co_await engine::seconds(0.01);
  while (true) {
    delta += mult;
    if (delta <= 0.001f) co_return;
    if (engine::Text* t = label.get()) {
      t->font_size = min_size + static_cast<int>(delta * static_cast<float>(max_size - min_size));
      const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
      t->color = {start_color.r + (red.r - start_color.r) * delta, start_color.g + (red.g - start_color.g) * delta,
                  start_color.b + (red.b - start_color.b) * delta, start_color.a + (red.a - start_color.a) * delta};
    }
    if (delta >= 0.999f) {
      delta = 1.0f;
      mult = -mult;
    }
    co_await engine::seconds(0.01);
  }
}

// ----- texture_blend -----

void texture_blend::update() {
  if (engine().input().pointer_released()) start_routine("rose_hide", rose_hide());
}

// The level lives in the alpha field, not in the routine, so once it has passed 1 a later start
// ends at once. From 0 with the default step of 0.07 it writes 15 values, the last about 0.98.
engine::Routine texture_blend::rose_hide() {
  while (alpha <= 1.0f) {
    platform::log_info(std::to_string(alpha));
    co_await engine::seconds(0.05);
    if (engine::Object* rose = Rose.get())
      if (auto* r = rose->get_component<engine::SpriteRenderer>())
        if (auto m = std::dynamic_pointer_cast<engine::Material>(r->material)) m->set_float("_t", alpha);
    alpha += hide_speed;
  }
}

// ----- UVTextureAnimator3 -----

engine::Material* UVTextureAnimator3::TargetMaterial() const {
  if (instanceMaterial) return instanceMaterial.get();
  if (engine::SpriteRenderer* r = currentRenderer.get())
    return dynamic_cast<engine::Material*>(r->material.get());
  return nullptr;
}

void UVTextureAnimator3::start() {
  InitMaterial();
  InitDefaultVariables();
  isInizialised = true;
  isVisible = true;
  start_routine("UpdateCorutine", UpdateCorutine());
}

void UVTextureAnimator3::on_enable() {
  // Until start has run, the material and frame count are not set up; start then does this work
  // itself.
  if (!isInizialised) return;
  InitDefaultVariables();
  isVisible = true;
  if (!isCorutineStarted) start_routine("UpdateCorutine", UpdateCorutine());
}

void UVTextureAnimator3::on_disable() {
  isVisible = false;
  // A stopped routine never reaches the line that clears this flag, and on_enable would then
  // refuse to start a new one.
  isCorutineStarted = false;
  stop_all_routines();
}

void UVTextureAnimator3::OnBecameVisible() {
  isVisible = true;
  // If the object was hidden and shown again within one frame wait, the old routine is still alive
  // and simply goes on, so a second is not started.
  if (!isCorutineStarted && is_active_and_enabled()) start_routine("UpdateCorutine", UpdateCorutine());
}

void UVTextureAnimator3::OnBecameInvisible() { isVisible = false; }

void UVTextureAnimator3::SetInstanceMaterial(engine::MaterialPtr mat, engine::Vec2) {
  instanceMaterial = std::move(mat);
  // Sets the tiling and first offset on the new material, which TargetMaterial now prefers, and
  // starts the frame count afresh.
  InitDefaultVariables();
}

void UVTextureAnimator3::InitMaterial() {
  if (auto* r = object().get_component<engine::SpriteRenderer>()) {
    currentRenderer = r;
    return;
  }
  if (auto* p = object().get_component<engine::Projector>()) {
    if (p->material) {
      const std::string& name = p->material->name();
      const std::string suffix = "(Instance)";
      // A name that already ends in the suffix marks a material that needs no further copy. The
      // length is tested first because the unsigned subtraction would wrap round for a shorter
      // name.
      if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        p->material = p->material->instance();
        p->material->set_name(name + " (Instance)");
      }
      instanceMaterial = p->material;
    }
  }
}

// Turns a frame number into a texture offset, counting along the rows. On a 4 by 4 sheet frame 6
// has col 1.5 and row 1, which gives x 0.5 and y 0.75.
engine::Vec2 UVTextureAnimator3::FrameOffset(int frame) const {
  const float col = static_cast<float>(frame) / static_cast<float>(Columns);
  const int row = frame / Columns;
  return {col - static_cast<float>(row), 1.0f - static_cast<float>(row) / static_cast<float>(Rows)};
}

void UVTextureAnimator3::SetOffset(engine::Material& m, engine::Vec2 offset) const {
  m.set_texture_offset("_MainTex", offset);
  if (IsBump) m.set_texture_offset("_BumpMap", offset);
  if (IsHeight) m.set_texture_offset("_HeightMap", offset);
  if (IsCutOut) m.set_texture_offset("_CutOut", offset);
}

void UVTextureAnimator3::SetScale(engine::Material& m, engine::Vec2 scale) const {
  m.set_texture_scale("_MainTex", scale);
  if (IsBump) m.set_texture_scale("_BumpMap", scale);
  if (IsHeight) m.set_texture_scale("_HeightMap", scale);
  if (IsCutOut) m.set_texture_scale("_CutOut", scale);
}

void UVTextureAnimator3::InitDefaultVariables() {
  allCount = 0;
  deltaFps = 1.0f / Fps;
  index = Columns - 1;
  count = Columns * Rows;
  if (count <= 0) count = 1;
  OffsetMat = IsRandomOffsetForInctance ? engine().random().range_exclusive(0, count) : OffsetMat % count;
  // A zero SelfTiling means one frame's share of the sheet, 0.25 by 0.25 for 4 by 4.
  const engine::Vec2 tile = (SelfTiling.x == 0.0f && SelfTiling.y == 0.0f)
                                ? engine::Vec2{1.0f / static_cast<float>(Columns), 1.0f / static_cast<float>(Rows)}
                                : SelfTiling;
  if (!AnimatedMaterialsNotInstance.empty()) {
    for (auto& m : AnimatedMaterialsNotInstance) {
      if (!m) continue;
      SetScale(*m, tile);
      SetOffset(*m, {0.0f, 0.0f});
    }
  } else if (engine::Material* m = TargetMaterial()) {
    SetScale(*m, tile);
    SetOffset(*m, FrameOffset(index));
  }
  start_routine("AnimShieldFade", AnimShieldFade(false));
}

void UVTextureAnimator3::UpdateFrame() {
  if (AnimatedMaterialsNotInstance.empty() && !TargetMaterial()) return;
  ++allCount;
  index += IsReverse ? -1 : 1;
  if (index >= count) index = 0;
  if (!AnimatedMaterialsNotInstance.empty()) {
    for (size_t k = 0; k < AnimatedMaterialsNotInstance.size(); ++k) {
      if (!AnimatedMaterialsNotInstance[k]) continue;
      // Each material runs OffsetMat frames ahead of the one before: with index 2, OffsetMat 3 and
      // 16 frames, the second shows frame 8. Adding count before the last remainder brings a
      // negative index back into range, -1 becoming 15 without an offset.
      const int frame = ((index + OffsetMat * static_cast<int>(k + 1)) % count + count) % count;
      SetOffset(*AnimatedMaterialsNotInstance[k], FrameOffset(frame));
    }
  } else if (engine::Material* m = TargetMaterial()) {
    SetOffset(*m, FrameOffset(IsRandomOffsetForInctance ? index + OffsetMat : index));
  }
}

// Without IsLoop it ends after count frames, and a later restart shows nothing more until
// InitDefaultVariables sets allCount back to 0. Losing visibility also ends it, at the next check
// after the wait.
engine::Routine UVTextureAnimator3::UpdateCorutine() {
  isCorutineStarted = true;
  while (isVisible && (IsLoop || allCount != count)) {
    UpdateFrame();
    if (IsLoop || allCount != count) co_await engine::seconds(deltaFps);
  }
  isCorutineStarted = false;
}

engine::Routine UVTextureAnimator3::AnimShieldFade(bool) {
  // Without a renderer there is no tint to fade.
  engine::SpriteRenderer* r = currentRenderer.get();
  auto m = r ? std::dynamic_pointer_cast<engine::Material>(r->material) : nullptr;
  if (!m) co_return;
  // The colour is read once and only its alpha is replaced, rising from 0.035 to 0.35 in ten
  // steps.
  const engine::Color c = m->get_color("_TintColor");
  float delta = 0.0f;
  for (int i = 0; i < 10; ++i) {
    co_await engine::seconds(0.01);
    delta += 0.1f;
    m->set_color("_TintColor", {c.r, c.g, c.b, delta * 0.35f});
  }
}

// ----- UnscaledTimeParticle -----

void UnscaledTimeParticle::awake() { prt = object().get_component<engine::ParticleSystem>(); }

void UnscaledTimeParticle::on_enable() {
  if (engine::ParticleSystem* p = prt.get()) p->simulate(0.0f, true, true);
}

void UnscaledTimeParticle::update() {
  // Steps the particles by hand only while the game clock is practically stopped; frame time
  // scaled by it would barely move them.
  if (engine().time().time_scale < 0.01f)
    if (engine::ParticleSystem* p = prt.get()) p->simulate(engine().time().unscaled_delta_time, true, false);
}

// ----- AsteroidBehaviour -----

void AsteroidBehaviour::awake() { start_pos = transform().position(); }

void AsteroidBehaviour::start() {
  platform::Random& r = engine().random();
  // The object floats between its starting height and one up to 1 unit away: from y 3 with dy -0.5
  // it moves between 3 and 2.5.
  const float dy = r.range(-1.0f, 1.0f);
  engine()
      .tweens()
      .move_to(object(), {start_pos.x, start_pos.y + dy, start_pos.z}, r.range(2.0f, 4.0f))
      .ease(engine::Ease::sine_in_out)
      .loop(engine::LoopMode::ping_pong);
  start_routine("RandRotate", RandRotate());
}

engine::Routine AsteroidBehaviour::RandRotate() {
  while (true) {
    platform::Random& r = engine().random();
    const engine::Vec3 to{r.range(-100.0f, 100.0f), r.range(-100.0f, 100.0f), r.range(-100.0f, 100.0f)};
    engine().tweens().rotate_to(object(), to, r.range(5.0f, 9.0f)).ease(engine::Ease::sine_in_out).loop(engine::LoopMode::ping_pong);
    co_await engine::seconds(5.2);
  }
}

// ----- ShowContent -----

void ShowContent::on_enable() { start_routine("Reveal", Reveal()); }

void ShowContent::on_disable() {
  // Hidden again here, so that the next enable has something to reveal after its delay.
  if (engine::Object* c = m_Content.get()) c->set_active(false);
}

engine::Routine ShowContent::Reveal() {
  co_await CoroutineUtil::WaitForRealTime(delay);
  if (engine::Object* c = m_Content.get()) c->set_active(true);
}

// ----- UIRotate -----

void UIRotate::start() {
  // The random first angle keeps several spinners from turning in step. A full 360 degree turn
  // ends where it began, so the restarting loop shows no jump.
  transform().set_local_euler_angles({0.0f, 0.0f, engine().random().range(0.0f, 360.0f)});
  engine().tweens().rotate_by(object(), {0.0f, 0.0f, 360.0f}).ease(engine::Ease::linear).loop(engine::LoopMode::restart);
}
