#include "game/combat/StatusSystem.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/tween.h"
#include "game/cards/CardManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CardView.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"

void StatusSystem::EnemyStatus(int id) {
  GameManager* gm = GameManager::Instance();
  CardView* card = gm ? gm->cur_enemy_view.get() : nullptr;
  switch (id) {
    case 0:
      fire_perc += 0.02f;
      if (card) card->StartBurn(25);
      break;
    case 1:
      if (card) card->StartFrozen(15);
      break;
    case 2:
      poison_perc += 0.02f;
      if (card) card->StartPoisoned(25);
      break;
    case 3:
      if (card) card->StartShock(31);
      break;
    case 4:
      if (card) card->StartStun(15);
      break;
    default:
      break;
  }
}

RPG::MegaInt StatusSystem::GetFireDmg(bool user) {
  float perc = fire_perc;
  if (user) perc *= fire_perc2;
  return Require<RPGSystem>().GetDamage(1) * perc;
}

RPG::MegaInt StatusSystem::GetPoisonDmg(bool user) {
  float perc = poison_perc;
  if (user) perc *= poison_perc2;
  return Require<RPGSystem>().GetDamage(3) * perc;
}

void StatusSystem::StopEnemyStatus(int id) {
  if (id == 0) fire_perc = 0.0f;
  if (id == 2) poison_perc = 0.0f;
}

engine::SpritePtr StatusSystem::Sprite(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= status_sprites.size()) return nullptr;
  return status_sprites[static_cast<size_t>(id)];
}

// ----- the status strip -----
//
// The views in `status_objs` 0..k-1 (k = min(entries, 3)) show the k newest
// entries, oldest first: one at 0; two at 41 and -41; three at 82, 0 and -82.
// The other views are faded out. Every operation below keeps that so, and the
// label counts the entries out of view.

namespace {

// `text` read whole as a number; -1 when it is not one.
int ParseId(std::string_view text) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// Where view `index` of `shown` visible ones stands.
float PlaceX(int index, int shown) {
  if (shown == 1) return 0.0f;
  if (shown == 2) return index == 0 ? 41.0f : -41.0f;
  return 82.0f - 82.0f * static_cast<float>(index);
}

constexpr float kInX = -123.0f;
constexpr float kOutX = 123.0f;

}  // namespace

StatusView* StatusController::View(int i) const { return status_objs[static_cast<size_t>(i)].get(); }

void StatusController::SlideTo(int i, float x) {
  if (StatusView* v = View(i)) v->ChangePosFromCurrent({x, 0.0f, 0.0f});
}

void StatusController::Enter(int i, const std::string& skill_id, float from_x, float to_x) {
  StatusView* v = View(i);
  if (!v) return;
  v->SetIcon(skill_id);
  v->ChangePos({from_x, 0.0f, 0.0f}, {to_x, 0.0f, 0.0f});
  v->SetAlpha(false);
}

void StatusController::FadeOut(int i) {
  if (StatusView* v = View(i)) v->SetAlpha(true);
}

void StatusController::UpdateCounter() {
  engine::Text* label = status_add_counter.get();
  if (!label) return;
  const int hidden = static_cast<int>(skill_ids.size()) - 3;
  if (hidden > 0) {
    std::string text = "+";
    text += std::to_string(hidden);
    label->set_text(std::move(text));
    label->object().set_active(true);
  } else {
    label->object().set_active(false);
  }
}

bool StatusController::AddStatus(const std::string& skill_id) {
  for (const std::string& id : skill_ids)
    if (id == skill_id) return false;
  const int c = static_cast<int>(skill_ids.size());
  skill_ids.push_back(skill_id);
  status_count = static_cast<int>(skill_ids.size());
  switch (c) {
    case 0:
      if (StatusView* v = View(0)) {
        v->SetIcon(skill_id);
        v->SetPos(0.0f, 0.0f);
        v->SetAlpha(false);
      }
      break;
    case 1:
      SlideTo(0, 41.0f);
      Enter(1, skill_id, -82.0f, -41.0f);
      break;
    case 2:
      SlideTo(0, 82.0f);
      SlideTo(1, 0.0f);
      Enter(2, skill_id, kInX, -82.0f);
      break;
    default:
      // The oldest in view leaves to the right; the spare brings the new one.
      SlideTo(0, kOutX);
      FadeOut(0);
      SlideTo(1, 82.0f);
      SlideTo(2, 0.0f);
      Enter(3, skill_id, kInX, -82.0f);
      std::rotate(status_objs.begin(), status_objs.begin() + 1, status_objs.end());
      break;
  }
  UpdateCounter();
  return true;
}

