/*
 * Holds the owned stones and the sign slots, and carries out each change to them together with its
 * effect on the sign bonuses. An upgrade shows the full path: check the stone, take the price,
 * remove its bonuses, change it, add the new bonuses, then refresh the screens and the cache.
 * GetParams computes every bonus amount afresh and stores nothing, so a removal cancels an earlier
 * addition only while the stone's power and slot are still the same. A set stone is recorded
 * twice, in sign_slots and in its own equip_slot, and both must change together.
 */
#include "game/giftstones/TalentsSystem.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/BundleManager.h"
#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/core/UserInfo.h"
#include "game/giftstones/GiftstonesDatabase.h"
#include "game/giftstones/GiftstonesServices.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"

namespace {

// Slot s: its sign, its slot type (position in slots_list) and multiplier.
struct SlotRow {
  int sign;
  int type;
  float multiplier;
};
// Types run from 0 to 7, so slots_list needs eight entries. A type used by two signs counts half
// in the second: slots 0 and 4 are both type 0, at 1.0 for sign 0 and 0.5 for sign 1.
constexpr std::array<SlotRow, TalentsSystem::kSignSlots> kSlotTable = {{
    {0, 0, 1.0f}, {0, 1, 1.0f}, {0, 2, 1.0f},
    {1, 3, 1.0f}, {1, 0, 0.5f}, {1, 4, 1.0f}, {1, 1, 0.5f},
    {2, 5, 1.0f}, {2, 6, 1.0f}, {2, 7, 1.0f}, {2, 2, 0.5f}, {2, 4, 0.5f},
}};

// The bonus keys in the order they are computed, applied and listed: the raw
// product becomes raw × scale + offset, of element `element`.
struct BonusKey {
  const char* key;
  // A member pointer, so one table row reads the same characteristic from both the rarity mask and
  // the kind mask.
  float RPGCharacteristicMask::*field;
  float scale;
  float offset;
  int element;
};
using M = RPGCharacteristicMask;
// This order is also the order of the rows on screen. The array size must match the number of
// entries: a missing one would be zero-filled, and its null key could not become a string in
// GetParams.
const std::array<BonusKey, 44> kBonusKeys = {{
    {"hp", &M::hp, 0.0001f, 0.0f, 0},
    {"armor", &M::armor, 0.0001f, 0.5f, 0},
    {"stamina", &M::stamina, 0.0001f, 0.0f, 0},
    {"regen_stamina", &M::regen_stamina, 0.01f, 0.0f, 0},
    {"regen_hp", &M::regen_hp, 0.0000001f, 0.0f, 0},
    {"dmg", &M::dmg, 0.0001f, 0.0f, 0},
    {"dmg_fire", &M::dmg_fire, 0.0001f, 0.2f, 1},
    {"dmg_ice", &M::dmg_ice, 0.0001f, 0.2f, 2},
    {"dmg_poison", &M::dmg_poison, 0.0001f, 0.2f, 3},
    {"dmg_shock", &M::dmg_shock, 0.0001f, 0.2f, 4},
    {"special_fire", &M::special_fire, 0.00002f, 0.0f, 1},
    {"special_ice", &M::special_ice, 0.00002f, 0.0f, 2},
    {"special_poison", &M::special_poison, 0.00002f, 0.0f, 3},
    {"special_shock", &M::special_shock, 0.00002f, 0.0f, 4},
    {"special_stun", &M::special_stun, 0.00002f, 0.0f, 0},
    {"boss_dmg", &M::boss_dmg, 0.0001f, 1.5f, 0},
    {"hold_power", &M::hold_power, 0.001f, 0.0f, 0},
    {"crit_chance", &M::crit_chance, 0.00001f, 0.0f, 0},
    {"crit_power", &M::crit_power, 0.00001f, 0.0f, 0},
    {"durability", &M::durability, 0.00001f, 0.0f, 0},
    {"concentration", &M::concentration, 0.01f, 0.0f, 0},
    {"fury", &M::fury, 0.01f, 0.0f, 0},
    {"agility", &M::agility, 0.0006f, 0.0f, 0},
    {"precision", &M::precision, 0.0006f, 0.0f, 0},
    {"accuracy", &M::accuracy, 0.0006f, 0.0f, 0},
    {"resist_fire", &M::resist_fire, 0.0001f, 0.0f, 1},
    {"resist_ice", &M::resist_ice, 0.0001f, 0.0f, 2},
    {"resist_poison", &M::resist_poison, 0.0001f, 0.0f, 3},
    {"resist_shock", &M::resist_shock, 0.0001f, 0.0f, 4},
    {"resist_stun", &M::resist_stun, 0.0001f, 0.0f, 0},
    {"resist_phys", &M::resist_phys, 0.0001f, 0.0f, 0},
    {"drop_wisp_w", &M::drop_wisp_w, 0.00005f, 0.0f, 0},
    {"drop_wisp_r", &M::drop_wisp_r, 0.000002f, 0.0f, 0},
    {"chance_full_res_fire", &M::chance_full_res_fire, 0.000001f, 0.0f, 1},
    {"chance_full_res_ice", &M::chance_full_res_ice, 0.000001f, 0.0f, 2},
    {"chance_full_res_poison", &M::chance_full_res_poison, 0.000001f, 0.0f, 3},
    {"chance_full_res_shock", &M::chance_full_res_shock, 0.000001f, 0.0f, 4},
    {"chance_full_res_phys", &M::chance_full_res_phys, 0.0000005f, 0.0f, 0},
    {"chance_destroy_armor", &M::chance_destroy_armor, 0.000002f, 0.0f, 0},
    {"chance_evade_special_mnst_attack", &M::chance_evade_special_mnst_attack, 0.000001f, 0.0f, 0},
    {"chance_restore_hp", &M::chance_restore_hp, 0.000002f, 0.0f, 0},
    {"chance_destroy_death_mark", &M::chance_destroy_death_mark, 0.0000005f, 0.0f, 0},
    {"grind_wisp_w", &M::grind_wisp_w, 0.000001f, 0.0f, 0},
    {"vampiric", &M::vampiric, 0.02001f, 0.0f, 0},
}};

GiftstonesServices& Services() { return GiftstonesServices::Current(); }
FrameServices& Frame() { return FrameServices::Current(); }

// The screens of the list and the details, when the interface is built.
GUITalentsScreen* ListScreen() {
  GUIManager* gui = Find<GUIManager>();
  return gui ? &gui->talent_screen : nullptr;
}
GUITalentDetailScreen* DetailScreen() {
  GUIManager* gui = Find<GUIManager>();
  return gui ? &gui->tal_det_screen : nullptr;
}

}  // namespace

