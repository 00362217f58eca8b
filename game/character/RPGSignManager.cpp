#include "game/character/RPGSignManager.h"

#include <stdexcept>
#include <vector>

#include "game/cards/CardManager.h"
#include "game/character/CharacterContext.h"
#include "game/character/CharacteristicTable.h"
#include "game/character/RPGSystem.h"
#include "game/character/Scaled.h"
#include "game/character/SoulInfo.h"
#include "game/combat/CombatServices.h"
#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "game/core/UserInfo.h"
#include "platform/text_format.h"

using RPG::MegaInt;

namespace {

struct BuiltInBonus {
  int sign;
  const char* key;
  float fraction;
};

// Every sign's own bonuses of a new game, in the order their list entries appear.
constexpr BuiltInBonus kBuiltInBonuses[] = {
    {0, "dmg", 0.2f},
    {0, "crit_power", 0.2f},
    {0, "boss_dmg", 0.2f},
    {1, "hp", 0.5f},
    {1, "regen_hp", 0.01f},
    {1, "durability", 0.4f},
    {1, "precision", 0.4f},
    {1, "resist_fire", 0.15f},
    {1, "resist_ice", 0.15f},
    {1, "resist_poison", 0.15f},
    {1, "resist_shock", 0.15f},
    {1, "resist_stun", 0.15f},
    {1, "resist_phys", 0.15f},
    {2, "special_fire", 0.01f},
    {2, "special_ice", 0.01f},
    {2, "special_poison", 0.01f},
    {2, "special_shock", 0.01f},
};

}  // namespace

RPGSignManager::RPGSignManager() {
  table_name_id.reserve(kCharacteristicCount + kCharacteristicAliases.size());
  for (const CharacteristicInfo& row : kCharacteristics) table_name_id.emplace(row.key, row.id);
  for (const CharacteristicAlias& alias : kCharacteristicAliases) table_name_id.emplace(alias.key, alias.id);
}

RPGSystem& RPGSignManager::Rpg() const {
  if (RPGSystem* rpg = rpg_system_.get()) return *rpg;
  rpg_system_ = RPGSystem::Instance();
  return *rpg_system_;
}

int RPGSignManager::GetId(const std::string& _name) const {
  auto it = table_name_id.find(_name);
  if (it == table_name_id.end()) throw std::out_of_range("RPGSignManager: no characteristic named '" + _name + "'");
  return it->second;
}

OrderedMap<std::string, GiftParam>* RPGSignManager::SignParams(int _sign_id) {
  switch (_sign_id) {
    case 0: return &sign1_params;
    case 1: return &sign2_params;
    case 2: return &sign3_params;
    default: return nullptr;
  }
}

// ----- names and display texts -----

MegaInt RPGSignManager::GetCharacteristicMegaInt(const std::string& _name, float _val) {
  const int id = GetId(_name);
  const RPGCharacteristics& base = characteristics[3];
  // The previews count whole steps; clamp so a wild fraction cannot ask for
  // billions of them.
  auto steps = [_val] {
    if (!(_val > 0.0f)) return 0;
    return _val > 100000.0f ? 100000 : static_cast<int>(_val);
  };
  switch (id) {
    case 0:
    case 1: return Scaled(base.hp, _val);
    case 2: return Scaled(base.stamina, _val);
    case 5: return Scaled(base.min_dmg, _val);
    case 6: return Scaled(base.max_dmg, _val);
    case 18: return Scaled(base.crit_chance, _val * 10.0f);
    case 19: return Scaled(base.crit_power, _val * 10.0f);
    case 20: return Scaled(base.durability, _val);
    case 21: return Rpg().GetConcentrationCache(steps()) - base.concentration;
    case 22: return Rpg().GetFuryCache(steps()) - base.fury;
    case 24: return Scaled(base.agility, _val);
    case 25: return Scaled(base.precision, _val);
    case 26: return Scaled(base.accuracy, _val);
    default: return MegaInt();
  }
}

