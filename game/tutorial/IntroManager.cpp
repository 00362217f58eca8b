/*
 * Runs the intro as two coroutines that share no state. IntroManager's goes through three phases,
 * each driving a progress d from 0 to 1 and handing it to a function that places everything for
 * that d, then shows the stars and releases the small wisps. TextSequence's fades the first line
 * in and out and the second in, swaps the later lines without a fade, then starts the map. Scene
 * references are tested at use, so an empty one drops its own effect and the sequence goes on.
 */
#include "game/tutorial/IntroManager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/utf8.h"
#include "game/tutorial/IntroLanguage.h"
#include "game/tutorial/MapLineManager.h"
#include "game/tutorial/WayPoints.h"
#include "platform/log.h"

namespace {

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Clamped, and at the end exactly the end (a + (b - a) need not give b).
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  return t >= 1.0f ? b : engine::Vec3::lerp(a, b, Clamp01(t));
}

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  if (t >= 1.0f) return b;
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// ----- IntroManager -----

void IntroManager::start() {
  // The land, the cloud and the face blend are zeroed before the first wait, as the phases do not
  // touch them until some 8 s later.
  if (face) face->set_float(engine::Material::kBlend, 0.0f);
  SetAlpha(land.get(), 0.0f);
  SetAlpha(cloud.get(), 0.0f);
  // Without a camera actor no camera is looked up here, and PhaseC skips the sky for as long as
  // cam is empty.
  if (WayPointActor* actor = camera_actor.get()) cam = actor->object().get_component<engine::Camera>();
  start_routine("Anim", Anim());
}

void IntroManager::SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
  if (sprite) sprite->color = {1.0f, 1.0f, 1.0f, alpha};
}

void IntroManager::SetWisp(engine::Vec3 from, engine::Vec3 to, float d) {
  if (engine::Object* w = wisp.get()) w->transform().local_position = Lerp(from, to, d);
}

// The end pose must equal the start of PhaseB: PhaseA(1) and PhaseB(0) both give kWispAfterA,
// blend 1 and land alpha 0.7, so nothing jumps between them.
void IntroManager::PhaseA(float d) {
  SetWisp(kWispStart, kWispAfterA, d);
  if (face) face->set_float(engine::Material::kBlend, d);
  SetAlpha(land.get(), kLandAlpha * d);
}

void IntroManager::PhaseB(float d) {
  SetWisp(kWispAfterA, kWispAfterB, d);
  if (face) face->set_float(engine::Material::kBlend, 1.0f - d);
  SetAlpha(land.get(), kLandAlpha * (1.0f - d));
  SetAlpha(cloud.get(), d);
}

void IntroManager::PhaseC(float d) {
  SetWisp(kWispAfterB, kWispAfterC, d);
  if (engine::Camera* c = cam.get()) c->background_color = Lerp(kSkyStart, kSkyEnd, d);
}

// A step adds one frame's duration but waits at least 0.05 s, so a phase lasts longer than a
// second. At 60 frames a second phase A adds 1/60 a step, about 60 steps or 3 s; phase B adds
// 0.0125, about 80 steps or 4 s.
engine::Routine IntroManager::Anim() {
  co_await engine::seconds(kFirstWait);
  co_await engine::seconds(kStepWait);
  // A phase's last step applies it at exactly 1, however far d overshot;
  // the next phase begins at the step after.
  float d = 0.0f;
  while (true) {
    d += engine().time().delta_time;
    if (d >= 1.0f) break;
    PhaseA(d);
    co_await engine::seconds(kStepWait);
  }
  PhaseA(1.0f);

  d = 0.0f;
  while (true) {
    co_await engine::seconds(kStepWait);
    d += kPhaseBFactor * engine().time().delta_time;
    if (d >= 1.0f) break;
    PhaseB(d);
  }
  PhaseB(1.0f);
  // Play is not awaited: the camera's flight runs alongside the sky change of phase C.
  if (WayPointActor* actor = camera_actor.get()) actor->Play();

  d = 0.0f;
  while (true) {
    co_await engine::seconds(kStepWait);
    d += engine().time().delta_time;
    if (d >= 1.0f) break;
    PhaseC(d);
  }
  PhaseC(1.0f);
  if (engine::Object* s = stars.get()) s->set_active(true);
  PlayWisps();
}

void IntroManager::PlayWisps() {
  for (const auto& ref : wisps) {
    WayPointActor* actor = ref.get();
    if (!actor) continue;
    actor->object().set_active(true);
    actor->Play();
  }
}

// ----- TextSequence -----

void TextSequence::start() {
  // A label already set is kept; the lookup only fills an empty one.
  if (!label) label = object().get_component<engine::Text>();
  // Cleared first, so that texts holds just the lines of kLineKeys and its indexes match cur_num.
  texts.clear();
  for (const char* key : kLineKeys) texts.push_back(IntroLanguage::Text(key));
  if (engine::Text* l = label.get()) l->font = IntroLanguage::Font();
  Show(0);
  start_routine("SwitchText", SwitchText());
}

float TextSequence::HoldTime(const std::string& line) {
  // 10 units give 1.6 and stand for the minimum of 3 s; 25 units give 4 s. The minimum applies up
  // to 18 units.
  return std::max(kMinHold, kHoldPerChar * static_cast<float>(engine::utf16_length(line)));
}

void TextSequence::SetAlpha(float alpha) {
  if (engine::Text* l = label.get()) l->color = {1.0f, 1.0f, 1.0f, Clamp01(alpha)};
}

void TextSequence::Show(int index) {
  engine::Text* l = label.get();
  // An index out of range leaves the text that is already shown.
  if (l && index >= 0 && index < static_cast<int>(texts.size())) l->set_text(texts[static_cast<size_t>(index)]);
}

engine::Routine TextSequence::SwitchText() {
  co_await engine::seconds(kFirstWait);
  co_await engine::seconds(kStepWait);
  float d = 0.0f;
  float m = 1.0f;
  // Line 0 fades in, holds, fades out. Only a fade on its way out ends at 0:
  // a first frame with no elapsed time leaves d at 0 on the way in.
  while (true) {
    // m is the direction of the fade, +1 in and -1 out.
    d += m * engine().time().delta_time;
    if (m < 0.0f && d <= 0.001f) {
      d = 0.0f;
      SetAlpha(0.0f);
      co_await engine::seconds(kEmptyHold);
      break;
    }
    SetAlpha(d);
    if (d >= 0.999f) {
      // Set to exactly 1, so the fade out starts from full whatever the last step overshot.
      d = 1.0f;
      m = -m;
      co_await engine::seconds(kFirstHold);
    } else {
      co_await engine::seconds(kStepWait);
    }
  }

  cur_num = 1;
  Show(cur_num);
  // m is still -1 from the fade out, so this turns it back to +1 for the second line.
  m = -m;
  while (true) {
    d += m * engine().time().delta_time;
    if (d >= 0.999f) break;
    SetAlpha(d);
    co_await engine::seconds(kStepWait);
  }
  d = 1.0f;
  SetAlpha(1.0f);

  while (cur_num < static_cast<int>(texts.size())) {
    Show(cur_num);
    co_await engine::seconds(HoldTime(texts[static_cast<size_t>(cur_num)]));
    cur_num += 1;
  }
  // The fade is started and not awaited, so the map begins to draw while the last line is still
  // going.
  if (engine::Text* l = label.get()) l->cross_fade_alpha(0.0f, kFadeOut, true);
  if (MapLineManager* m_map = map.get()) {
    m_map->StarAnimation();
  } else {
    platform::log_error("TextSequence: no map to draw");
  }
}
