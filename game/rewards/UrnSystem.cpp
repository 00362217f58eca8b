/*
 * Runs the life of an urn: a drop draw chooses the kind, the drop dialog turns it into dust or a
 * waiting urn, and opening a slot pays its contents. The array stays packed, with the first
 * cur_urn_count entries filled and the rest at id -1; adding, removing and loading hold to this,
 * and the slot checks depend on it. Timers are stored as end times on the local clock, so they run
 * on while the game is closed. Adding, removing, loading or buying a slot calls UpdateUrnContent,
 * which makes the registered views redraw.
 */
#include "game/rewards/UrnSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DropChanceLogic.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/rewards/AdsSystem.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/UIUrnView.h"
#include "game/rewards/WispManager.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

using RPG::MegaInt;

namespace {

double Now() { return engine::Engine::current().local_now(); }
platform::Random& Draws() { return engine::Engine::current().random(); }

// The row index is the urn id, which also serves as its rarity and its sprite index. sec_to_price
// equals the normal timer in seconds, so a full normal wait costs exactly skip_cost.
struct Kind {
  int32_t skip_cost;
  double timer;
  double video_timer;
  float sec_to_price;
  const char* name;
};
constexpr Kind kKinds[3] = {
    {25, 3.0 * 3600.0, 2.0 * 3600.0, 10800.0f, "bronze_urn"},
    {40, 5.0 * 3600.0, 3.5 * 3600.0, 18000.0f, "silver_urn"},
    {75, 8.0 * 3600.0, 6.0 * 3600.0, 28800.0f, "gold_urn"},
};

UserInfo* User() {
  GameManager* gm = GameManager::Instance();
  return gm ? &gm->user : nullptr;
}

// Zero when the user or the RPG system is absent, which makes any dust reward zero too.
MegaInt EnemyHP() {
  UserInfo* user = User();
  RPGSystem* rpg = RPGSystem::Instance();
  if (!user || !rpg) return MegaInt{0};
  return rpg->GetEnemyHP(user->cur_test_lvl);
}

}  // namespace

// ----- Urn -----

Urn::Urn() : start(Now()), end(start) {}

Urn::Urn(int _id, double _start, int _video) { ChangeUrn(_id, _start, _video); }

// An id outside the table is still stored, but skip_cost and end keep their former values.
void Urn::ChangeUrn(int _id, double _start, int _video) {
  id = _id;
  start = _start;
  if (!IsKind(_id)) return;
  skip_cost = SkipCost(_id);
  // The end counts from the clock now, not from _start; AddUrn passes the current time, so the two
  // agree there.
  end = Now() + TimerSeconds(_id, _video);
}

int32_t Urn::SkipCost(int _id) { return IsKind(_id) ? kKinds[_id].skip_cost : 0; }
double Urn::TimerSeconds(int _id, int _video) {
  if (!IsKind(_id)) return 0.0;
  // Only the value 1 selects the shorter video timer.
  return _video == 1 ? kKinds[_id].video_timer : kKinds[_id].timer;
}
float Urn::SecToPrice(int _id) { return IsKind(_id) ? kKinds[_id].sec_to_price : 1.0f; }
const char* Urn::NameKey(int _id) { return IsKind(_id) ? kKinds[_id].name : ""; }

// ----- clock -----

double UrnSystem::CappedEnd(const Urn& _urn, double _now) {
  if (!Urn::IsKind(_urn.id)) return _urn.end;
  // A gold urn whose stored end lies 20 hours ahead is treated as having 8 hours left. The normal
  // timer is the limit for video urns as well, since the urn does not record which timer it got.
  return std::min(_urn.end, _now + Urn::TimerSeconds(_urn.id, 0));
}

// Scales the full price by the share of the normal timer still left. A bronze urn with 7200 of
// 10800 seconds left costs 25 * 0.667, about 16.67, shown and charged as 17; with 100 seconds left
// it rounds to 0.
int UrnSystem::PremiumPrice(const Urn& _urn, double _now) {
  if (!Urn::IsKind(_urn.id)) return 0;
  const double left = CappedEnd(_urn, _now) - _now;
  if (left <= 0.0) return 0;
  const float price =
      static_cast<float>(_urn.skip_cost) * (static_cast<float>(left) / Urn::SecToPrice(_urn.id));
  // What the label shows ("F0"), read back as the number charged.
  const int shown = platform::parse_int(platform::format_fixed(price, 0));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return std::clamp(shown, 0, std::max(0, static_cast<int>(_urn.skip_cost)));
}

