#include "game/combat/StatusSystem.h"

#include "game/character/RPGSystem.h"
#include "game/combat/CardView.h"
#include "game/combat/GameManager.h"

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
  return RPGSystem::Instance()->GetDamage(1) * perc;
}

RPG::MegaInt StatusSystem::GetPoisonDmg(bool user) {
  float perc = poison_perc;
  if (user) perc *= poison_perc2;
  return RPGSystem::Instance()->GetDamage(3) * perc;
}

void StatusSystem::StopEnemyStatus(int id) {
  if (id == 0) fire_perc = 0.0f;
  if (id == 2) poison_perc = 0.0f;
}

engine::SpritePtr StatusSystem::Sprite(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= status_sprites.size()) return nullptr;
  return status_sprites[static_cast<size_t>(id)];
}

bool StatusController::AddStatus(const std::string& skill_id) {
  for (const std::string& id : skill_ids)
    if (id == skill_id) return false;
  skill_ids.push_back(skill_id);
  status_count = static_cast<int>(skill_ids.size());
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
  skill_ids.erase(skill_ids.begin() + id);
  status_count = static_cast<int>(skill_ids.size());
}

// Placeholder bodies until the strip's views are built.
void StatusView::awake() {}
void StatusView::SetIcon(const std::string&) {}
void StatusView::SetPos(float, float) {}
void StatusView::SetAlpha(bool) {}
engine::Routine StatusView::AnimAlpha(bool) { co_return; }
void StatusView::ChangePos(engine::Vec3, engine::Vec3) {}
void StatusView::ChangePosFromCurrent(engine::Vec3) {}