// Zero is the index of the first stone, so slots must start at -1 to be empty.
TalentsSystem::TalentsSystem() { sign_slots.fill(-1); }

// ----- the slots -----

int TalentsSystem::SignOfSlot(int _slot) {
  return IsSlot(_slot) ? kSlotTable[static_cast<size_t>(_slot)].sign : 0;
}

int TalentsSystem::StoneInSlot(int _slot) const {
  if (!IsSlot(_slot)) return -1;
  const int i = sign_slots[static_cast<size_t>(_slot)];
  // A recorded index that names no stone counts as an empty slot, so callers may use any result
  // from 0 up directly on the inventory.
  return IsStone(i) ? i : -1;
}

bool TalentsSystem::IsSet(int _id) const {
  // Both records must agree. The stone's field alone proves nothing, since a default InvSlot
  // already has equip_slot 0.
  return IsStone(_id) && StoneInSlot(inventory[static_cast<size_t>(_id)].equip_slot) == _id;
}

// ----- stones -----

void TalentsSystem::AddTalent(int _id, int _rare, bool _broken, int _lvl) {
  // The new stone starts in no slot. Growing the vector can move the stones, so pointers and
  // references to them taken earlier must not be used afterwards.
  inventory.emplace_back(_id, _rare, -1, _broken, _lvl);
}