std::string RPGSignManager::GetCharacteristicString(const std::string& _name, float _val) {
  const int id = GetId(_name);
  const float p = _val * 100.0f;
  const UserInfo& user = CharacterContext::Current().User();
  const std::string percent2 = platform::format_fixed(p, 2);
  switch (id) {
    case 3:
    case 6:
    case 23: return {};
    case 4: {
      // Two regeneration ticks a second.
      const float twice = _val + _val;
      MegaInt r = Scaled(user.hp, twice);
      if (twice > 0.0f && r <= 0) r = MegaInt::One;
      return r.ToString() + FrameServices::Current().GetLocalText("per_sec");
    }
    case 5:
      return GetCharacteristicMegaInt("min_dmg", _val).ToString() + " - " +
             GetCharacteristicMegaInt("max_dmg", _val).ToString();
    case 7:
    case 8:
    case 9:
    case 10: return Scaled(user.min_dmg, _val).ToString() + " (" + percent2 + "%)";
    case 16: return Scaled(user.min_dmg, _val).ToString() + " - " + Scaled(user.max_dmg, _val).ToString();
    case 17: return platform::format_fixed(p, 0);
    case 45:
      return (MegaInt::One + Scaled(user.min_dmg, _val)).ToString() + FrameServices::Current().GetLocalText("per_hit");
    case 0:
    case 1:
    case 2:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 24:
    case 25:
    case 26: return GetCharacteristicMegaInt(_name, _val).ToString();
    default: return percent2 + "%";  // 11 to 15 and 27 to 44: chances and resistances
  }
}

float RPGSignManager::GetCharacteristicFloat(const std::string& /*_name*/, float _val) { return _val; }

// ----- signs -----

void RPGSignManager::Init() {
  // A save without this section (or with one set aside as unreadable) would
  // leave every set empty; it starts a new character instead.
  if (!CharacterContext::Current().SaveExists() || !section_loaded_) FillCache();
}

void RPGSignManager::StartNewGame() { FillCache(); }

void RPGSignManager::FillCache() {
  const UserInfo& user = CharacterContext::Current().User();
  RPGCharacteristics& base = characteristics[3];
  for (const CharacteristicInfo& row : kCharacteristics) {
    if (row.kind == CharKind::Mega)
      base.*row.mega = user.*row.user_mega;
    else
      base.*row.real = user.*row.user_real;
  }
  // The lists are not cleared: these calls and the giftstones a rebirth sets
  // again overwrite their entries.
  for (RPGCharacteristicMask& mask : sign_characteristics) mask = RPGCharacteristicMask();
  for (const BuiltInBonus& bonus : kBuiltInBonuses) AddCharacteristic(bonus.key, false, bonus.fraction, bonus.sign);
  UpdateCache();
}

void RPGSignManager::AddCharacteristic(const std::string& _name, bool _minus, float _val, int _sign_id) {
  const int id = GetId(_name);
  const float v = _minus ? -_val : _val;
  if (IsIgnoredBonusId(id)) return;
  if (_sign_id < 0 || _sign_id > 2)
    throw std::out_of_range("RPGSignManager: sign id out of range: " + std::to_string(_sign_id));
  const CharacteristicInfo& row = CharacteristicById(id);
  float& field = sign_characteristics[static_cast<size_t>(_sign_id)].*row.mask;
  field += v;
  if (row.clamp_at_zero && field < 0.0f) field = 0.0f;
  AddToSignParam(_sign_id, row.canonical, field, row.element);
}

void RPGSignManager::AddToSignParam(int _sign_id, const std::string& _key, float _val, int _type) {
  OrderedMap<std::string, GiftParam>* list = SignParams(_sign_id);
  if (!list) return;
  GiftParam param(_val, _type);
  if (GiftParam* entry = list->find(_key)) {
    *entry = param;
    if (_val <= 0.0f) list->erase(_key);
  } else {
    // A first entry stays whatever its value, until a later update.
    list->add(_key, param);
  }
}

