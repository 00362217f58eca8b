/*
 * Shows every hit as a text that rises over the enemy and fades. AddDamage obtains a view, styles
 * its text by the kind of hit and starts the view's routine, which places the text on its lane and
 * moves it until it is hidden. Until the pool is full each call makes a new view; from then on cur
 * walks round the pool and views are restyled. Styling has to come before StartAnim, because the
 * routine takes the text's colour at its start as the base of the fade.
 */
#include "game/combat/DamagePool.h"

#include <algorithm>
#include <iterator>

#include "engine/engine.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/log.h"

namespace {

constexpr engine::Color Rgba(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

// The look a reused text starts from; the template is expected to match it.
constexpr engine::Color kResetColor = Rgba(255, 255, 225, 255);
// Also the base of the size changes for reused texts: a critical hit gives 50 + 20 = 70, a miss
// 40.
constexpr int kResetFontSize = 50;
constexpr engine::Color kResetOutline = Rgba(51, 51, 51, 136);

struct ElementStyle {
  engine::Color color;
  engine::Color outline;
  int lane;
};
// Kinds 3 to 6: the elements, each on its own lane below the physical part.
constexpr ElementStyle kElementStyles[] = {
    {Rgba(251, 198, 59, 255), Rgba(205, 0, 0, 136), 1},    // fire
    {Rgba(206, 227, 255, 255), Rgba(15, 56, 204, 136), 2},  // ice
    {Rgba(108, 242, 126, 255), Rgba(0, 94, 26, 136), 3},    // poison
    {Rgba(255, 255, 217, 255), Rgba(90, 96, 0, 136), 4},    // shock
};
constexpr engine::Color kCriticalOutline = Rgba(205, 0, 0, 136);
const char* const kMissText = "Противник уклонился";

// Start heights of the lanes, so the elemental parts of one tap stand below
// the physical part.
constexpr float kLaneHeights[] = {0.0f, -45.0f, -90.0f, -135.0f, -180.0f};
// The full path at progress 1. The routine ends at 0.8, so a text covers roughly 240 of these
// units.
constexpr float kRise = 300.0f;
constexpr float kSpreadX = 80.0f;
constexpr double kStep = 0.033;

void SetOutline(engine::Text& text, engine::Color color) {
  text.effect = engine::TextEffect::outline;
  text.effect_color = color;
}

}  // namespace

void DamageView::awake() { Bind(); }

// Can be repeated freely, since a reference that is already set is kept. Without any text, pos
// falls back to the view's own rectangle, so the movement still has a target.
void DamageView::Bind() {
  if (!text) text = object().get_component_in_children<engine::Text>(true);
  if (!pos) {
    if (engine::Text* t = text.get())
      pos = &t->rect_transform();
    else
      pos = &engine::rect_of(object());
  }
}

void DamageView::StartAnim(int _type) {
  // Stored before the routine starts, because Anim picks its lane from this field.
  type = _type;
  if (!object().active_self()) object().set_active(true);
  start_routine("Anim", Anim());
}

engine::Routine DamageView::Anim() {
  // Keeps the index inside kLaneHeights for any value: 7 becomes lane 4 and -1 becomes lane 0.
  const int lane = std::clamp(type, 0, static_cast<int>(std::size(kLaneHeights)) - 1);
  const float y0 = kLaneHeights[lane];
  // One random x serves both start and end, so the text rises straight up while hits on the same
  // lane spread sideways.
  const float x = engine().random().range(-kSpreadX, kSpreadX);
  start_pos = engine::Vec3(x, y0, 0.0f);
  end_pos = engine::Vec3(x, y0 + kRise, 0.0f);
  if (engine::Text* t = text.get()) {
    start_col = t->color;
    t->set_enabled(true);
  }
  if (engine::RectTransform* p = pos.get()) p->set_anchored_position(start_pos.xy());
  float d = 0.0f;
  float a = 0.0f;
  while (true) {
    co_await engine::seconds(kStep);
    // One frame's duration per step, so the rise keeps its length whatever
    // the frame rate and stands still while game time does.
    const float t = engine().time().delta_time;
    // Each step covers a share of the distance left, so the rise slows down. With t = 0.02, d goes
    // from 0 to 0.028 and then to about 0.055. A frame longer than about 0.71 s could carry d past
    // 1, which is why the lerp below caps it.
    d += (1.0f - d) * 1.4f * t;
    // Heads for 0.7 and more slowly than d, so the text stays partly opaque until it is switched
    // off at the end.
    a += (0.7f - a) * 0.5f * t;
    if (engine::Text* txt = text.get()) {
      engine::Color c = start_col;
      c.a = 1.0f - a;
      txt->color = c;
    }
    if (engine::RectTransform* p = pos.get())
      p->set_anchored_position(engine::Vec3::lerp(start_pos, end_pos, std::min(d, 1.0f)).xy());
    // The approach to 1 gets ever slower, so the rise is cut at 0.8. While delta_time is 0, d
    // stands still and the loop keeps waiting.
    if (d >= 0.8f) break;
  }
  // Only the text component is switched off. The object stays in the pool, and the next Anim
  // enables the text again.
  if (engine::Text* txt = text.get()) txt->set_enabled(false);
}

void DamagePool::AddDamage(const std::string& _dmg, int _type) {
  // Recorded before a view is sought, so the entry is kept even when no template is set.
  if (record) recorded.emplace_back(_type == 2 ? std::string(kMissText) : _dmg, _type);

  DamageView* view = nullptr;
  bool reused = false;
  // cur does not move during this phase, so once the pool is full reuse begins at element 0, the
  // oldest.
  if (static_cast<int>(pool.size()) < pool_size) {
    if (dmg_obj) {
      if (engine::Object* o = engine().instantiate(dmg_obj, &object())) {
        o->transform().local_scale = engine::Vec3::one();
        o->transform().local_position = engine::Vec3::zero();
        view = o->get_component_in_children<DamageView>(true);
        if (view) {
          pool.emplace_back(view);
        } else {
          platform::log_error("DamagePool: the damage text template has no DamageView");
          // The copy is destroyed and not pooled, so the pool does not grow and the next call
          // tries again.
          engine().destroy(o);
        }
      }
    }
  } else if (!pool.empty()) {
    if (cur < 0 || cur >= static_cast<int>(pool.size())) cur = 0;
    view = pool[static_cast<size_t>(cur)].get();
    reused = true;
  }

  if (view) {
    view->Bind();
    const bool element = _type >= 3 && _type <= 6;
    if (engine::Text* t = view->text.get()) {
      // Without this reset the last look would carry over and sizes would add up: a second
      // critical hit on the same text would go from 70 to 98.
      if (reused) {
        t->color = kResetColor;
        t->font_size = kResetFontSize;
        SetOutline(*t, kResetOutline);
      }
      // A new text keeps the template's look where the kind leaves it.
      const int s = t->font_size;
      t->set_text(_type == 2 ? std::string(kMissText) : _dmg);
      if (_type == 1) {
        t->font_size = s + static_cast<int>(static_cast<float>(s) * 0.4f);
        SetOutline(*t, kCriticalOutline);
      } else if (_type == 2) {
        t->font_size = static_cast<int>(static_cast<float>(s) * 0.8f);
      } else if (element) {
        t->color = kElementStyles[_type - 3].color;
        SetOutline(*t, kElementStyles[_type - 3].outline);
      }
    }
    view->StartAnim(element ? kElementStyles[_type - 3].lane : 0);
  }

  if (_type == 1)
    if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(2, true);

  if (reused) {
    ++cur;
    if (cur >= pool_size) cur = 0;
  }
}
