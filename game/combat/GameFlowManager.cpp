/*
 * Moves the onboarding through numbered states and works out what hangs on them: unlocked objects,
 * level targets, giftstone steps at kills, drop chances and the dust for time away. SetState runs
 * the side effects of a new state; Load and ResetToStart write the field directly, so nothing of
 * that kind happens for them. Dust goes from start_time through DustAway and WaitDustFor into one
 * open offer, which a delayed routine shows and GetPassiveWisps pays out through Pay. Save moves
 * start_time to now, so an absence has to be counted before the next save.
 */
#include "game/combat/GameFlowManager.h"

#include <cmath>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "game/ui/VFXManager.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

UserInfo* User() {
  GameManager* gm = GameManager::Instance();
  return gm ? &gm->user : nullptr;
}

// Level 1 stands in when there is no battle manager, so the dust formulas and level targets still
// have a valid level.
int Level() {
  UserInfo* user = User();
  return user ? user->cur_test_lvl : 1;
}

// "{0}" of a localized format replaced by its one argument.
std::string FormatOne(std::string format, const std::string& arg) {
  // Only the first placeholder is replaced. A format without one comes back unchanged, and an
  // empty format gives the bare argument, so the number is still shown.
  const size_t at = format.find("{0}");
  if (at == std::string::npos) return format.empty() ? arg : format;
  return format.replace(at, 3, arg);
}

}  // namespace

// Load reads obj_count without touching the objects; this is where a loaded count takes effect on
// them.
void GameFlowManager::Init() {
  drop_chance = std::make_unique<DropChanceLogic>();
  UpdateObjs();
}

// Objects are only switched on here: lowering obj_count hides nothing. The loop is bounded by the
// list as well, so a count larger than objs is harmless.
void GameFlowManager::UpdateObjs() {
  for (int i = 0; i < obj_count && static_cast<size_t>(i) < objs.size(); ++i) {
    engine::Object* o = objs[static_cast<size_t>(i)].get();
    if (o && !o->active_self()) o->set_active(true);
  }
}

void GameFlowManager::SetObjsCount(int _count) {
  obj_count = _count;
  UpdateObjs();
}

// The target counts from the level at the moment of the call: at level 12 an _add of 3 gives 15,
// and StepAtKill does nothing before that level.
void GameFlowManager::UpdateNeedTestLvl(int _add) { need_test_lvl = Level() + _add; }

// The field is written before the switch because the calls below may look at the state: the
// concentration routine, for one, ends itself under state 5.
void GameFlowManager::SetState(int _state) {
  state = _state;
  GameManager* gm = GameManager::Instance();
  switch (_state) {
    case 1:
      SetObjsCount(1);
      break;
    case 2:
    case 4:
    case 9:
    case 11:
      UpdateNeedTestLvl(1);
      break;
    case 5:
      SetObjsCount(3);
      if (gm) gm->StartIncConcentration();
      break;
    case 7:
    case 8:
      if (gm) gm->StartRegens();
      break;
    case 10:
      SetObjsCount(5);
      break;
    case 12:
      SetObjsCount(6);
      if (ShopManager* shop = ShopManager::Instance()) shop->AddItemToShopToSpecialPos(17, 5);
      break;
    case 15:
      // State 15 is passed through at once: the sign is switched, then the nested call sets 16 and
      // its level target, so callers find 16 afterwards.
      CombatServices::Current().SwitchSign(2);
      SetState(16);
      break;
    case 16:
      UpdateNeedTestLvl(3);
      break;
    case 30:
      UpdateNeedTestLvl(15);
      break;
    default:
      break;
  }
}

