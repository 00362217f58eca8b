// The giftstone system: the stones the player owns, the twelve sign slots
// they are set into, the bonus formula that turns a stone in a slot into
// bonus fractions of that slot's sign, the player's giftstone actions and the
// save section "TalentsSystem".
//
// Its invariant: the sign manager's bonus record of each sign holds the
// sign's own defaults plus exactly the bonuses of the stones that are set in
// that sign's slots and whole. Every operation adds a stone's bonuses when it
// becomes set and whole and removes them when it stops being either. The
// sign manager saves that record itself, so a load adds nothing; a rebirth,
// which resets the record, adds the whole set stones again.
//
// Stones are addressed everywhere by their inventory index; a slot or an index
// out of range is an empty slot or no stone, never an error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "game/character/GiftParam.h"
#include "game/character/OrderedMap.h"
#include "game/character/RPGCharacteristicMask.h"
#include "game/core/SingletonCrossScene.h"
#include "game/giftstones/InvSlot.h"

// One row of a slot type's mask table: a gift kind or a rarity.
class GiftstoneInfo : public RPGCharacteristicMask {
 public:
  int32_t id = 0;
};

// One slot type: the rows by gift kind and by rarity, used by position.
class SlotInfo {
 public:
  int32_t id = 0;
  std::vector<GiftstoneInfo> giftstones;
  std::vector<GiftstoneInfo> rares;
};

// A stone's bonuses in one slot, in the bonus table's order.
using GiftParams = OrderedMap<std::string, GiftParam>;

class TalentsSystem : public SingletonCrossScene<TalentsSystem> {
 public:
  static constexpr int kSignSlots = 12;

  // The owned stones, the newest last.
  std::vector<InvSlot> inventory;
  // The slot types of the game database, by position.
  std::vector<SlotInfo> slots_list;
  // The inventory index of the stone in each sign slot; -1 when empty.
  std::array<int32_t, kSignSlots> sign_slots;
  // Set in the scene: the slot marker per sign (detail screen), the picture
  // of each sign slot on the sign panel, and the element icons of the bonus
  // rows (fire, ice, poison, shock).
  std::array<engine::SpritePtr, 3> sign_indicators;
  std::array<engine::Ref<engine::Image>, kSignSlots> slots_images;
  std::array<engine::SpritePtr, 4> mini_icons;
  // The slot the list edits, the stone the detail screen shows, the stone
  // the extraction prompt takes out.
  int32_t curent_slot = 0;
  int32_t curent_gift = 0;
  int32_t selected_gift = 0;

  TalentsSystem();

  // ----- the slots -----
  // The sign of slot s: 0 for 0..2, 1 for 3..6, 2 for 7..11 (0 for any other).
  static int SignOfSlot(int _slot);
  static bool IsSlot(int _slot) { return _slot >= 0 && _slot < kSignSlots; }
  // The stone in slot `_slot`, or -1 (also for a slot out of range).
  int StoneInSlot(int _slot) const;

  // ----- stones -----
  void AddTalent(int _id, int _rare, bool _broken, int _lvl);
  // Takes the stone out first (its bonuses go if it was whole), then removes
  // it; the slots' indexes above it move down and the selection follows.
  void RemoveTalent(int _id);
  void RemoveAllTalents();
  // nullptr outside the inventory.
  InvSlot* GetTalentDetails();
  InvSlot* GetTalentDetailsByID(int _id);
  const InvSlot* GetTalentDetailsByID(int _id) const;
  bool IsStone(int _id) const { return _id >= 0 && _id < static_cast<int>(inventory.size()); }
  // The stone is set in a slot that records it.
  bool IsSet(int _id) const;

  // "01_talent_common" … "08_talent_epic", with "_break" for a broken stone.
  static std::string SpriteName(const InvSlot& _stone);
  // The picture of stone `_id` from the asset group "gifts"; nullptr when none.
  engine::SpritePtr GetTalentSprite(int _id) const;
  void UpdateGiftSpriteInSign(int _inv_id);
  std::string GeLocalizationParamText(const std::string& _key) const;

  // ----- the bonus formula -----
  // The bonuses stone `_inv_id` gives in slot `_slot_id`, those above 0 only;
  // empty for no slot or no stone.
  GiftParams GetParams(int _inv_id, int _slot_id) const;

  // ----- setting and taking out -----
  void EquipTalent(int _slot_id, int _talent_id);
  // Adds (false) or removes (true) the bonuses of stone `_inv_id` in its own
  // slot; the one-argument form acts on curent_gift.
  void ApplyBrokenToGiftstone(int _inv_id, bool _broken);
  void ApplyBrokenToGiftstone(bool _broken) { ApplyBrokenToGiftstone(curent_gift, _broken); }
  // The list row's Insert: false (nothing done) for a broken stone or one
  // already set.
  bool InsertTalent(int _inv_id);
  void InsertCurrentTalentFromDetailsScreen();
  void ExtractCurentTalent();
  // The extraction prompt's confirmation: takes selected_gift out.
  void ExtractTalent();
  void ExtractTalent(int _id_in_inventory);

  // ----- paid actions on curent_gift (the detail screen's buttons) -----
  void UpgradeTalent();
  void RepairTalent();
  void RepairTalent2();
  // What the essence repair of stone `_inv_id` charges now: its price, but
  // while the tutorial's repair stage waits no more than the player has.
  int EssenceRepairPrice(int _inv_id) const;

  // ----- game flow -----
  void LoadSlots(const std::vector<SlotInfo>& _slots_list);
  // Start-up, after the save is read: checks the slot tables and shows the
  // pictures of the set stones (their bonuses are in the sign record already).
  void Init();
  // Rebirth: the whole set stones give their bonuses again.
  void StartNewGame();

  // ----- save section -----
  std::string Save() const;
  // Reads the section whole; on any error nothing changes and the error goes
  // to the caller.
  void Load(const std::string& _text);
  // An empty inventory, every slot empty, the selection at 0, the slot
  // pictures hidden.
  void ResetToStart();

 private:
  // Adds (or with `_minus` removes) the bonuses of stone `_inv_id` in `_slot`.
  void ApplyBonuses(int _inv_id, int _slot, bool _minus);
  // What follows a repair that made stone `_inv_id` whole.
  void Mended(int _inv_id);
  void ShowSlotImage(int _slot);
  void RefreshScreens();
};