void TalentsSystem::RemoveTalent(int _id) {
  if (!IsStone(_id)) return;
  // The bonuses go while the stone is still in the inventory, because the formula looks it up by
  // index.
  if (IsSet(_id)) {
    const int slot = inventory[static_cast<size_t>(_id)].equip_slot;
    if (!inventory[static_cast<size_t>(_id)].broken) {
      ApplyBonuses(_id, slot, true);
      Services().UpdateCache();
    }
    sign_slots[static_cast<size_t>(slot)] = -1;
    ShowSlotImage(slot);
  }
  inventory.erase(inventory.begin() + _id);
  // Keeps the slots pointing at the same stones after the gap closes: when stone 2 is removed, a
  // slot holding 5 now holds 4. The removed stone's own slot is already -1.
  for (int32_t& s : sign_slots)
    if (s > _id) --s;
  const int last = std::max(0, static_cast<int>(inventory.size()) - 1);
  for (int32_t* sel : {&curent_gift, &selected_gift}) {
    // A selection above the gap follows its stone. One on the removed stone passes to its
    // successor, or to the new last stone: with four stones, removing a selected 3 selects 2. An
    // empty inventory leaves 0, which IsStone rejects.
    if (*sel > _id) --*sel;
    *sel = std::clamp(*sel, 0, last);
  }
  Services().RedrawSignParams();
  // List rows hold inventory indexes, which have just shifted, so they are built again.
  if (GUITalentsScreen* list = ListScreen()) list->GenerateItems();
}

void TalentsSystem::RemoveAllTalents() {
  bool changed = false;
  // All bonuses are withdrawn before the inventory is cleared, as the formula needs the stones.
  // The cache is then recomputed once, not for each stone.
  for (int s = 0; s < kSignSlots; ++s) {
    const int i = StoneInSlot(s);
    if (i >= 0 && !inventory[static_cast<size_t>(i)].broken) {
      ApplyBonuses(i, s, true);
      changed = true;
    }
  }
  inventory.clear();
  sign_slots.fill(-1);
  for (int s = 0; s < kSignSlots; ++s) ShowSlotImage(s);
  curent_gift = selected_gift = 0;
  if (changed) Services().UpdateCache();
  Services().RedrawSignParams();
}

InvSlot* TalentsSystem::GetTalentDetails() { return GetTalentDetailsByID(curent_gift); }

// The pointer leads into the inventory vector, so it must not be kept across adding or removing a
// stone.
InvSlot* TalentsSystem::GetTalentDetailsByID(int _id) {
  return IsStone(_id) ? &inventory[static_cast<size_t>(_id)] : nullptr;
}

const InvSlot* TalentsSystem::GetTalentDetailsByID(int _id) const {
  return IsStone(_id) ? &inventory[static_cast<size_t>(_id)] : nullptr;
}

std::string TalentsSystem::SpriteName(const InvSlot& _stone) {
  static const char* kSuffix[kRarities] = {"_common", "_uncommon", "_rare", "_mythical", "_legendary", "_epic"};
  // Picture names count kinds from 1: a broken stone of kind 0 and rarity 3 gives
  // "01_talent_mythical_break".
  const int n = _stone.id + 1;
  std::string name = (n < 10 ? "0" : "") + std::to_string(n) + "_talent";
  if (_stone.rare >= 0 && _stone.rare < kRarities) name += kSuffix[_stone.rare];
  if (_stone.broken) name += "_break";
  return name;
}

engine::SpritePtr TalentsSystem::GetTalentSprite(int _id) const {
  const InvSlot* stone = GetTalentDetailsByID(_id);
  if (!stone) return nullptr;
  return engine().resources().load_sprite("Bundles/" + BundleManager::FolderOf("gifts") + SpriteName(*stone));
}

// The picture's name depends on the broken state, so upgrades and repairs call this. A stone in no
// slot has no picture on the sign.
void TalentsSystem::UpdateGiftSpriteInSign(int _inv_id) {
  if (!IsSet(_inv_id)) return;
  ShowSlotImage(inventory[static_cast<size_t>(_inv_id)].equip_slot);
}

std::string TalentsSystem::GeLocalizationParamText(const std::string& _key) const {
  return Frame().GetLocalText("par_" + _key);
}

// ----- the bonus formula -----

