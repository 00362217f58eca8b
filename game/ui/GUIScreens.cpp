/*
 * Formats player and manager values as text and bar fractions and pushes them to the interface,
 * one class per screen. The InitUI methods fill a whole screen by calling the narrower Update
 * methods, which can also be called alone after a single value changes. Since nothing is cached
 * and nothing here watches the player record, a changed value stays invisible until the matching
 * Update method runs. Most reads go through User(), while parts of the game screen read the record
 * of GameManager directly. The anim flag is handed on to GUIManager, and the fill methods pass
 * false.
 */
#include "game/ui/GUIScreens.h"

#include "game/cards/CardManager.h"
#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/NPCSystem.h"
#include "game/core/Managers.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "platform/text_format.h"

namespace {

using RPG::MegaInt;

// The manager must exist before a screen method is called, because the instance is dereferenced at
// once.
GUIManager& Gui() { return *GUIManager::Instance(); }
// The player record as the character sheet reaches it (the battle manager's).
UserInfo& User() { return CharacterContext::Current().User(); }
std::string Text(const char* key) { return FrameServices::Current().GetLocalText(key); }
std::string Int(int64_t v) { return platform::format_int(v); }
// Current value first, maximum second: 30 and 120 give "30/120". Percent takes its arguments in
// the same order, so a bar and its caption stay in step.
std::string Pair(const MegaInt& a, const MegaInt& b) { return a.ToString() + "/" + b.ToString(); }
float Percent(const MegaInt& cur, const MegaInt& max) { return RPGSystem::GetMegaIntPercent(cur, max); }
// Resistances are stored as fractions and shown as percentages with two decimals, so 0.125 becomes
// "12.50%".
std::string Resist(float v) { return platform::format_fixed(v * 100.0f, 2) + "%"; }

}  // namespace

// ----- game screen -----

std::string GUIGameScreen::StageText(int cur_stage, int cur_maxstage) {
  // Only equality counts as the boss stage: 3 of 10 gives "3/10", 10 of 10 gives "BOSS", and 11 of
  // 10 would give "11/10".
  if (cur_stage == cur_maxstage) return "BOSS";
  return Int(cur_stage) + "/" + Int(cur_maxstage);
}

// Bars are set without animation here, because the screen is being filled rather than reacting to
// a change. GameManager and RPGSystem are required, whereas a missing GameFlowManager only skips
// the concentration reset.
void GUIGameScreen::InitUI() {
  GameManager& gm = *GameManager::Instance();
  Gui().SetText("L_stage", StageText(gm.cur_stage, gm.cur_maxstage));
  UpdateSpiritLvlView();
  Gui().SetText("L_username", gm.user.username);
  GameFlowManager* flow = Find<GameFlowManager>();
  // The concentration bar is emptied only when the flow state is above 4; in lower states it keeps
  // what it shows.
  if (flow && flow->state > 4) Gui().SetProgress("PB_concentration", 0.0f, true);
  UpdateHPView(false);
  UpdateStaminaView(false);
  UpdateDustEssenceView();
  UpdateExpView(false);
  Gui().SetText("L_vigor_lvl", Int(gm.user.vigor));
  Gui().SetText("L_dexterity_lvl", Int(gm.user.dexterity));
  Gui().SetText("L_willpower_lvl", Int(gm.user.willpower));
  // One price is read once and written to all three labels, so the three characteristics show the
  // same cost.
  const std::string price = Require<RPGSystem>().GetCostCharacteristic().ToString();
  Gui().SetText("L_price_pr_1", price);
  Gui().SetText("L_price_pr_2", price);
  Gui().SetText("L_price_pr_3", price);
}

void GUIGameScreen::UpdateSpiritLvlView() { Gui().SetText("L_spirit_lvl", Int(User().spirit_lvl)); }

// The hp field is the maximum and cur_hp the present value; stamina follows the same naming.
void GUIGameScreen::UpdateHPView(bool anim) {
  const UserInfo& u = User();
  Gui().SetProgress("PB_hp", Percent(u.cur_hp, u.hp), Pair(u.cur_hp, u.hp), anim);
}

void GUIGameScreen::UpdateStaminaView(bool anim) {
  const UserInfo& u = User();
  Gui().SetProgress("PB_stamina", Percent(u.cur_stamina, u.stamina), Pair(u.cur_stamina, u.stamina), anim);
}

// Besides the two currency labels this refreshes the buy buttons, so call it after each change of
// dust or essence made elsewhere, once the new amount is in the record.
void GUIGameScreen::UpdateDustEssenceView() {
  GameManager& gm = *GameManager::Instance();
  if (BuyBtnController* b = gm.buy_btn_control.get()) b->UpdateBtns();
  Gui().SetText("L_essence", Int(gm.user.essence));
  Gui().SetText("L_dust", gm.user.dust.ToString());
}