std::string UrnSystem::TimeLeftText(const Urn& _urn, double _now) {
  const double left = std::max(0.0, CappedEnd(_urn, _now) - _now);
  // Part seconds are dropped: 3725.9 seconds left reads "01:02:05".
  const long long s = static_cast<long long>(std::floor(left));
  const long long hours = s / 3600;  // days count as 24 hours each
  const int minutes = static_cast<int>((s / 60) % 60);
  const int seconds = static_cast<int>(s % 60);
  return (hours < 10 ? "0" : "") + std::to_string(hours) + ":" + platform::format_two_digits(minutes) + ":" +
         platform::format_two_digits(seconds);
}

// ----- slots -----

void UrnSystem::awake() {
  for (Urn& urn : urns) urn = Urn();
  cur_urn_count = 0;
  m_UrnDropped = 0;
}

int UrnSystem::OpenSlots() const {
  const UserInfo* user = User();
  // Two slots are assumed while there is no user. The clamp keeps the result usable as a bound on
  // the urn array.
  const int slots = user ? user->urn_slots : 2;
  return std::clamp(slots, 0, kSlots);
}

bool UrnSystem::HasFreeSlot() const { return cur_urn_count < OpenSlots(); }

// More than a query: a successful draw also counts the drop, sets cur_drop for the dialog and
// resets the user's hit count.
bool UrnSystem::isDroped() {
  GameFlowManager* flow = GameFlowManager::Instance();
  const float chance = flow ? flow->GetChanceDropUrn() : 0.0f;
  // The draw is made whatever the chance, so the sequence of draws is fixed.
  const float r = engine::Engine::current().random().value();
  // The test above zero stops a draw of exactly 0 from passing at zero chance. It also covers a
  // missing flow, whose chance is 0, so flow can be used freely below.
  if (!(chance > 0.0f && r <= chance)) return false;
  ++m_UrnDropped;
  if (!flow->drop_chance) flow->drop_chance = std::make_unique<DropChanceLogic>();
  if (flow->drop_chance->drop_lists.empty()) flow->drop_chance->Init();
  // The table's values start at 1 and urn ids at 0, so 1 becomes bronze and 3 gold.
  const int kind = static_cast<int>(flow->drop_chance->GetDropMonster()) - 1;
  // The monster table holds only the three urns; anything else stays bronze.
  cur_drop = Urn::IsKind(kind) ? kind : 0;
  if (UserInfo* user = User()) user->m_HitCount = 0;
  return true;
}

void UrnSystem::AddUrn(int _id, int _video) {
  if (!Urn::IsKind(_id)) {
    platform::log_warning("urns: no urn of kind " + std::to_string(_id));
    return;
  }
  if (!HasFreeSlot()) {
    // Never lost in silence: the player hears that the slots are full.
    FrameServices::Current().OpenAlert(FrameServices::Current().GetLocalText("alert_urn_slots"));
    return;
  }
  // The array is packed, so the count is also the index of the first empty slot.
  urns[static_cast<size_t>(cur_urn_count)].ChangeUrn(_id, Now(), _video);
  ++cur_urn_count;
  UpdateUrnContent();
}

void UrnSystem::RemoveUrn(int _slot_id) {
  if (_slot_id < 0 || _slot_id >= cur_urn_count) {
    platform::log_warning("urns: no filled slot " + std::to_string(_slot_id));
    return;
  }
  // The later urns move down one place and the emptied entry goes to the end of the filled part.
  // Removing slot 0 from bronze, silver, gold leaves silver, gold, empty, with a count of 2. Slot
  // numbers held from before the call may then point at another urn.
  Urn emptied = urns[static_cast<size_t>(_slot_id)];
  for (int i = _slot_id; i + 1 < cur_urn_count; ++i) urns[static_cast<size_t>(i)] = urns[static_cast<size_t>(i + 1)];
  emptied.id = -1;
  urns[static_cast<size_t>(cur_urn_count - 1)] = emptied;
  --cur_urn_count;
  UpdateUrnContent();
  Remove(_slot_id);
}