GiftParams TalentsSystem::GetParams(int _inv_id, int _slot_id) const {
  GiftParams params;
  const InvSlot* stone = GetTalentDetailsByID(_inv_id);
  if (!stone || !IsSlot(_slot_id)) return params;
  const SlotRow& slot = kSlotTable[static_cast<size_t>(_slot_id)];
  // Tables shorter than the database must hold (refused at start-up) give nothing.
  if (slot.type >= static_cast<int>(slots_list.size())) return params;
  const SlotInfo& type = slots_list[static_cast<size_t>(slot.type)];
  if (stone->rare < 0 || stone->rare >= static_cast<int>(type.rares.size()) || stone->id < 0 ||
      stone->id >= static_cast<int>(type.giftstones.size()))
    return params;
  // Kind and rarity pick rows by position; the rows' own id fields are not consulted. A
  // characteristic that is zero in either row gives no bonus.
  const RPGCharacteristicMask& r = type.rares[static_cast<size_t>(stone->rare)];
  const RPGCharacteristicMask& k = type.giftstones[static_cast<size_t>(stone->id)];
  const float p = static_cast<float>(stone->power);
  for (const BonusKey& b : kBonusKeys) {
    // With mask values 2 and 3, power 100 and multiplier 0.5, raw is 300. That makes hp 300 ×
    // 0.0001 = 0.03, and armor 0.03 + 0.5 = 0.53. The multiplier and the power do not touch the
    // offset.
    const float raw = slot.multiplier * ((r.*b.field * k.*b.field) * p);
    // Zero or negative products are left out, offset and all.
    if (raw > 0.0f) params.add(b.key, GiftParam(raw * b.scale + b.offset, b.element));
  }
  return params;
}

// Does not look at the broken flag and remembers nothing: the caller must pair each addition with
// one removal. A slot out of range gives an empty set, so the 0 from SignOfSlot never brings sign
// 0 a bonus.
void TalentsSystem::ApplyBonuses(int _inv_id, int _slot, bool _minus) {
  const int sign = SignOfSlot(_slot);
  for (const auto& [key, p] : GetParams(_inv_id, _slot)) Services().AddCharacteristic(key, _minus, p.val, sign);
}

// ----- setting and taking out -----

void TalentsSystem::ShowSlotImage(int _slot) {
  if (!IsSlot(_slot)) return;
  engine::Image* img = slots_images[static_cast<size_t>(_slot)].get();
  if (!img) return;
  const int i = StoneInSlot(_slot);
  // An emptied slot keeps its old sprite and is merely hidden; a filled one gets its new sprite
  // before it is shown.
  if (i >= 0) img->sprite = GetTalentSprite(i);
  img->object().set_active(i >= 0);
}

// Records the stone and updates the pictures only. It neither removes a stone already in the slot
// nor adds bonuses, so callers run ExtractCurentTalent before it and ApplyBonuses after it.
void TalentsSystem::EquipTalent(int _slot_id, int _talent_id) {
  if (!IsSlot(_slot_id) || !IsStone(_talent_id)) {
    platform::log_error("TalentsSystem.EquipTalent: no slot " + std::to_string(_slot_id) + " or no stone " +
                        std::to_string(_talent_id));
    return;
  }
  sign_slots[static_cast<size_t>(_slot_id)] = _talent_id;
  inventory[static_cast<size_t>(_talent_id)].equip_slot = _slot_id;
  ShowSlotImage(_slot_id);
  if (GUITalentsScreen* list = ListScreen()) list->EquipTalent(_talent_id);
}

// _broken serves directly as the minus flag, and the stone's own flag is neither read nor changed.
// Two calls with the same value would count the bonuses twice.
void TalentsSystem::ApplyBrokenToGiftstone(int _inv_id, bool _broken) {
  if (IsSet(_inv_id)) {
    ApplyBonuses(_inv_id, inventory[static_cast<size_t>(_inv_id)].equip_slot, _broken);
    // The fight reads the recomputed sets, never a stale one.
    Services().UpdateCache();
  }
  Services().RedrawSignParams();
}

bool TalentsSystem::InsertTalent(int _inv_id) {
  // A broken stone gives nothing; a set one would sit in two slots.
  if (!IsStone(_inv_id) || !IsSlot(curent_slot) || inventory[static_cast<size_t>(_inv_id)].broken || IsSet(_inv_id))
    return false;
  // The stone now in the slot leaves first, taking its bonuses with it and ending up broken. An
  // empty slot makes this call do nothing.
  ExtractCurentTalent();
  EquipTalent(curent_slot, _inv_id);
  ApplyBonuses(_inv_id, curent_slot, false);
  Services().UpdateCache();
  Services().RedrawSignParams();
  return true;
}