// Shows the fraction alone, while the statistics panel also prints the two numbers on its bar.
void GUIGameScreen::UpdateExpView(bool anim) {
  Gui().SetProgress("PB_exp", Percent(User().spirit_xp, Require<RPGSystem>().GetXPSpiritLvlTable()), anim);
}

// The id is an index into npc_list. With five entries 0 to 4 are accepted; a negative or larger
// id, or a missing NPCSystem, leaves the previous name on screen.
void GUIGameScreen::ChangeEnemy(int id) {
  NPCSystem* npcs = NPCSystem::Instance();
  if (!npcs || id < 0 || id >= static_cast<int>(npcs->npc_list.size())) return;
  Gui().SetText("L_enemy_name", npcs->npc_list[static_cast<size_t>(id)].name);
}

// ----- statistics panel -----

void GUIInfoScreen::InitUI() {
  UpdateParams();
  UpdateStatistic();
}

void GUIInfoScreen::UpdateSpiritLvlView() {
  Gui().SetText("L_st_lvl", Text("lvl_upcase") + " " + Int(User().spirit_lvl));
}

void GUIInfoScreen::UpdateExpView(bool anim) {
  // The experience requirement serves both as the divisor of the bar and as the right-hand number
  // of its caption.
  const MegaInt& need = Require<RPGSystem>().GetXPSpiritLvlTable();
  Gui().SetProgress("PB_st_exp", Percent(User().spirit_xp, need), Pair(User().spirit_xp, need), anim);
}

void GUIInfoScreen::UpdateHPView(bool anim) {
  const UserInfo& u = User();
  Gui().SetProgress("PB_st_hp", Percent(u.cur_hp, u.hp), Pair(u.cur_hp, u.hp), anim);
}

void GUIInfoScreen::UpdateStaminaView(bool anim) {
  const UserInfo& u = User();
  Gui().SetProgress("PB_st_stamina", Percent(u.cur_stamina, u.stamina), Pair(u.cur_stamina, u.stamina), anim);
}

void GUIInfoScreen::UpdateDustEssenceView() {
  Gui().SetText("L_st_dust", Text("dust") + " " + User().dust.ToString());
  Gui().SetText("L_st_essence", Text("essence") + " " + Int(User().essence));
}

// Rewrites the whole parameter half of the panel, the bars included, without animation. Kill
// counts and other totals belong to UpdateStatistic, so a full refresh needs both, as InitUI does.
void GUIInfoScreen::UpdateParams() {
  GUIManager& g = Gui();
  const UserInfo& u = User();
  g.SetText("L_st_username", u.username);
  UpdateSpiritLvlView();
  UpdateExpView(false);
  // Regeneration is a share of the maximum, not of the current value: a maximum of 200 with a rate
  // of 0.05 shows 10 per second, however much health is left.
  g.SetText("L_st_regen_hp", Text("regeneration_hp") + " " + (u.hp * u.regen_hp).ToString() + Text("per_sec"));
  UpdateHPView(false);
  g.SetText("L_st_regen_stamina",
            Text("regeneration_stamina") + " " + (u.stamina * u.regen_stamina).ToString() + Text("per_sec"));
  UpdateStaminaView(false);
  g.SetText("L_st_vigor", Text("vigor") + ": " + Int(u.vigor));
  g.SetText("L_st_dexterity", Text("dexterity") + ": " + Int(u.dexterity));
  g.SetText("L_st_willpower", Text("willpower") + ": " + Int(u.willpower));
  UpdateDustEssenceView();
  g.SetText("L_st_phys_dmg", u.min_dmg.ToString() + " - " + u.max_dmg.ToString());
  // Elemental damage is the current sign's, not the player record's.
  RPGSignManager& sm = *RPGSignManager::Instance();
  // The current sign is used directly as the index, so cur_sign must name an existing entry before
  // this panel is filled.
  const RPGCharacteristics& sign = sm.characteristics[static_cast<size_t>(sm.cur_sign)];
  g.SetText("L_st_fire_dmg", sign.dmg_fire.ToString());
  g.SetText("L_st_ice_dmg", sign.dmg_ice.ToString());
  g.SetText("L_st_poison_dmg", sign.dmg_poison.ToString());
  g.SetText("L_st_lightning_dmg", sign.dmg_shock.ToString());
  g.SetText("L_st_crit_chanse", u.crit_chance.ToString());
  g.SetText("L_st_crit_power", u.crit_power.ToString());
  g.SetText("L_st_durability", u.durability.ToString());
  g.SetText("L_st_concentration", u.concentration.ToString());
  g.SetText("L_st_agility", u.agility.ToString());
  g.SetText("L_st_accuracy", u.accuracy.ToString());
  std::string combo = "x";
  combo += platform::format_general(u.combo);
  g.SetText("L_st_max_combo", combo);
  g.SetText("L_st_fury", u.fury.ToString());
  g.SetText("L_st_precision", u.precision.ToString());
  g.SetText("L_st_resist_fire", Resist(u.resist_fire));
  g.SetText("L_st_resist_ice", Resist(u.resist_ice));
  g.SetText("L_st_resist_poison", Resist(u.resist_poison));
  g.SetText("L_st_resist_shock", Resist(u.resist_shock));
  g.SetText("L_st_resist_phys", Resist(u.resist_phys));
  g.SetText("L_st_resist_stun", Resist(u.resist_stun));
}