GameFlowManager::KillStep GameFlowManager::StepAtKill() {
  KillStep step;
  GameManager* gm = GameManager::Instance();
  // A default step (rare -1, no ice) tells the kill that nothing was dropped.
  if (!gm || gm->user.cur_test_lvl < need_test_lvl || gm->cur_stage <= 0) return step;
  TutorialManager* tutorial = TutorialManager::Instance();
  VFXManager* vfx = Find<VFXManager>();
  if (state <= 4) {
    if (tutorial) tutorial->GetTutorial(8, true);
  } else if (state == 5) {
    SetState(6);
  } else if (state <= 9) {
    if (tutorial) tutorial->GetTutorial(12, true);
  } else if (state == 11) {
    // The result is filled in before SetState, since the branches are chosen by the state this
    // kill found, not by the one it leads to.
    step.rare = 0;
    step.ice = true;
    if (vfx) vfx->Drop(DROPVFX::CommonIceGiftstone, "");
    SetState(12);
  } else if (state >= 12 && state <= 15) {
    if (vfx) vfx->ChangeIconHackForGifstoneTutorial();
    if (tutorial) tutorial->GetTutorial(14, true);
  } else if (state >= 16 && state <= 39) {
    // A broken giftstone of a random kind, announced on the signs tab.
    step.rare = state <= 29 ? 4 : 0;
    if (NavigationManager* nav = Find<NavigationManager>())
      if (TabControl* tabs = nav->tab_control.get()) tabs->AddMarker(2, true);
    const int kind = engine::Engine::current().random().range_inclusive(0, 7);
    if (vfx) vfx->DropGiftstone(kind, step.rare, true, 1);
    // The first pass (16 to 29) gives rarity 4 and goes to 30, which puts the next target 15
    // levels higher; the second (30 to 39) gives rarity 0 and goes to 40, where kills no longer
    // match a branch and the urn takes over.
    SetState(state <= 29 ? 30 : 40);
  }
  return step;
}

// ----- dust earned while away -----

MegaInt GameFlowManager::WaitDustFor(double _seconds, int _lvl, const MegaInt& _enemy_hp) {
  // The rate per second for absences of 15 minutes or more, as a share of the enemy's hit points:
  // level 50 gives 0.002, so one hour pays 7.2 times the hit points and the 12-hour limit 86.4
  // times. Levels up to 25 share 0.00017.
  const float x = _lvl > 25 ? static_cast<float>(_lvl) * 0.00002f + 0.001f : 0.00017f;
  // Written as a negated comparison so that a NaN time also pays nothing.
  if (!(_seconds >= 120.0)) return MegaInt();
  if (_seconds < 15.0 * 60.0) {
    const float s = static_cast<float>(static_cast<int64_t>(_seconds));
    return _enemy_hp * (s * 0.01f);
  }
  if (_seconds < 12.0 * 60.0 * 60.0) {
    const float s = static_cast<float>(static_cast<int64_t>(_seconds));
    return _enemy_hp * (x * s);
  }
  return _enemy_hp * (x * 43200.0f);
}

// While an offer is open, start_time has already been moved on, so the stored amount must be used:
// DustAway would see only the time since the offer was made.
MegaInt GameFlowManager::GetWaitDust() { return wait_dust_offered ? wait_dust_offer : DustAway(); }

MegaInt GameFlowManager::DustAway() {
  // A clock set back gives a negative time: nothing. Far forward: the
  // amount stops growing at 12 hours (WaitDustFor).
  const double t = engine::Engine::current().local_now() - start_time;
  if (!(t >= 120.0)) return MegaInt();
  RPGSystem* rpg = RPGSystem::Instance();
  if (!rpg) return MegaInt();
  const int level = Level();
  return WaitDustFor(t, level, rpg->GetEnemyHP(level));
}

void GameFlowManager::OpenWaitWispDialog() {
  if (state <= 1) return;
  // With less than one dust the method leaves start_time alone, so a short absence is not lost and
  // goes on adding up.
  const MegaInt d = DustAway();
  // Nothing new: an offer on its way or on screen stays as it is.
  if (!(d >= MegaInt::One)) return;
  // Counted now, once: a save that does not happen (saving off) or a second
  // return must not count the same time again. An offer still to be taken
  // grows by it; one closed without taking is gone.
  const bool pending = wait_dust_offered && (is_running(offer_routine_) || FrameServices::Current().IsWindowOpen("GetWisps"));
  // With 40 still open and 10 newly earned the offer becomes 50; if the 40 was closed untaken, it
  // becomes 10.
  wait_dust_offer = pending ? wait_dust_offer + d : d;
  wait_dust_offered = true;
  start_time = engine::Engine::current().local_now();
  // One offer at a time (the start-up may ask twice).
  stop_routines("SmallDelayForShowPassiveWispDialog");
  offer_routine_ = start_routine("SmallDelayForShowPassiveWispDialog", SmallDelayForShowPassiveWispDialog());
}

engine::Routine GameFlowManager::SmallDelayForShowPassiveWispDialog() {
  // Real time, so a paused game does not hold the offer back. The amount is read after the wait,
  // just before the window opens.
  co_await CoroutineUtil::WaitForRealTime(1.5f);
  const std::string text = FormatOne(FrameServices::Current().GetLocalText("you_earn_dust"), GetWaitDust().ToString());
  if (GUIManager* gui = GUIManager::Instance()) gui->SetText("L_passive_wisp_count", text);
  // Over the stack: an end-of-run choice, urn dialog or upgrade window stays.
  FrameServices::Current().OpenWindow("GetWisps", false);
}