void TalentsSystem::InsertCurrentTalentFromDetailsScreen() {
  const int i = curent_gift;
  if (!IsStone(i) || !IsSlot(curent_slot) || inventory[static_cast<size_t>(i)].broken || IsSet(i)) return;
  // Comes after the checks, so a refused press does not move the onboarding on from 16.
  if (Services().FlowState() == 16) Services().SetFlowState(20);
  Services().HideSpecialAnimation(11);
  ExtractCurentTalent();
  EquipTalent(curent_slot, i);
  ApplyBonuses(i, curent_slot, false);
  Services().UpdateCache();
  Services().RedrawSignParams();
  if (GUITalentDetailScreen* details = DetailScreen()) details->HideInsertBtn();
}

void TalentsSystem::ExtractCurentTalent() {
  const int i = StoneInSlot(curent_slot);
  if (i < 0) return;
  InvSlot& stone = inventory[static_cast<size_t>(i)];
  // A broken stone has no bonuses in the record, so removing them again would take away what other
  // stones gave. The removal also has to come before the fields below are changed.
  if (!stone.broken) ApplyBonuses(i, curent_slot, true);
  // Taking a stone out breaks it.
  stone.broken = true;
  stone.strength = 0;
  stone.equip_slot = -1;
  sign_slots[static_cast<size_t>(curent_slot)] = -1;
  ShowSlotImage(curent_slot);
  if (GUITalentsScreen* list = ListScreen()) {
    list->ExtractTalent();
    list->RemoveBorderFromActiveTalent(i);
  }
  Services().UpdateCache();
  Services().RedrawSignParams();
}

// The prompt closes even when the selected stone turns out to be in no slot.
void TalentsSystem::ExtractTalent() {
  ExtractTalent(selected_gift);
  Frame().CloseWindow();
}

void TalentsSystem::ExtractTalent(int _id_in_inventory) {
  const int i = _id_in_inventory;
  if (!IsSet(i)) {
    platform::log_warning("TalentsSystem.ExtractTalent: stone " + std::to_string(i) + " is in no slot");
    return;
  }
  Frame().RunSFX(12, -1.0f);
  InvSlot& stone = inventory[static_cast<size_t>(i)];
  // Copied because equip_slot becomes -1 below, while the slot is still needed to clear its entry
  // and hide its picture.
  const int slot = stone.equip_slot;
  if (!stone.broken) ApplyBonuses(i, slot, true);
  stone.broken = true;
  stone.strength = 0;
  stone.equip_slot = -1;
  sign_slots[static_cast<size_t>(slot)] = -1;
  ShowSlotImage(slot);
  if (GUITalentsScreen* list = ListScreen()) {
    // The list is told of an emptied slot only when it is the one being edited; the row's border
    // is removed in either case.
    if (curent_slot == slot) list->ExtractTalent();
    list->RemoveBorderFromActiveTalent(i);
  }
  Services().RedrawSignParams();
  Services().UpdateCache();
}

// ----- paid actions -----

void TalentsSystem::RefreshScreens() {
  if (GUITalentDetailScreen* details = DetailScreen()) details->InitUI();
  GameSignals::Of().currencies_changed.invoke();
}

void TalentsSystem::UpgradeTalent() {
  const int i = curent_gift;
  if (!IsStone(i)) return;
  GiftstonesServices& services = Services();
  // At tutorial stage 18 both the upgrade and the dust repair do nothing, which leaves the essence
  // repair as the one paid action that works.
  if (services.TutorialStage() == 18) return;
  InvSlot& stone = inventory[static_cast<size_t>(i)];
  if (stone.broken) {
    Frame().OpenAlert(Frame().GetLocalText("alert_01"));
    return;
  }
  if (stone.lvl == stone.max_lvl) return;
  UserInfo& user = services.User();
  const RPG::MegaInt price = stone.GetUpgradePrice();
  if (user.dust < price) {
    Frame().OpenAlert(Frame().GetLocalText("alert_02"));
    return;
  }
  user.dust = user.dust - price;
  const bool set = IsSet(i);
  // Must come before UpLevel changes the power. If power 100 gave 0.03 and the step made it 110,
  // removing afterwards would take 0.033 and leave the sign 0.003 short.
  if (set) ApplyBonuses(i, stone.equip_slot, true);
  if (stone.UpLevel()) services.PlayEffect(0);
  // A stone that broke stays in its slot without its bonuses.
  if (set && !stone.broken) ApplyBonuses(i, stone.equip_slot, false);
  if (set) UpdateGiftSpriteInSign(i);
  RefreshScreens();
  services.UpdateCache();
  services.RedrawSignParams();
  services.AddAchiv(8, 1);
}