// Copies running totals from the player record. The card and talent counts come from their own
// managers and fall back to 0 when a manager is absent.
void GUIInfoScreen::UpdateStatistic() {
  GUIManager& g = Gui();
  const UserInfo& u = User();
  CardManager* cards = Find<CardManager>();
  TalentsSystem* talents = TalentsSystem::Instance();
  g.SetText("L_st_deck_cards_count", Int(cards ? static_cast<int64_t>(cards->free_card_ids.size()) : 0));
  g.SetText("L_st_talents_count", Int(talents ? static_cast<int64_t>(talents->inventory.size()) : 0));
  g.SetText("L_st_kill_weak", u.kill_count_weak.ToString());
  g.SetText("L_st_kill_standart", u.kill_count_standart.ToString());
  g.SetText("L_st_kill_strong", u.kill_count_strong.ToString());
  g.SetText("L_st_kill_champion", u.kill_count_champion.ToString());
  g.SetText("L_st_kill_leader", u.kill_count_leader.ToString());
  g.SetText("L_st_kill_fire", u.kill_count_fire.ToString());
  g.SetText("L_st_kill_ice", u.kill_count_ice.ToString());
  g.SetText("L_st_kill_poison", u.kill_count_poison.ToString());
  g.SetText("L_st_kill_lightning", u.kill_count_lightning.ToString());
  g.SetText("L_st_kill_all", u.kill_count.ToString());
  g.SetText("L_st_all_dust", u.dust_all_time.ToString());
  g.SetText("L_st_taps_count", u.tap_count.ToString());
  g.SetText("L_st_crit_count", u.crit_tap_count.ToString());
  g.SetText("L_st_max_dmg", u.max_dmg_all_time.ToString());
}

// ----- currency lines of the full panels -----

void GUIMiracleScreen::UpdateDustEssenceView() {
  // The captions use the same text keys as the adventure panel, so editing those texts changes
  // both.
  Gui().SetText("L_smir_dust", Text("dust_up") + " " + User().dust.ToString());
  Gui().SetText("L_smir_essence", Text("essence_up") + " " + Int(User().essence));
}

void GUIAdventureScreen::InitUI() {
  // The adventure system is initialised first if it exists; the currency lines are written either
  // way.
  if (AdventureSystem* adv = Find<AdventureSystem>()) adv->Init();
  UpdateDustEssenceView();
}

void GUIAdventureScreen::UpdateDustEssenceView() {
  Gui().SetText("L_adv_dust", Text("dust_up") + " " + User().dust.ToString());
  Gui().SetText("L_adv_essence", Text("essence_up") + " " + Int(User().essence));
}

// Does more than the currency lines: it also redraws the card coverflow and the collected count.
// NavigationManager calls it through InitUI when the card panel opens and again when that panel
// starts to move.
void GUICardScreen::UpdateDustEssenceView() {
  Gui().SetText("L_lib_dust", Text("panel_dust") + " " + User().dust.ToString());
  Gui().SetText("L_lib_essence", Text("panel_essence") + " " + Int(User().essence));
  GameManager* gm = Find<GameManager>();
  // Either the GameManager or its coverflow may be absent; the labels are still written.
  if (CardCoverFlow* cf = gm ? gm->card_coverflow.get() : nullptr) cf->UpdateCoverflowCards();
  CardManager* cards = Find<CardManager>();
  // Without a CardManager the label reads "0/0".
  Gui().SetText("L_lib_all_cards", Int(cards ? cards->all_cards : 0) + "/" + Int(cards ? cards->max_card_in_deck : 0));
}

void GUISeedScreen::UpdateDustEssenceView() {
  // Shares its caption keys with the card panel.
  Gui().SetText("L_seed_dust", Text("panel_dust") + " " + User().dust.ToString());
  Gui().SetText("L_seed_essence", Text("panel_essence") + " " + Int(User().essence));
}