void UrnSystem::OpenUrn(int _slot_id) {
  if (_slot_id < 0 || _slot_id >= cur_urn_count) {
    platform::log_warning("urns: no urn in slot " + std::to_string(_slot_id));
    return;
  }
  // The reward must come first: after RemoveUrn this slot holds the next urn or none, and the kind
  // would be lost.
  GetReward(urns[static_cast<size_t>(_slot_id)].id);
  RemoveUrn(_slot_id);
}

void UrnSystem::PremiumOpen(int _slot_id) {
  if (_slot_id < 0 || _slot_id >= cur_urn_count) {
    platform::log_warning("urns: no urn to open in slot " + std::to_string(_slot_id));
    return;
  }
  UserInfo* user = User();
  if (!user) return;
  // An urn whose time is up has a price of 0, so this same path opens it without charge.
  const int price = PremiumPrice(urns[static_cast<size_t>(_slot_id)], Now());
  if (user->essence < price) {
    FrameServices::Current().OpenWindow("NotEnoughEssence");
    return;
  }
  user->essence -= price;
  OpenUrn(_slot_id);
  CombatServices::Current().UpdateDustEssenceViews();
}

void UrnSystem::OpenUrnSlot() {
  UserInfo* user = User();
  if (!user || user->urn_slots > 3) return;
  // The third slot costs 300 and the fourth 1500; with four open, the check above has already
  // returned.
  const int price = user->urn_slots == 3 ? 1500 : 300;
  if (user->essence < price) {
    FrameServices::Current().OpenWindow("NotEnoughEssence");
    return;
  }
  user->essence -= price;
  ++user->urn_slots;
  UpdateUrnContent();
  CombatServices::Current().UpdateDustEssenceViews();
}

// ----- contents -----

void UrnSystem::PayDust(float _factor) {
  UserInfo* user = User();
  if (!user) return;
  // Dust is paid as a multiple of the enemy HP at the user's current level, so rewards grow with
  // progress. The callers supply the multiple.
  const MegaInt amount = EnemyHP() * _factor;
  user->dust.operatorPlusAssing(amount);
  CombatServices& services = CombatServices::Current();
  services.UpdateDustEssenceViews();
  services.Drop(DROPVFX::Dust, "+" + amount.ToString());
}

void UrnSystem::GetReward(int _rare) {
  if (GameFlowManager* flow = GameFlowManager::Instance()) PayContent(flow->GetDropFromUrn(_rare), _rare);
}

