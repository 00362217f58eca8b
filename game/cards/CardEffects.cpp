// What a played card does: heals, the enemy's death or wounds, experience,
// armour, and the timed full-resistance bonuses with their undo.
#include <algorithm>
#include <array>
#include <map>

#include "game/cards/CardManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/core/Managers.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"

using RPG::MegaInt;

namespace {

// Both numbers are stored as a bonus's kind, choose the branch in ApplyBonus and go to StatusId,
// so the effect and its icon hang on the same value.
constexpr int kFaint = 7;
constexpr int kFlicker = 8;

// Rows 1..5 of a rarity table; any other rarity takes the default.
float ByRarity(int rare, const std::array<float, 5>& rows, float fallback) {
  // Rarity 1 reads rows[0]; 0, 6 or a negative rarity takes the fallback instead of reading
  // outside the array.
  return rare >= 1 && rare <= 5 ? rows[static_cast<size_t>(rare - 1)] : fallback;
}

}  // namespace

// In seconds, and not rising with rarity: 2 lasts longest with 20, while 5 lasts 15 but has the
// highest chance, 0.25.
float CardManager::BonusDuration(int _rare) { return ByRarity(_rare, {15.0f, 20.0f, 18.0f, 16.0f, 15.0f}, 10.0f); }
float CardManager::BonusChance(int _rare) { return ByRarity(_rare, {0.12f, 0.15f, 0.18f, 0.21f, 0.25f}, 0.1f); }
float CardManager::ExpMultiplier(int _rare) { return ByRarity(_rare, {4.0f, 5.0f, 7.0f, 9.0f, 12.0f}, 3.0f); }
float CardManager::ArmorMultiplier(int _rare) { return ByRarity(_rare, {1.1f, 1.2f, 1.5f, 1.7f, 2.0f}, 1.0f); }

// Each rarity level adds 5 percent to the base of the kind: kind 5 at rarity 3 gives 0.15 + 0.35 =
// 0.5. The rarity is not clamped here, and a kind other than 4, 5 or 6 has no base.
float CardManager::HealFraction(int _kind, int _rare) {
  const float base = _kind == 4 ? 0.05f : _kind == 5 ? 0.35f : _kind == 6 ? 0.65f : 0.0f;
  return 0.05f * static_cast<float>(_rare) + base;
}

// Takes an inventory entry id, not a card kind: the entry gives the rarity and leads to the kind,
// which names the effect.
bool CardManager::UseSkill(int _id) {
  const SkillInv* entry = Entry(_id);
  const SkillInfo* kind = entry ? Kind(entry->id) : nullptr;
  if (!kind) {
    platform::log_warning("cards: no card to play at inventory entry " + std::to_string(_id));
    return false;
  }
  return RunEffect(kind->effect, entry->rare);
}

// False means only that the name is not in the table. Names mapped to Nothing return true without
// doing anything, and so does an effect that finds no GameManager, so true does not prove that
// something changed.
bool CardManager::RunEffect(const std::string& _effect, int _rare) {
  enum class Op { Nothing, SmallHeal, Heal, BigHeal, Faint, Flicker, Dust, Vessel, Urn, DarkEye, Armor };
  static const std::map<std::string, Op, std::less<>> kOps = {
      {"EffectDeathMark1", Op::Nothing},     {"EffectDeathMark2", Op::Nothing},
      {"EffectDeathMark3", Op::Nothing},     {"EffectPurifyStone", Op::Nothing},
      {"EffectSmallHillStone", Op::SmallHeal}, {"EffectHillStone", Op::Heal},
      {"EffectBigHillStone", Op::BigHeal},   {"EffectFaintStone", Op::Faint},
      {"EffectFlickerStone", Op::Flicker},   {"EffectSaintDust", Op::Dust},
      {"EffectSoulVessel", Op::Vessel},      {"EffectCorruptionUrn", Op::Urn},
      {"EffectFireNature", Op::Nothing},     {"EffectIceNature", Op::Nothing},
      {"EffectPoisonNature", Op::Nothing},   {"EffectLightningNature", Op::Nothing},
      {"EffectStonePower", Op::Nothing},     {"EffectHellStone", Op::Nothing},
      {"EffectMadnessStone", Op::Nothing},   {"EffectDarkEye", Op::DarkEye},
      {"EffectSoulLightning", Op::Nothing},  {"EffectSoulCooling", Op::Nothing},
      {"EffectSoulExpansion", Op::Nothing},  {"EffectSoulQuiver", Op::Nothing},
      {"EffectArmor", Op::Armor},
  };
  auto it = kOps.find(_effect);
  if (it == kOps.end()) {
    platform::log_warning("cards: no effect named " + _effect);
    return false;
  }
  switch (it->second) {
    case Op::Nothing: break;
    case Op::SmallHeal: EffectHeal(HealFraction(4, _rare)); break;
    case Op::Heal: EffectHeal(HealFraction(5, _rare)); break;
    case Op::BigHeal: EffectHeal(HealFraction(6, _rare)); break;
    case Op::Faint: EffectTimedBonus(kFaint, _rare); break;
    case Op::Flicker: EffectTimedBonus(kFlicker, _rare); break;
    case Op::Dust: EffectSaintDust(); break;
    case Op::Vessel: EffectSoulVessel(_rare); break;
    case Op::Urn: EffectCorruptionUrn(); break;
    case Op::DarkEye: EffectDarkEye(); break;
    case Op::Armor: EffectArmor(_rare); break;
  }
  return true;
}