void StatusController::RemoveStatus(const std::string& skill_id) {
  for (size_t p = 0; p < skill_ids.size(); ++p) {
    if (skill_ids[p] != skill_id) continue;
    RemoveStatusByStatusID(static_cast<int>(p));
    return;
  }
}

void StatusController::RemoveStatusByStatusID(int id) {
  if (id < 0 || static_cast<size_t>(id) >= skill_ids.size()) return;
  const int n = static_cast<int>(skill_ids.size());
  skill_ids.erase(skill_ids.begin() + id);
  status_count = static_cast<int>(skill_ids.size());
  const int m = n - 1;

  if (n <= 3) {
    // Entry p is in view p: it fades out where it stands, the newer ones take
    // its place in the array and the rest close up.
    FadeOut(id);
    std::rotate(status_objs.begin() + id, status_objs.begin() + id + 1, status_objs.begin() + 3);
    for (int i = 0; i < m; ++i) SlideTo(i, PlaceX(i, m));
  } else if (const int first_shown = n - 3; id >= first_shown) {
    // An entry in view (view q) leaves: the older ones in view move one place
    // right and the newest entry out of view comes in from the right in the
    // spare, which becomes view 0.
    const int q = id - first_shown;
    FadeOut(q);
    const engine::Ref<StatusView> faded = status_objs[static_cast<size_t>(q)];
    const engine::Ref<StatusView> spare = status_objs[3];
    for (int i = q; i > 0; --i) {
      status_objs[static_cast<size_t>(i)] = status_objs[static_cast<size_t>(i - 1)];
      SlideTo(i, PlaceX(i, 3));
    }
    status_objs[0] = spare;
    status_objs[3] = faded;
    Enter(0, skill_ids[static_cast<size_t>(m - 3)], kOutX, 82.0f);
  }
  // An entry out of view leaves no mark on the views.
  UpdateCounter();
}

// ----- StatusView -----

void StatusView::awake() {
  if (!rect) rect = &engine::rect_of(object());
}

void StatusView::SetIcon(const std::string& skill_id) {
  engine::Image* image = icon.get();
  if (!image) return;
  engine::SpritePtr sprite;
  if (!skill_id.empty() && skill_id[0] == 'c') {
    const int kind = ParseId(std::string_view(skill_id).substr(1));
    CardManager* cards = CardManager::Instance();
    if (kind >= 0 && cards) sprite = cards->GetCardIcon(kind);
  } else if (StatusSystem* statuses = StatusSystem::Instance()) {
    sprite = statuses->Sprite(ParseId(skill_id));
  }
  image->sprite = std::move(sprite);
}

void StatusView::SetPos(float x, float y) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  // A placement wins over a slide still on its way.
  engine().tweens().stop(r->object(), engine::TweenKind::move);
  r->set_anchored_position({x, y});
}

void StatusView::SetAlpha(bool reverse) {
  engine::CanvasGroup* group = alpha_control.get();
  if (!group) return;
  // The newest fade decides: a fade-in still running must not undo a fade-out.
  stop_routines("AnimAlpha");
  if (reverse && group->alpha < 0.0001f) {
    group->alpha = 0.0f;
    return;
  }
  if (!is_active_and_enabled()) {
    group->alpha = reverse ? 0.0f : 1.0f;
    return;
  }
  start_routine("AnimAlpha", AnimAlpha(reverse));
}

engine::Routine StatusView::AnimAlpha(bool reverse) {
  float a = reverse ? 1.0f : 0.0f;
  const float step = reverse ? -0.2f : 0.2f;
  if (engine::CanvasGroup* group = alpha_control.get()) group->alpha = a;
  while (true) {
    co_await engine::seconds(0.005);
    a += step;
    engine::CanvasGroup* group = alpha_control.get();
    if (!group) co_return;
    if (a >= 1.0f || a <= 0.0f) {
      group->alpha = reverse ? 0.0f : 1.0f;
      co_return;
    }
    group->alpha = a;
  }
}

void StatusView::ChangePos(engine::Vec3 start, engine::Vec3 end) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  r->set_anchored_position_3d(start);
  ChangePosFromCurrent(end);
}

void StatusView::ChangePosFromCurrent(engine::Vec3 end) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  engine().tweens().move_to(r->object(), end, 0.2f, engine::MoveSpace::anchored).ease(engine::Ease::linear);
}
