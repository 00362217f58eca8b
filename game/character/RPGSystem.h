// The growth curves of the game as running caches: the price of the main
// characteristics and what each purchase grows, the damage and critical step
// sizes, the spirit level's experience table and the enemy curves by location
// level; and the blow's damage roll, the critical-hit cache, the ratio every
// bar uses, the regeneration cache and the event sink.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "game/character/IRPGEvent.h"
#include "game/character/RPGCharacteristics.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

// The saved caches, with their start values (those of a new character). One
// record so that a load can be read whole before it replaces anything.
class RPGSystemState {
 public:
  // No reachable level comes near this: amounts overflow their 57 groups first.
  static constexpr int kMaxLevel = 100000;
  int chache_spirit_lvl = 0;
  RPG::MegaInt chache_spirit_lvl_table_xp;
  int chache_lvl_characteristic = 0;
  RPG::MegaInt chache_cost_characteristic{90};
  int max_concentr1 = 50;
  int max_concentr2 = 15;
  float combo_step = 0.5f;
  float max_fury = 10.0f;
  RPG::MegaInt cache_enemy_hp{75};
  RPG::MegaInt cache_en_dmg_min{20};
  RPG::MegaInt cache_en_dmg_max{40};
  int cache_enemy_lvl = 0;
  RPG::MegaInt cache_enemy_agility{5};
  int cache_dmg_lvl = 0;
  RPG::MegaInt cache_dmg{1};
  int cache_fury_lvl = 0;
  int cache_conc_lvl = 0;
  float cache_crit_chanse = 0.0f;
  int cache_crit_chanse_lvl = 0;
  RPG::MegaInt cache_crit_chanse_abs{1};
  int cache_crit_strength_lvl = 0;
  RPG::MegaInt cache_crit_strength{1};
  int cache_durability_lvl = 0;
  RPG::MegaInt cache_element_dmg_max;
  int cur_main_dmg = 0;
};

class RPGSignManager;

class RPGSystem : public SingletonCrossScene<RPGSystem>, public RPGSystemState {
 public:
  // A listener and the engine object behind it: a destroyed one is skipped.
  struct Listener {
    engine::Ref<engine::Referable> target;
    IRPGEvent* handler = nullptr;
  };
  std::vector<Listener> event_objects;
  // Hit points regained per regeneration tick; not saved.
  RPG::MegaInt cache_regen_hp;

  // ----- growth -----
  void UpdateParamsCache(bool _start_new_game);
  void UpSpiritParam(int _id, int _val);
  void UpVigor();
  void UpDexterity();
  void UpWillPower();
  void UpCostCharacteristic();
  const RPG::MegaInt& GetCostCharacteristic() const { return chache_cost_characteristic; }
  int GetCountUpMainCharacteristics() const { return chache_lvl_characteristic; }
  void UpDamage(int _type);
  void UpHP(int _type);
  void UpFury(int _count);
  void UpConcentration(int _count);
  void UpDurability(int _count);
  void UpCritChanse(int _type);
  void UpCritStrength(int _type);
  void UpPrecision(int _count);
  void UpAgility(int _count);
  void UpAccuracy(int _count);
  void UpStamina() {}
  void UpSoulLevel() {}
  RPG::MegaInt GetConcentrationCache(int _count) const;
  RPG::MegaInt GetFuryCache(int _count) const;
  const RPG::MegaInt& GetXPSpiritLvlTable();
  float UpSpiritLevel(const RPG::MegaInt& _exp);
  // Advances the enemy caches to `_cur_lvl` and returns the enemy hit points.
  RPG::MegaInt GetEnemyHP(int _cur_lvl);
  // The enemy hit points of exactly `_lvl`, leaving every cache and the random
  // source untouched (for estimates that must not move the curves).
  RPG::MegaInt PeekEnemyHP(int _lvl) const;
  RPG::MegaInt GetEnemyDamage() const;
  const RPG::MegaInt& GetEnemyAgility() const { return cache_enemy_agility; }
  RPG::MegaInt GetWispBoost();

  // The enemy hit-point factor from level n − 1 to n.
  static float EnemyHPFactor(int n);
  // The band factor of the fury, concentration and durability steps.
  static float BandFactor(int n);

  // ----- damage, crit, bars, events -----
  RPG::MegaInt GetDamage(int _type);
  int GetDmgType() const { return cur_main_dmg; }
  void SwitchToPhysDmg();
  void UpdateCritCache();
  static float GetMegaIntPercent(const RPG::MegaInt& _cur, const RPG::MegaInt& _max);
  void UpdateHPRegenCache();
  const RPG::MegaInt& GetHPRegenCache() const { return cache_regen_hp; }
  // `_obj` must be an engine object or component (the sink holds it by Ref);
  // anything else is refused with a log line.
  void Subscribe(IRPGEvent* _obj);
  void SendEvent(int _id, const std::string& _params);

  // ----- start-up and save section -----
  void Init();
  std::string Save() const;
  // Reads the section whole, then replaces the caches; on an error nothing
  // changes and the error goes to the caller.
  void Load(const std::string& _text);
  bool SectionLoaded() const { return section_loaded_; }
  // Back to the values of a new object, as if no section had been loaded
  // (the save container's reset after an unreadable save). Listeners stay.
  void ResetToStart();

  // Developer dump of five curves into `_dir` (".statistic" files).
  static void TestTTT(const std::string& _dir);
  void TestTTT();

 private:
  // The sign manager, looked up once: the purchases reach it a dozen times.
  RPGSignManager& Signs() const;
  // The base characteristic set the curves grow.
  RPGCharacteristics& Base() const;
  void Buy(int _id);
  RPG::MegaInt ExtraShare(const RPG::MegaInt& _step, int _type) const;
  RPG::MegaInt EnemyHPForAdventure(const RPG::MegaInt& _hp) const;

  mutable engine::Ref<RPGSignManager> sign_manager_;
  int sending_ = 0;  // depth of SendEvent walks; dead listeners are dropped at depth 0
  bool section_loaded_ = false;
};