// The fraction is of the maximum, not of what is missing. With hp 1000, cur_hp 800 and 0.5, the
// float shows 500, cur_hp reaches 1300 and is cut to 1000 before the views are updated.
void CardManager::EffectHeal(float _fraction) {
  GameManager* gm = Find<GameManager>();
  if (!gm) return;
  UserInfo& user = gm->user;
  const MegaInt amount = user.hp * _fraction;
  user.cur_hp = user.cur_hp + amount;
  // The float shows the whole amount, also when the cap cuts it.
  CombatServices::Current().ChangeHPStaminaPoints(amount.ToString(), true, true);
  if (user.hp < user.cur_hp) user.cur_hp = user.hp;
  CombatServices::Current().UpdateHPViews(true);
}

// Works by plain addition, so UndoBonus can pass the negative amount to take a bonus back.
void CardManager::ApplyBonus(UserInfo& _user, int _kind, float _amount) {
  if (_kind == kFaint) {
    _user.chance_full_res_phys += _amount;
  } else if (_kind == kFlicker) {
    _user.chance_full_res_fire += _amount;
    _user.chance_full_res_ice += _amount;
    _user.chance_full_res_poison += _amount;
    _user.chance_full_res_shock += _amount;
  }
}

// Bonuses stack: two of the same kind with 0.12 and 0.25 add 0.37, and each runs on its own timer.
// The amount is stored so that the undo takes off exactly what was added.
void CardManager::EffectTimedBonus(int _kind, int _rare) {
  GameManager* gm = Find<GameManager>();
  if (!gm) return;
  const float d = BonusDuration(_rare);
  const float a = BonusChance(_rare);
  ApplyBonus(gm->user, _kind, a);
  if (StatusController* strip = Find<StatusController>()) (void)strip->AddStatus(StatusId(_kind));
  const uint64_t serial = next_serial_++;
  bonuses_.push_back({_kind, _rare, a, serial});
  start_routine("DeSkill", DeSkill(serial, d));
}

engine::Routine CardManager::DeSkill(uint64_t _serial, float _duration) {
  co_await engine::seconds(_duration);
  // Searches by serial because erasing other bonuses shifts the indices during the wait. If the
  // bonus has already been undone, nothing matches and nothing happens.
  for (size_t i = 0; i < bonuses_.size(); ++i)
    if (bonuses_[i].serial == _serial) {
      UndoBonus(i);
      break;
    }
}

void CardManager::UndoBonus(size_t _index) {
  // Copied because the erase below would invalidate a reference. Erasing comes before the icon
  // check, which must see only the other bonuses.
  const TimedBonus bonus = bonuses_[_index];
  bonuses_.erase(bonuses_.begin() + static_cast<std::ptrdiff_t>(_index));
  if (GameManager* gm = Find<GameManager>()) ApplyBonus(gm->user, bonus.kind, -bonus.amount);
  // The icon stays while another bonus of the kind still runs.
  const bool still = std::any_of(bonuses_.begin(), bonuses_.end(), [&](const TimedBonus& b) { return b.kind == bonus.kind; });
  if (!still)
    if (StatusController* strip = Find<StatusController>()) strip->RemoveStatus(StatusId(bonus.kind));
}

// Adds every running bonus to _user once more, so _user must arrive without them, or they would
// count twice while each undo subtracts only once.
void CardManager::ReapplyAfterSignChange(UserInfo& _user) {
  for (const TimedBonus& b : bonuses_) ApplyBonus(_user, b.kind, b.amount);
  if (_user.armor < _user.cur_armor) _user.cur_armor = _user.armor;
}

// Undoes from the back, so each erase leaves the remaining indices unchanged.
void CardManager::EndTimedBonuses() {
  stop_routines("DeSkill");
  while (!bonuses_.empty()) UndoBonus(bonuses_.size() - 1);
}

void CardManager::EffectSaintDust() {
  // The kill check chooses the path (a boss's delay, an adventure's end).
  if (GameManager* gm = Find<GameManager>()) gm->ChangeEnemyHP(0.0f);
}

// Grants the enemy's experience times the rarity factor, so 12 times at rarity 5. Without either
// manager nothing is granted.
void CardManager::EffectSoulVessel(int _rare) {
  GameManager* gm = Find<GameManager>();
  RPGSystem* rpg = Find<RPGSystem>();
  if (!gm || !rpg) return;
  rpg->UpSpiritLevel(gm->GetExpEnemy() * ExpMultiplier(_rare));
  if (GUIManager* gui = Find<GUIManager>()) gui->UpdateExpViews(true);
}

void CardManager::EffectCorruptionUrn() {
  if (GameManager* gm = Find<GameManager>()) gm->ChangeEnemyHP(0.5f);
}

void CardManager::EffectDarkEye() {
  if (GameManager* gm = Find<GameManager>()) gm->DestroyArmor();
}

// Replaces the armour instead of adding to it, and counts from the maximum hp. With hp 1000,
// rarity 3 sets 1500/1500; playing rarity 1 afterwards lowers both to 1100.
void CardManager::EffectArmor(int _rare) {
  GameManager* gm = Find<GameManager>();
  if (!gm) return;
  UserInfo& user = gm->user;
  const float m = ArmorMultiplier(_rare);
  user.armor = user.hp * m;
  user.cur_armor = user.hp * m;
  if (GUIManager* gui = Find<GUIManager>())
    gui->SetProgress("PB_armor", RPGSystem::GetMegaIntPercent(user.cur_armor, user.armor),
                     user.cur_armor.ToString() + "/" + user.armor.ToString(), true);
}