// Runs after the repair has made the stone whole. A stone in no slot gains no bonuses here, but
// the effect and the tutorial step still follow.
void TalentsSystem::Mended(int _inv_id) {
  ApplyBrokenToGiftstone(_inv_id, false);
  Services().PlayEffect(1);
  Services().GetTutorial(18, true);
}

void TalentsSystem::RepairTalent() {
  const int i = curent_gift;
  if (!IsStone(i)) return;
  GiftstonesServices& services = Services();
  if (services.TutorialStage() == 18) return;
  InvSlot& stone = inventory[static_cast<size_t>(i)];
  // A stone at full strength leaves before any dust is taken.
  if (stone.strength == stone.max_strength) return;
  UserInfo& user = services.User();
  const RPG::MegaInt price = stone.GetRepairPrice();
  if (user.dust < price) {
    Frame().OpenAlert(Frame().GetLocalText("alert_02"));
    return;
  }
  user.dust = user.dust - price;
  // True only for the step that turns a broken stone whole. Strengthening a stone that was whole
  // already must not reach Mended, or its bonuses would be added a second time.
  if (stone.Repair()) Mended(i);
  RefreshScreens();
  UpdateGiftSpriteInSign(i);
}

// With a price of 50 at tutorial stage 18, a player holding 20 essence pays 20 and one holding 80
// pays 50. At any other stage the price stays 50.
int TalentsSystem::EssenceRepairPrice(int _inv_id) const {
  const InvSlot* stone = GetTalentDetailsByID(_inv_id);
  if (!stone) return 0;
  GiftstonesServices& services = Services();
  const int price = stone->GetRepairPrice2();
  // The tutorial's repair stage gives its essence only once it closes: while
  // it waits, the repair takes what a new player has, so it can be done.
  if (services.TutorialStage() == 18) return std::clamp(services.User().essence, 0, price);
  return price;
}

void TalentsSystem::RepairTalent2() {
  const int i = curent_gift;
  if (!IsStone(i)) return;
  GiftstonesServices& services = Services();
  InvSlot& stone = inventory[static_cast<size_t>(i)];
  if (stone.strength == stone.max_strength) return;
  UserInfo& user = services.User();
  // The price is already lowered to the player's essence at the tutorial stage, so with essence at
  // 0 or more the alert below cannot block the repair there.
  const int price = EssenceRepairPrice(i);
  if (user.essence < price) {
    Frame().OpenAlert(Frame().GetLocalText("alert_03"));
    return;
  }
  user.essence -= price;
  if (stone.Repair2()) Mended(i);
  RefreshScreens();
  UpdateGiftSpriteInSign(i);
}

// ----- game flow -----

void TalentsSystem::LoadSlots(const std::vector<SlotInfo>& _slots_list) {
  // Appends, so several calls build one list. The position in it is the slot type used by
  // kSlotTable, which makes the order of loading matter; loading the same types twice would
  // lengthen the list, not replace it.
  slots_list.insert(slots_list.end(), _slots_list.begin(), _slots_list.end());
}

void TalentsSystem::Init() {
  // The formula reads these tables by position, so they are checked before the pictures are shown.
  CheckSlotTables(slots_list);
  for (int s = 0; s < kSignSlots; ++s) ShowSlotImage(s);
}

void TalentsSystem::StartNewGame() {
  // Has to follow the reset of the sign record: on a record that still held these bonuses they
  // would count twice. Stones and slots stay as they are, and broken stones are passed over.
  for (int s = 0; s < kSignSlots; ++s) {
    const int i = StoneInSlot(s);
    if (i >= 0 && !inventory[static_cast<size_t>(i)].broken) ApplyBonuses(i, s, false);
  }
}

// Unlike RemoveAllTalents, this withdraws no bonuses and redraws no sign parameters; the sign
// record is left as it is.
void TalentsSystem::ResetToStart() {
  inventory.clear();
  sign_slots.fill(-1);
  curent_slot = curent_gift = selected_gift = 0;
  for (int s = 0; s < kSignSlots; ++s) ShowSlotImage(s);
}