std::vector<MegaInt> GameFlowManager::SplitDust(const MegaInt& _dust, int _n) {
  std::vector<MegaInt> amounts;
  if (_n < 1) _n = 1;
  const MegaInt share = _dust * (1.0f / static_cast<float>(_n));
  // The rounded share can overpay (10 in 15 shares of 1): the shares stop
  // where the rest no longer covers one, and the last takes the rest.
  MegaInt rest = _dust;
  for (int i = 0; i < _n - 1; ++i) {
    // A share of zero would fill the list with empty amounts, so the loop ends at once and the
    // whole sum goes out as one entry.
    if (share <= 0 || !(rest >= share)) break;
    amounts.push_back(share);
    rest = rest - share;
  }
  // For 10 in 15 shares of 1 the loop stops after ten and nothing is left to add. A sum of zero
  // still gives one zero entry, so the list is not empty for any input.
  if (amounts.empty() || !(rest <= 0)) amounts.push_back(rest);
  return amounts;
}

void GameFlowManager::Pay(const MegaInt& _dust, bool _anim) {
  const int n = engine::Engine::current().random().range_exclusive(15, 26);
  std::vector<MegaInt> amounts = SplitDust(_dust, n > 25 ? 25 : n);
  // Either the wisps carry the amounts or the dust is added directly, not both; the split matters
  // only for the wisps.
  if (_anim) {
    if (WispManager* wisps = WispManager::Instance()) wisps->DropWhiteWisps(amounts);
  } else if (UserInfo* user = User()) {
    user->dust.operatorPlusAssing(_dust);
  }
}

void GameFlowManager::GetPassiveWisps(bool _buy, bool _anim, bool _double) {
  // Without a save there is no earlier session to measure from: the time away becomes zero, while
  // an offer already open keeps its amount.
  if (!SaveLoadSystem::SaveExists()) start_time = engine::Engine::current().local_now();
  MegaInt d = GetWaitDust();
  // A purchase pays the boost and leaves the open offer and start_time as they are, so buying does
  // not use up the dust for the time away.
  if (_buy) {
    if (RPGSystem* rpg = RPGSystem::Instance()) d = rpg->GetWispBoost();
  } else {
    // The time away is paid once: the offer is taken and the time starts again.
    wait_dust_offered = false;
    wait_dust_offer = MegaInt();
    start_time = engine::Engine::current().local_now();
  }
  if (_double) d = d * 2.0f;
  Pay(d, _anim);
}

// The amount arrives already doubled by DoublePassiveWisps. start_time needs no change, as
// OpenWaitWispDialog moved it when it made the offer.
void GameFlowManager::GetPassiveWisps(MegaInt _dust) {
  // The doubled offer, after its video: taken.
  wait_dust_offered = false;
  wait_dust_offer = MegaInt();
  Pay(_dust, true);
}

// ----- chances -----

float GameFlowManager::GetChanceRedWisp() {
  UserInfo* user = User();
  if (!user) return 0.25f;
  const float h = RPGSystem::GetMegaIntPercent(user->cur_hp, user->hp);
  // Below 40% of the hit points a red wisp is certain up to level 24 and has a chance of 0.45 from
  // level 25.
  if (h < 0.4f) return user->cur_test_lvl < 25 ? 1.0f : 0.45f;
  return 0.25f;
}

float GameFlowManager::GetChanceDropUrn() {
  UserInfo* user = User();
  const int level = user ? user->cur_test_lvl : 1;
  if (level <= 1) return 0.0f;
  UrnSystem* urns = UrnSystem::Instance();
  // In state 2 the urn is certain once the target level is reached and the first slot is free (no
  // list, an empty list or id -1), and rare while that slot is taken.
  if (state == 2) {
    if (level < need_test_lvl) return 0.0f;
    const bool first_empty = !urns || urns->urns.empty() || urns->urns[0].id == -1;
    return first_empty ? 1.0f : 0.03f;
  }
  if (state >= 16) {
    const int dropped = urns ? urns->m_UrnDropped : 0;
    if (dropped > 4) return 0.0001f;
    if (dropped > 3) return 0.015f;
    const int h = user ? user->m_HitCount : 0;
    if (h >= 200 && h < 400) return 0.7f;
    // Integer division makes steps of 200 hits: 150 hits give 0.05, 450 give 2 * 0.04 + 0.05 =
    // 0.13. The range from 200 to 399 is answered above with 0.7.
    return static_cast<float>(h / 200) * 0.04f + 0.05f;
  }
  return 0.0f;
}

