// RPGSystem's combat half: the damage roll of one blow, the critical-hit
// cache, the ratio of two amounts every bar uses, the regeneration cache, the
// event sink, the start-up and the save section.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/engine.h"
#include "game/character/CharacterContext.h"
#include "game/character/RPGSystem.h"
#include "platform/error.h"
#include "game/character/Scaled.h"
#include "game/core/SaveLoadSystem.h"
#include "game/core/UserInfo.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

// ----- damage -----

MegaInt RPGSystem::GetDamage(int _type) {
  CharacterContext& context = CharacterContext::Current();
  UserInfo& user = context.User();
  switch (_type) {
    case 0: {
      platform::Random& random = engine::Engine::current().random();
      MegaInt v = MegaInt::Random(user.min_dmg, user.max_dmg);
      if (random.range(0.0f, 1.0f) <= cache_crit_chanse) {
        v.operatorPlusAssing(user.crit_power);
        v.operatorMultipleOnFloat(random.range(1.8f, 2.5f));
        ++user.crit_tap_count;
        SendEvent(3, "");
      }
      if (context.IsBossStage()) v = Scaled(v, user.boss_dmg);
      if (context.CurAdventure() == Forgotten_bound) v.operatorMultipleOnFloat(2.0f);
      return v;
    }
    case 1:
    case 2:
    case 3:
    case 4: {
      const MegaInt& e = _type == 1 ? user.dmg_fire : _type == 2 ? user.dmg_ice : _type == 3 ? user.dmg_poison : user.dmg_shock;
      // Decides by group count first: after a reset the empty record lies
      // below even a zero, so the first element rolled takes over.
      if (cache_element_dmg_max < e) {
        cache_element_dmg_max = e;
        cur_main_dmg = _type;
      }
      if (context.CurAdventure() == Forgotten_bound) return e * 2.0f;
      return e;
    }
    default: return MegaInt::One;
  }
}

void RPGSystem::SwitchToPhysDmg() {
  cur_main_dmg = 0;
  cache_element_dmg_max = MegaInt::Zero;
}

void RPGSystem::UpdateCritCache() {
  const UserInfo& user = CharacterContext::Current().User();
  float chance = 0.02f;
  if (user.crit_power >= user.crit_chance)
    chance = chance + 0.03f * GetMegaIntPercent(user.crit_chance, user.crit_power);
  else
    chance = chance + 0.025f;
  chance = chance + static_cast<float>(user.dexterity) * 0.00005f;
  cache_crit_chanse = chance;
}

namespace {

// The value of a number's top two groups (its only group when it has one),
// and the power of 1000 that value stands at.
struct TopWindow {
  int32_t value;
  int exponent;
};

TopWindow Top(const MegaInt& x) {
  const int l = x.Length();
  if (l == 1) return {x.nums[0], 0};
  return {x.nums[static_cast<size_t>(l - 1)] * 1000 + x.nums[static_cast<size_t>(l - 2)], l - 2};
}

}  // namespace

float RPGSystem::GetMegaIntPercent(const MegaInt& _cur, const MegaInt& _max) {
  const int lc = _cur.Length();
  const int lm = _max.Length();
  if (lc <= 0 || lm <= 0) return 0.0f;
  const auto g = [](const MegaInt& x, int i) { return x.nums[static_cast<size_t>(i)]; };

  if (lc > lm) {
    // More groups than the maximum (an overheal): the true ratio, above 1, so
    // that rescaling to a new maximum keeps the surplus.
    const TopWindow c = Top(_cur);
    const TopWindow m = Top(_max);
    if (m.value == 0) return 0.0f;
    float ratio = static_cast<float>(c.value) / static_cast<float>(m.value);
    for (int k = c.exponent - m.exponent; k > 0; --k) {
      ratio *= 1000.0f;
      if (ratio > 1.0e9f) return 1.0e9f;
    }
    return ratio;
  }

  int32_t num = 0;
  int32_t den = 0;
  if (lm == 1) {
    num = g(_cur, 0);
    den = g(_max, 0);
  } else if (lm == lc + 1) {
    num = g(_cur, lc - 1);
    den = g(_max, lm - 1) * 1000 + g(_max, lm - 2);
  } else if (lm >= lc + 2) {
    return 0.0f;
  } else {
    num = g(_cur, lc - 1) * 1000 + g(_cur, lc - 2);
    den = g(_max, lm - 1) * 1000 + g(_max, lm - 2);
  }
  // A zero maximum has no fill.
  if (den == 0) return 0.0f;
  return static_cast<float>(num) / static_cast<float>(den);
}