namespace {

// The table's rows sorted by sign rule once, as plain field pairs, so that
// the recomputation, which a purchase runs nine times, walks flat lists.
struct RowsByRule {
  using MegaField = RPG::MegaInt RPGCharacteristics::*;
  using RealField = float RPGCharacteristics::*;
  using MaskField = float RPGCharacteristicMask::*;
  std::vector<std::pair<MegaField, MaskField>> mega_scale, element;
  std::vector<std::pair<RealField, MaskField>> float_scale, add;
  std::vector<RealField> keep;
  RowsByRule() {
    for (const CharacteristicInfo& row : kCharacteristics) {
      switch (row.rule) {
        case SignRule::Scale:
          if (row.kind == CharKind::Mega)
            mega_scale.emplace_back(row.mega, row.mask);
          else
            float_scale.emplace_back(row.real, row.mask);
          break;
        case SignRule::ElementOfMinDmg: element.emplace_back(row.mega, row.mask); break;
        case SignRule::Keep: keep.push_back(row.real); break;
        case SignRule::Add: add.emplace_back(row.real, row.mask); break;
        case SignRule::HpWithSoul:
        case SignRule::ArmorFromHp:
        case SignRule::ScaleByDmg: break;  // one row each, written out below
      }
    }
  }
};

const RowsByRule& Rows() {
  static const RowsByRule rows;
  return rows;
}

}  // namespace

void RPGSignManager::UpdateSignCache(int _sign_id) {
  RPGCharacteristics& s = characteristics.at(static_cast<size_t>(_sign_id));
  const RPGCharacteristics& b = characteristics[3];
  const RPGCharacteristicMask& m = sign_characteristics.at(static_cast<size_t>(_sign_id));
  const SoulCharacteristic* soul_hp = CharacterContext::Current().Soul().characteristics.find("hp");
  const float h = soul_hp ? soul_hp->val : 1.0f;
  const RowsByRule& rows = Rows();

  // Hit points: two products, each rounded on its own. Armour is measured on
  // the base hit points; one damage fraction scales both ends of the range.
  ScaleInto(s.hp, Scaled(b.hp, h), 1.0f + m.hp);
  ScaleInto(s.armor, b.hp, m.armor);
  ScaleInto(s.max_dmg, b.max_dmg, 1.0f + m.dmg);
  for (auto [field, mask] : rows.mega_scale) ScaleInto(s.*field, b.*field, 1.0f + m.*mask);
  // Elemental damage exists only through the mask, on the base minimum damage.
  for (auto [field, mask] : rows.element) ScaleInto(s.*field, b.min_dmg, m.*mask);
  for (auto [field, mask] : rows.float_scale) s.*field = b.*field * (1.0f + m.*mask);
  for (auto field : rows.keep) s.*field = b.*field;
  for (auto [field, mask] : rows.add) s.*field = b.*field + m.*mask;
}

void RPGSignManager::UpdateCache() {
  UpdateSignCache(0);
  UpdateSignCache(1);
  UpdateSignCache(2);
  ChangeSign(cur_sign);
}

void RPGSignManager::ChangeSign(int _id) {
  const RPGCharacteristics& s = characteristics.at(static_cast<size_t>(_id));
  cur_sign = _id;
  CharacterContext& context = CharacterContext::Current();
  UserInfo& user = context.User();

  // Current hit points and stamina keep their fill of the new maxima; the
  // current armour is left alone.
  const float a = RPGSystem::GetMegaIntPercent(user.cur_hp, user.hp);
  AssignGroups(user.hp, s.hp);
  ScaleInto(user.cur_hp, user.hp, a);
  AssignGroups(user.armor, s.armor);
  const float b = RPGSystem::GetMegaIntPercent(user.cur_stamina, user.stamina);
  AssignGroups(user.stamina, s.stamina);
  ScaleInto(user.cur_stamina, user.stamina, b);
  for (const CharacteristicInfo& row : kCharacteristics) {
    if (row.id == 0 || row.id == 1 || row.id == 2) continue;
    if (row.kind == CharKind::Mega)
      AssignGroups(user.*row.user_mega, s.*row.mega);
    else
      user.*row.user_real = s.*row.real;
  }
  // The copy replaced the running card bonuses and the card armour's maximum.
  if (CardManager* cards = Find<CardManager>()) cards->ReapplyAfterSignChange(user);

  CombatServices::Current().UpdateHPViews(false);
  CombatServices::Current().UpdateStaminaViews(false);
  Rpg().UpdateHPRegenCache();
  GameSignals::Of().params_changed.invoke();
}
