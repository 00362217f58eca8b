// The sign manager: the base characteristic set, the three signs' masks and
// bonus lists, the three sign sets derived from them, and the switch that
// copies the current sign's set into the player record combat reads.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "game/character/GiftParam.h"
#include "game/character/OrderedMap.h"
#include "game/character/RPGCharacteristics.h"
#include "engine/ref.h"
#include "game/core/SingletonCrossScene.h"

class RPGSystem;

// Everything the save section holds, as one record so that a load can be read
// whole before it replaces anything.
class RPGSignManagerState {
 public:
  // 0, 1, 2: the sign sets of signs 0 attack, 1 defend, 2 magic; 3: the base set.
  std::array<RPGCharacteristics, 4> characteristics;
  std::array<RPGCharacteristicMask, 3> sign_characteristics;
  int cur_sign = 0;
  // The sign bonus lists of signs 0, 1, 2, in the order their keys were first filed.
  OrderedMap<std::string, GiftParam> sign1_params;
  OrderedMap<std::string, GiftParam> sign2_params;
  OrderedMap<std::string, GiftParam> sign3_params;
};

class RPGSignManager : public SingletonCrossScene<RPGSignManager>, public RPGSignManagerState {
 public:
  // Text key → characteristic id, 49 keys.
  std::unordered_map<std::string, int> table_name_id;

  RPGSignManager();

  // ----- names and display texts -----
  // The display text of bonus fraction `_val` of characteristic `_name`.
  std::string GetCharacteristicString(const std::string& _name, float _val);
  // The amount bonus fraction `_val` of `_name` stands for, on the base set.
  RPG::MegaInt GetCharacteristicMegaInt(const std::string& _name, float _val);
  float GetCharacteristicFloat(const std::string& _name, float _val);
  // The id of a key; std::out_of_range for a key the table lacks.
  int GetId(const std::string& _name) const;

  // ----- signs -----
  // Game start: a new character unless the save section supplied the sets.
  void Init();
  // Rebirth.
  void StartNewGame();
  void FillCache();
  void AddCharacteristic(const std::string& _name, bool _minus, float _val, int _sign_id);
  void AddToSignParam(int _sign_id, const std::string& _key, float _val, int _type);
  void UpdateSignCache(int _sign_id);
  void UpdateCache();
  void ChangeSign(int _id);

  // The bonus list of sign 0, 1 or 2; nullptr for another id.
  OrderedMap<std::string, GiftParam>* SignParams(int _sign_id);

  // ----- save section -----
  std::string Save() const;
  // Reads the section whole, then replaces the state; on an error nothing
  // changes and the error goes to the caller.
  void Load(const std::string& _text);
  // Whether a section has been loaded in this run.
  bool SectionLoaded() const { return section_loaded_; }
  // Back to the state of a new object, as if no section had been loaded (the
  // save container's reset after an unreadable save).
  void ResetToStart();

 private:
  RPGSystem& Rpg() const;

  mutable engine::Ref<RPGSystem> rpg_system_;
  bool section_loaded_ = false;
};