void RPGSystem::UpdateHPRegenCache() {
  const UserInfo& user = CharacterContext::Current().User();
  cache_regen_hp = Scaled(user.hp, user.regen_hp);
  if (user.regen_hp > 0.0f && cache_regen_hp <= 0) cache_regen_hp = MegaInt::One;
  UpdateCritCache();
}

// ----- events -----

void RPGSystem::Subscribe(IRPGEvent* _obj) {
  auto* target = dynamic_cast<engine::Referable*>(_obj);
  if (!target) {
    platform::log_error("RPGSystem: Subscribe needs an engine object or component; listener refused");
    return;
  }
  event_objects.push_back({engine::Ref<engine::Referable>(target), _obj});
}

void RPGSystem::SendEvent(int _id, const std::string& _params) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  bool saw_dead = false;
  {
    Depth walking(sending_);
    // Listeners subscribed during the walk hear from the next event on.
    const size_t count = event_objects.size();
    for (size_t i = 0; i < count; ++i) {
      const Listener listener = event_objects[i];
      if (!listener.target) {
        saw_dead = true;
        continue;
      }
      listener.handler->EventHandler(_id, _params);
    }
  }
  // Only the outermost walk drops the dead: an inner walk must not shift the
  // indices of the walk around it.
  if (saw_dead && sending_ == 0)
    std::erase_if(event_objects, [](const Listener& l) { return !l.target; });
}

// ----- start-up and save section -----

void RPGSystem::Init() {
  // A save without this section (or with one set aside as unreadable) starts
  // a new character's curves rather than whatever the object was left with.
  if (!CharacterContext::Current().SaveExists() || !section_loaded_) UpdateParamsCache(false);
}

void RPGSystem::ResetToStart() {
  static_cast<RPGSystemState&>(*this) = RPGSystemState();
  cache_regen_hp = MegaInt();
  section_loaded_ = false;
}

namespace {

using S = RPGSystemState;

struct SavedField {
  const char* name;
  int S::*integer;
  float S::*real;
  MegaInt S::*mega;
};

constexpr SavedField I(const char* name, int S::*field) { return {name, field, nullptr, nullptr}; }
constexpr SavedField F(const char* name, float S::*field) { return {name, nullptr, field, nullptr}; }
constexpr SavedField M(const char* name, MegaInt S::*field) { return {name, nullptr, nullptr, field}; }

// The section's elements, in the order they are written.
constexpr std::array<SavedField, 25> kSavedFields = {{
    I("chache_spirit_lvl", &S::chache_spirit_lvl),
    M("chache_spirit_lvl_table_xp", &S::chache_spirit_lvl_table_xp),
    I("chache_lvl_characteristic", &S::chache_lvl_characteristic),
    M("chache_cost_characteristic", &S::chache_cost_characteristic),
    I("max_concentr1", &S::max_concentr1),
    I("max_concentr2", &S::max_concentr2),
    F("combo_step", &S::combo_step),
    F("max_fury", &S::max_fury),
    M("cache_enemy_hp", &S::cache_enemy_hp),
    M("cache_en_dmg_min", &S::cache_en_dmg_min),
    M("cache_en_dmg_max", &S::cache_en_dmg_max),
    I("cache_enemy_lvl", &S::cache_enemy_lvl),
    M("cache_enemy_agility", &S::cache_enemy_agility),
    I("cache_dmg_lvl", &S::cache_dmg_lvl),
    M("cache_dmg", &S::cache_dmg),
    I("cache_fury_lvl", &S::cache_fury_lvl),
    I("cache_conc_lvl", &S::cache_conc_lvl),
    F("cache_crit_chanse", &S::cache_crit_chanse),
    I("cache_crit_chanse_lvl", &S::cache_crit_chanse_lvl),
    M("cache_crit_chanse_abs", &S::cache_crit_chanse_abs),
    I("cache_crit_strength_lvl", &S::cache_crit_strength_lvl),
    M("cache_crit_strength", &S::cache_crit_strength),
    I("cache_durability_lvl", &S::cache_durability_lvl),
    M("cache_element_dmg_max", &S::cache_element_dmg_max),
    I("cur_main_dmg", &S::cur_main_dmg),
}};

}  // namespace