DropFromUrn GameFlowManager::GetDropFromUrn(int _rare) {
  // Asking has an effect: state 40 holds one guaranteed giftstone, and the answer moves to 50.
  // GetChanceDropGifstoneFromUrn uses up the same one, so whichever is called first gets it.
  if (state == 40) {
    SetState(50);
    return DropFromUrn::Gifstone;
  }
  if (!drop_chance) drop_chance = std::make_unique<DropChanceLogic>();
  // The tables are filled on first use if an urn is opened before the start-up has reached their
  // Init.
  if (drop_chance->drop_lists.empty()) drop_chance->Init();
  return drop_chance->GetDropFromUrn(_rare);
}

float GameFlowManager::GetChanceDropGifstoneFromUrn() {
  if (state == 40) {
    SetState(50);
    return 1.0f;
  }
  return 0.0005f;
}

MegaInt GameFlowManager::GetDustByWaitTime(int _hours) {
  const int level = Level();
  // At level 50 the rate is 0.0023 per second, so two hours give 7200 * 0.0023 = 16.56 times the
  // enemy's hit points; there is no 12-hour limit here.
  const float y = level > 25 ? static_cast<float>(level) * 0.00001f + 0.0018f : 0.00047f;
  RPGSystem* rpg = RPGSystem::Instance();
  if (!rpg) return MegaInt();
  return rpg->GetEnemyHP(level) * (static_cast<float>(_hours * 60 * 60) * y);
}

// ----- save section -----

std::string GameFlowManager::DateText(double _local) { return platform::format_datetime(_local); }

std::string GameFlowManager::Save() {
  start_time = engine::Engine::current().local_now();
  std::string s = "\t<GameFlowManager>\n";
  s += "\t\t<obj_count>" + std::to_string(obj_count) + "</obj_count>\n";
  s += "\t\t<state>" + std::to_string(state) + "</state>\n";
  s += "\t\t<need_test_lvl>" + std::to_string(need_test_lvl) + "</need_test_lvl>\n";
  s += "\t\t<start_time>" + DateText(start_time) + "</start_time>\n";
  s += "\t</GameFlowManager>\n\n";
  return s;
}

void GameFlowManager::Load(const std::string& _text) {
  // Read whole first: a parse error leaves every field as it was.
  int32_t l_obj_count = obj_count;
  int32_t l_state = state;
  int32_t l_need = need_test_lvl;
  double l_start = start_time;
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = std::string(name); };
  // Clearing the name at each end tag keeps the line breaks between elements from being parsed as
  // values. An element that is absent leaves its field's present value.
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view text) {
    if (current == "obj_count")
      l_obj_count = platform::parse_int(text);
    else if (current == "state")
      l_state = platform::parse_int(text);
    else if (current == "need_test_lvl")
      l_need = platform::parse_int(text);
    else if (current == "start_time")
      l_start = platform::parse_datetime(text);
  };
  platform::walk_xml(_text, walker);
  // Counts and levels are never negative.
  obj_count = SaveBounds::AtLeast(l_obj_count, 0, 0, "GameFlowManager <obj_count>");
  state = SaveBounds::AtLeast(l_state, 0, 0, "GameFlowManager <state>");
  need_test_lvl = SaveBounds::AtLeast(l_need, 0, 0, "GameFlowManager <need_test_lvl>");
  start_time = l_start;
  SaveLoadSystem* save = SaveLoadSystem::Instance();
  // Saves with app_version 0 number the last states differently: 17, 18 and 19 become 30, 40 and
  // 50. This must follow the bounds check, which sets state.
  if (save && save->app_version == 0) {
    if (state == 17) state = 30;
    else if (state == 18) state = 40;
    else if (state == 19) state = 50;
  }
}

void GameFlowManager::ResetToStart() {
  obj_count = 0;
  state = 0;
  need_test_lvl = 0;
  // Zero would read as a very long absence, but OpenWaitWispDialog makes no offer at states 0 and
  // 1.
  start_time = 0.0;
  wait_dust_offer = MegaInt();
  wait_dust_offered = false;
}

int OnboardingState() {
  GameFlowManager* flow = Find<GameFlowManager>();
  return flow ? flow->state : 0;
}