void UrnSystem::PayContent(DropFromUrn _content, int _rare) {
  GameFlowManager* flow = GameFlowManager::Instance();
  if (!flow) return;
  CombatServices& services = CombatServices::Current();
  platform::Random& random = Draws();
  switch (_content) {
    case DropFromUrn::Gifstone: {
      // Truncation gives 0 to 7, and the min catches a draw that lands on 8.0 itself.
      const int kind = std::min(7, static_cast<int>(random.range(0.0f, 8.0f)));
      if (VFXManager* vfx = VFXManager::Instance()) vfx->DropGiftstone(kind, 0, true, 1);
      break;
    }
    case DropFromUrn::Shards: {
      // Bronze gives one shard without a draw, so it takes nothing from the random sequence.
      const int n = _rare == 2 ? random.range_exclusive(3, 6) : _rare == 1 ? random.range_exclusive(2, 4) : 1;
      if (GameManager* gm = GameManager::Instance()) gm->soul.soul_shards += n;
      services.Drop(DROPVFX::Shards, "+ " + std::to_string(n));
      break;
    }
    case DropFromUrn::Dust: {
      // h is in hours and is turned into seconds below. A rarity outside 0 to 2 leaves it at 0,
      // which pays no dust.
      float h = 0.0f;
      if (_rare == 2) h = random.range(8.0f, 10.0f);
      if (_rare == 1) h = random.range(5.0f, 7.5f);
      if (_rare == 0) h = random.range(2.5f, 4.5f);
      const UserInfo* user = User();
      const int level = user ? user->cur_test_lvl : 1;
      float k = 0.0008f;
      // The integer division makes k rise in steps of 25 levels: 0.002 for levels 31 to 54, 0.0025
      // from 55 and 0.003 from 80. At level 80, 9 hours pay 32400 * 0.003, or 97.2 times the enemy
      // HP.
      if (level > 30) k = static_cast<float>(static_cast<double>((level - 30) / 25) * 0.0005) + 0.002f;
      PayDust(((h * 60.0f) * 60.0f) * k);
      break;
    }
    case DropFromUrn::IreOfAncients: {
      if (GameManager* gm = GameManager::Instance()) {
        // A fury already running has its counter raised instead of being started again.
        if (gm->now_ancientfury) {
          gm->AddToAncientFuryCounter(800);
        } else {
          gm->StartAncientFury();
        }
      }
      services.Drop(DROPVFX::IreOfAncient, FrameServices::Current().GetLocalText("miracle_03"));
      break;
    }
    case DropFromUrn::SummonsLums: {
      WispManager* wisps = Find<WispManager>();
      // The second argument is false only when a WispManager is found and its nowWhiteWispsDroped
      // is set; without a manager it is true.
      flow->GetPassiveWisps(true, !(wisps && wisps->nowWhiteWispsDroped), false);
      services.Drop(DROPVFX::SummonsLums, FrameServices::Current().GetLocalText("miracle_04"));
      break;
    }
    default:
      break;
  }
}

// ----- the drop dialog -----

bool UrnSystem::DialogOnTop() const {
  // CloseWindow is given no window name, so the button handlers check here first that the drop
  // dialog is the one in front. A second press after the dialog has closed is logged and pays
  // nothing.
  if (RewardsServices::Current().TopWindow() == "DropUrnDialog") return true;
  platform::log_warning("urns: a drop dialog button pressed while the dialog is not in front");
  return false;
}

void UrnSystem::OpenNow() {
  if (!DialogOnTop()) return;
  FrameServices::Current().CloseWindow();
  // The draw is in minutes: 30 gives 1800 seconds * 0.0005, or 0.9 times the enemy HP.
  const float r = Draws().range(20.0f, 45.0f);
  PayDust((r * 60.0f) * 0.0005f);
}

void UrnSystem::AddToWait() {
  if (!DialogOnTop()) return;
  if (!HasFreeSlot()) {
    // The dialog hides this button then: the alert, and the dialog stays for
    // the choices that remain.
    AddUrn(cur_drop, 0);
    return;
  }
  FrameServices::Current().CloseWindow();
  AddUrn(cur_drop, 0);
  // The state only moves forward here; a flow already past 2 is left as it is.
  if (GameFlowManager* flow = GameFlowManager::Instance(); flow && flow->state <= 2) flow->SetState(3);
  RewardsServices::Current().GetTutorial(5, true);
}

void UrnSystem::SeeVideo() {
  if (!DialogOnTop()) return;
  FrameServices::Current().CloseWindow();
  // Nothing is paid at this point; the reward is given separately, by RewardForVideo.
  if (AdsSystem* ads = AdsSystem::Instance()) ads->ShowAds2FromDialog();
}

void UrnSystem::RewardForVideo() {
  if (!notEnoughSlots) {
    // Slots filled since the dialog (the lock's video) refuse with the alert.
    AddUrn(cur_drop, 1);
    return;
  }
  // With no slot for the urn, the video pays dust at twice OpenNow's rate and from a higher range:
  // 50 minutes give 3 times the enemy HP.
  const float r = Draws().range(35.0f, 75.0f);
  PayDust(((r * 60.0f) * 0.0005f) * 2.0f);
}

// ----- views -----

void UrnSystem::RegisterUrnView(UIUrnView* _view) {
  if (!_view) return;
  // Registering the same view again changes nothing, so each view is refreshed once per update.
  for (const engine::Ref<UIUrnView>& v : urn_views)
    if (v.get() == _view) return;
  urn_views.emplace_back(_view);
}