std::string RPGSystem::Save() const {
  std::string out = "\t<RPGSystem>\n";
  for (const SavedField& f : kSavedFields) {
    std::string value;
    if (f.integer)
      value = platform::format_int(this->*f.integer);
    else if (f.real)
      value = platform::format_float(this->*f.real);
    else
      value = (this->*f.mega).ToSaveString();
    out += "\t\t<";
    out += f.name;
    out += '>';
    out += value;
    out += "</";
    out += f.name;
    out += ">\n";
  }
  out += "\t</RPGSystem>\n\n";
  return out;
}

void RPGSystem::Load(const std::string& _text) {
  // The text of each known element; a repeated element counts last, a missing
  // or empty one leaves its field alone.
  std::array<std::optional<std::string>, kSavedFields.size()> texts;
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = name; };
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view text) {
    for (size_t i = 0; i < kSavedFields.size(); ++i)
      if (current == kSavedFields[i].name) texts[i] = std::string(text);
  };
  platform::walk_xml(_text, walker);

  RPGSystemState staged = *this;
  for (size_t i = 0; i < kSavedFields.size(); ++i) {
    if (!texts[i]) continue;
    const SavedField& f = kSavedFields[i];
    const std::string& text = *texts[i];
    if (f.integer)
      staged.*f.integer = platform::parse_int(text);
    else if (f.real)
      staged.*f.real = platform::parse_float(text);
    else
      staged.*f.mega = MegaInt::Parse(text);
  }
  // What the game cannot use comes back into range with a log line.
  const RPGSystemState start;
  for (const SavedField& f : kSavedFields) {
    const std::string where = std::string("RPGSystem <") + f.name + ">";
    if (f.real) {
      staged.*f.real = SaveBounds::Finite(staged.*f.real, start.*f.real, where);
    } else if (f.mega) {
      staged.*f.mega = SaveBounds::Amount(staged.*f.mega, start.*f.mega, where);
    } else if (f.integer == &S::chache_spirit_lvl || f.integer == &S::cache_enemy_lvl ||
               f.integer == &S::chache_lvl_characteristic) {
      // The curves are walked level by level up to these: a tampered level
      // far past any reachable one (amounts overflow long before) must not
      // hang the start.
      staged.*f.integer = SaveBounds::Within(staged.*f.integer, 0, kMaxLevel, where);
    } else if (f.integer == &S::cur_main_dmg) {
      // The kind of the main damage: physical (0) or one of the four elements.
      staged.*f.integer = SaveBounds::InRange(staged.*f.integer, 0, 4, 0, where);
    } else if (f.integer == &S::max_concentr1) {
      // The battle divides by the meter's size.
      staged.*f.integer = SaveBounds::AtLeast(staged.*f.integer, 1, 1, where);
    } else {
      staged.*f.integer = SaveBounds::AtLeast(staged.*f.integer, 0, start.*f.integer, where);
    }
  }
  static_cast<RPGSystemState&>(*this) = staged;
  section_loaded_ = true;
}
