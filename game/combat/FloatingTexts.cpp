#include "game/combat/FloatingTexts.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/log.h"

namespace {

constexpr engine::Color Rgba(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

constexpr engine::Color kPlusColor = Rgba(98, 216, 41, 255);
constexpr engine::Color kMinusColor = Rgba(251, 0, 0, 255);
// Where a new view is put under its pool before its first slide.
constexpr engine::Vec3 kSpawnPos{110.0f, -311.0f, 0.0f};
constexpr engine::Vec3 kHpFrom{110.0f, -311.0f, 0.0f};
constexpr engine::Vec3 kHpTo{110.0f, -228.0f, 0.0f};
constexpr engine::Vec3 kStaminaFrom{110.0f, -365.0f, 0.0f};
constexpr engine::Vec3 kStaminaTo{110.0f, -448.0f, 0.0f};
// Real-time steps, so the slides finish while the fight is paused.
constexpr double kStep = 0.03;
constexpr float kStepLength = 0.05f;

void BindView(engine::Behaviour& view, engine::Ref<engine::Text>& text, engine::Ref<engine::RectTransform>& pos) {
  if (!text) text = view.object().get_component_in_children<engine::Text>(true);
  if (!pos) {
    if (engine::Text* t = text.get())
      pos = &t->rect_transform();
    else
      pos = &engine::rect_of(view.object());
  }
}

// The float sum of the steps overshoots 1 by a rounding error: clamp, so the
// slide ends exactly on its end point.
void Place(const engine::Ref<engine::RectTransform>& pos, engine::Vec3 from, engine::Vec3 to, float d) {
  if (engine::RectTransform* p = pos.get()) p->set_anchored_position(engine::Vec3::lerp(from, to, std::min(d, 1.0f)).xy());
}

void Show(const engine::Ref<engine::Text>& text, bool shown) {
  if (engine::Text* t = text.get()) t->set_enabled(shown);
}

// A new view from `tmpl` under the pool, or nullptr (logged when the template
// lacks the view, whose object is then dropped).
template <class View>
View* MakeView(engine::Behaviour& pool, const engine::Template& tmpl, const char* what) {
  if (!tmpl) return nullptr;
  engine::Object* o = pool.engine().instantiate(tmpl, &pool.object());
  if (!o) return nullptr;
  o->transform().local_scale = engine::Vec3::one();
  View* view = o->get_component_in_children<View>(true);
  if (!view) {
    platform::log_error(std::string(what) + ": the text template has no view");
    pool.engine().destroy(o);
  }
  return view;
}

// Shows the text and slides it from `from` to `to` in real-time steps.
engine::Routine Slide(engine::Ref<engine::RectTransform> pos, engine::Ref<engine::Text> text, engine::Vec3 from,
                      engine::Vec3 to) {
  Place(pos, from, to, 0.0f);
  Show(text, true);
  float d = 0.0f;
  while (d < 1.0f) {
    co_await engine::realtime(kStep);
    d += kStepLength;
    Place(pos, from, to, d);
  }
}

template <class View>
View* Reuse(std::vector<engine::Ref<View>>& pool, int& cur) {
  if (pool.empty()) return nullptr;
  if (cur < 0 || cur >= static_cast<int>(pool.size())) cur = 0;
  return pool[static_cast<size_t>(cur)].get();
}

void Advance(int& cur, int pool_size) {
  ++cur;
  if (cur >= pool_size) cur = 0;
}

}  // namespace

// ----- hit-point and stamina changes -----

void ChangeHPStaminaView::awake() { Bind(); }

void ChangeHPStaminaView::Bind() { BindView(*this, text, pos); }

void ChangeHPStaminaView::StartAnim(bool _hp) {
  start_pos = _hp ? kHpFrom : kStaminaFrom;
  end_pos = _hp ? kHpTo : kStaminaTo;
  if (!object().active_self()) object().set_active(true);
  start_routine("Anim", Anim());
}

engine::Routine ChangeHPStaminaView::Anim() {
  co_await Slide(pos, text, start_pos, end_pos);
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(10, true);
  Show(text, false);
}

void ChangeHPStaminaPool::ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp) {
  ChangeHPStaminaView* view = nullptr;
  bool reused = false;
  if (static_cast<int>(pool.size()) < pool_size) {
    view = MakeView<ChangeHPStaminaView>(*this, obj, "ChangeHPStaminaPool");
    if (view) {
      view->object().transform().local_position = kSpawnPos;
      pool.emplace_back(view);
    }
  } else {
    view = Reuse(pool, cur);
    reused = !pool.empty();
  }
  if (view) {
    view->Bind();
    if (engine::Text* t = view->text.get()) {
      t->color = _plus ? kPlusColor : kMinusColor;
      t->set_text((_plus ? "+" : "-") + _points);
    }
    view->StartAnim(_hp);
  }
  // Only a reuse moves the ring on; while the pool fills, `cur` stays at 0.
  if (reused) Advance(cur, pool_size);
}

// ----- price texts -----

void CostSouls::awake() { Bind(); }

void CostSouls::Bind() { BindView(*this, text, pos); }

void CostSouls::StartAnim() {
  if (!object().active_self()) object().set_active(true);
  start_routine("Anim", Anim());
}

engine::Routine CostSouls::Anim() {
  co_await Slide(pos, text, start_pos, end_pos);
  Show(text, false);
}

void SoulsCostPool::TakeSouls(const std::string& souls) {
  CostSouls* view = nullptr;
  bool reused = false;
  if (static_cast<int>(pool.size()) < pool_size) {
    view = MakeView<CostSouls>(*this, obj, "SoulsCostPool");
    if (view) {
      pool.emplace_back(view);
      view->Bind();
      if (engine::RectTransform* p = view->pos.get()) p->object().transform().local_position = kSpawnPos;
    }
  } else {
    view = Reuse(pool, cur);
    reused = !pool.empty();
  }
  if (view) {
    view->Bind();
    if (engine::Text* t = view->text.get()) t->set_text(souls);
    view->StartAnim();
  }
  if (reused) Advance(cur, pool_size);
}