void UrnSystem::UpdateUrnContent() {
  std::erase_if(urn_views, [](const engine::Ref<UIUrnView>& v) { return !v; });
  // The loop walks a copy, because a view that registers during the refresh could otherwise
  // invalidate the iteration.
  const std::vector<engine::Ref<UIUrnView>> views = urn_views;
  for (const engine::Ref<UIUrnView>& v : views)
    if (UIUrnView* view = v.get()) view->UpdateContent();
}

// ----- save section -----

std::string UrnSystem::Save() const {
  std::string s = "\t<UrnSystem>\n\t\t<urns>\n";
  // Empty slots are written too, so an entry's position is its slot number. The element names must
  // match the paths Load reads.
  for (const Urn& urn : urns) {
    s += "\t\t\t<urn>\n";
    s += "\t\t\t\t<id>" + std::to_string(urn.id) + "</id>\n";
    s += "\t\t\t\t<start>" + platform::format_datetime(urn.start) + "</start>\n";
    s += "\t\t\t\t<end>" + platform::format_datetime(urn.end) + "</end>\n";
    s += "\t\t\t\t<skip_cost>" + std::to_string(urn.skip_cost) + "</skip_cost>\n";
    s += "\t\t\t</urn>\n";
  }
  s += "\t\t</urns>\n";
  s += "\t\t<cur_urn_count>" + std::to_string(cur_urn_count) + "</cur_urn_count>\n";
  s += "\t</UrnSystem>\n";
  return s;
}

void UrnSystem::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  const std::vector<pugi::xml_node> nodes = platform::select_nodes(doc, "UrnSystem/urns/urn");
  if (nodes.size() > static_cast<size_t>(kSlots)) throw platform::Error("UrnSystem: more than four urns");
  // Everything is read into a copy, and the members are replaced only after the last check. A
  // throw on bad text therefore leaves the current urns and count untouched. If fewer than four
  // urns are listed, the remaining places keep their present values and must still match the
  // count.
  std::array<Urn, kSlots> read = urns;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Urn& urn = read[i];
    urn.id = platform::parse_int(platform::required_child_text(nodes[i], "id"));
    urn.start = platform::parse_datetime(platform::required_child_text(nodes[i], "start"));
    urn.end = platform::parse_datetime(platform::required_child_text(nodes[i], "end"));
    urn.skip_cost = platform::parse_int(platform::required_child_text(nodes[i], "skip_cost"));
    if (urn.id < -1 || urn.id > 2) throw platform::Error("UrnSystem: urn id " + std::to_string(urn.id));
  }
  const pugi::xml_node count_node = platform::select_node(doc, "UrnSystem/cur_urn_count");
  if (!count_node) throw platform::Error("UrnSystem: missing cur_urn_count");
  const int count = platform::parse_int(platform::inner_text(count_node));
  if (count < 0 || count > kSlots) throw platform::Error("UrnSystem: cur_urn_count " + std::to_string(count));
  // The filled urns come first, the others are empty: anything else would
  // open or remove the wrong slot later.
  for (int i = 0; i < kSlots; ++i) {
    const bool filled = read[static_cast<size_t>(i)].id != -1;
    // With a count of 2, ids 0, 2, -1, -1 pass, while 0, -1, 2, -1 fail at slot 1.
    if (filled != (i < count)) throw platform::Error("UrnSystem: cur_urn_count does not match the urns");
  }
  // A clock set back never holds an urn for longer than its kind's timer, and
  // no price is kept above its kind's.
  const double now = Now();
  for (Urn& urn : read) {
    if (!Urn::IsKind(urn.id)) continue;
    urn.end = CappedEnd(urn, now);
    urn.skip_cost = std::clamp(urn.skip_cost, 0, Urn::SkipCost(urn.id));
  }
  urns = read;
  cur_urn_count = count;
  UpdateUrnContent();
}

void UrnSystem::ResetToStart() {
  // The list of registered views is kept, so the refresh at the end can redraw them for the new
  // game.
  for (Urn& urn : urns) urn = Urn();
  cur_urn_count = 0;
  cur_drop = 0;
  notEnoughSlots = false;
  UpdateUrnContent();
}
