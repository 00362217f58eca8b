/*
 * Keeps a running counter, a tier and a level for each achievement and turns reached targets into
 * essence. AddAchiv and ChangeAchivVal feed the counter and pass it to CheckTarget, which raises
 * the notice; GetPrice later asks IsRewardReady, pays and moves to the next level. Ids given to
 * the methods are list positions, while LoadAchivements matches old and new records by their id
 * field. The save section holds progress without the records, so LoadAchivements has to fill the
 * list before Load runs.
 */
#include "game/rewards/AchivementsManager.h"

#include <algorithm>

#include "game/combat/GameFlowManager.h"
#include "game/core/Managers.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/rewards/RewardsServices.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Notices start with the onboarding state that opens the achievements.
constexpr int kNoticeMinState = 5;

// Null stands for "no such level": a missing list, a negative level or one past the end, such as
// level 10 of a ten-entry list. The pointer leads into the list itself and is good only while that
// list stays unchanged.
template <class T>
const T* LevelOf(const std::vector<T>* list, int lvl) {
  if (!list || lvl < 0 || lvl >= static_cast<int>(list->size())) return nullptr;
  return &(*list)[static_cast<size_t>(lvl)];
}

// A counter as the game builds it: every group 0..999.
RPG::MegaInt ParseCounter(std::string_view text, int id) {
  RPG::MegaInt n = RPG::MegaInt::Parse(text);
  for (int32_t i = 0; i < n.Length(); ++i)
    if (n.nums[static_cast<size_t>(i)] < 0 || n.nums[static_cast<size_t>(i)] > 999)
      throw platform::Error("AchivementsManager: achiv " + std::to_string(id) + ": cur_need is not a counter");
  return n;
}

}  // namespace

// Returns a pointer to the record's own list, not a copy, so it must not outlive the record.
const std::vector<RPG::MegaInt>* AchivInfo::Needs() const {
  switch (cur_type) {
    case 0: return &bronze_need;
    case 1: return &silver_need;
    case 2: return &gold_need;
    default: return nullptr;
  }
}

const std::vector<int32_t>* AchivInfo::Essences() const {
  switch (cur_type) {
    case 0: return &bronze_essence;
    case 1: return &silver_essence;
    case 2: return &gold_essence;
    default: return nullptr;
  }
}

RPG::MegaInt AchivementsManager::FromInt(int64_t _val) {
  RPG::MegaInt n;
  // Zero needs its own branch: the loop below would not run for it and would leave a number
  // without groups.
  if (_val <= 0) {
    n.MakeZero();
    return n;
  }
  // Counted on every blow: the groups go straight into the number.
  for (; _val > 0; _val /= 1000) n.nums[static_cast<size_t>(n.cur_step++)] = static_cast<int32_t>(_val % 1000);
  return n;
}

AchivInfo* AchivementsManager::At(int _id) {
  if (_id < 0 || _id >= static_cast<int>(achivements_list.size())) return nullptr;
  return &achivements_list[static_cast<size_t>(_id)];
}

const AchivInfo* AchivementsManager::At(int _id) const {
  if (_id < 0 || _id >= static_cast<int>(achivements_list.size())) return nullptr;
  return &achivements_list[static_cast<size_t>(_id)];
}

void AchivementsManager::LoadAchivements(const std::vector<AchivInfo>& _achivements_list) {
  // Works on a copy because the old list is still needed for the progress search. Progress of an
  // id that is absent from the new records is dropped with the old list.
  std::vector<AchivInfo> list = _achivements_list;
  for (AchivInfo& a : list) {
    const auto old = std::find_if(achivements_list.begin(), achivements_list.end(),
                                  [&](const AchivInfo& o) { return o.id == a.id; });
    if (old == achivements_list.end()) continue;
    a.cur_lvl = old->cur_lvl;
    a.cur_type = old->cur_type;
    a.cur_need = old->cur_need;
    a.complete = old->complete;
  }
  achivements_list = std::move(list);
}

void AchivementsManager::Init() {
  // Load restores glow_btn, so a saved glow shows up here only if Load has run before.
  if (!glow_btn) return;
  if (InGameNoticeManager* notices = Find<InGameNoticeManager>()) notices->ShowAchivGlow();
}

// Unknown ids, negative values and completed achievements are ignored without a message.
void AchivementsManager::AddAchiv(int _id, int _val) {
  AchivInfo* a = At(_id);
  if (!a || _val < 0 || a->complete) return;
  a->cur_need = a->cur_need + FromInt(_val);
  CheckTarget(_id, true);
}

void AchivementsManager::ChangeAchivVal(int _id, int _val) {
  AchivInfo* a = At(_id);
  if (!a || _val < 0 || a->complete) return;
  // Replaces the counter, so a smaller value than before lowers it.
  a->cur_need = FromInt(_val);
  CheckTarget(_id, false);
}

void AchivementsManager::CheckTarget(int _id, bool _remember_glow) {
  if (OnboardingState() < kNoticeMinState) return;
  // Both callers have already checked the id through At, so the list is indexed directly.
  const AchivInfo& a = achivements_list[static_cast<size_t>(_id)];
  const RPG::MegaInt* need = LevelOf(a.Needs(), a.cur_lvl);
  // Equality keeps the notice from repeating on each later count. With a target of 100, going from
  // 99 to 100 notifies and 101 stays silent; IsRewardReady compares with >= and still accepts the
  // higher counter.
  if (!need || !RPG::MegaInt::Equal(a.cur_need, *need)) return;
  if (_remember_glow) glow_btn = true;
  if (InGameNoticeManager* notices = Find<InGameNoticeManager>()) notices->RunNotification();
}

RPG::MegaInt AchivementsManager::GetMaxNeed(int _id) const {
  const AchivInfo* a = At(_id);
  const RPG::MegaInt* need = a ? LevelOf(a->Needs(), a->cur_lvl) : nullptr;
  return need ? *need : RPG::MegaInt{};
}

int32_t AchivementsManager::GetReward(int _id) const {
  const AchivInfo* a = At(_id);
  const int32_t* essence = a ? LevelOf(a->Essences(), a->cur_lvl) : nullptr;
  return essence ? *essence : 0;
}

bool AchivementsManager::IsAchivementReached(int _achivement, int _type, int _level) const {
  const AchivInfo* a = At(_achivement);
  if (!a) return false;
  // Compares the position on the ladder, not the counter. At tier 1, level 0, asking for tier 0,
  // level 9 gives true and for tier 1, level 3 gives false.
  return a->cur_type > _type || (a->cur_type == _type && a->cur_lvl >= _level);
}

bool AchivementsManager::IsRewardReady(int _id) const {
  const AchivInfo* a = At(_id);
  if (!a || a->complete) return false;
  const RPG::MegaInt* need = LevelOf(a->Needs(), a->cur_lvl);
  // The essence entry must exist as well, or a claim could move on a level that has no reward
  // listed.
  return need && LevelOf(a->Essences(), a->cur_lvl) && a->cur_need >= *need;
}

bool AchivementsManager::GetPrice(int _id) {
  // Essence is the paid currency: a claim pays only a target really reached.
  if (!IsRewardReady(_id)) {
    platform::log_warning("achievements: the reward of achievement " + std::to_string(_id) + " is not ready");
    return false;
  }
  AchivInfo& a = achivements_list[static_cast<size_t>(_id)];
  // Paid before the step, because GetReward reads the current level. If the payment is refused,
  // level and tier stay as they are and the claim can be repeated.
  if (!RewardsServices::Current().AddEssence(GetReward(_id))) return false;
  // Level 9 of bronze leads to level 0 of silver; level 9 of gold sets complete and leaves tier
  // and level in place. The counter is not reset, so the next target counts from the same total
  // and may be ready at once.
  if (a.cur_lvl < kLevels - 1) {
    ++a.cur_lvl;
  } else if (a.cur_type < kTiers - 1) {
    ++a.cur_type;
    a.cur_lvl = 0;
  } else {
    a.complete = true;
  }
  return true;
}

// ----- the save section -----

std::string AchivementsManager::Save() const {
  // One flag for the whole manager, repeated inside each element; with an empty list it is not
  // written.
  const std::string glow = platform::format_bool(glow_btn);
  std::string s = "\t<AchivementsManager>\n";
  for (size_t i = 0; i < achivements_list.size(); ++i) {
    const AchivInfo& a = achivements_list[i];
    // The id written is the list position, not the record's id field, and Load puts the progress
    // back by that position. The records therefore have to keep their order between saving and
    // loading.
    s += "\t\t<achiv id=\"" + std::to_string(i) + "\">\n";
    s += "\t\t\t<cur_lvl>" + std::to_string(a.cur_lvl) + "</cur_lvl>\n";
    s += "\t\t\t<cur_type>" + std::to_string(a.cur_type) + "</cur_type>\n";
    s += "\t\t\t<cur_need>" + a.cur_need.ToSaveString() + "</cur_need>\n";
    s += "\t\t\t<complete>" + platform::format_bool(a.complete) + "</complete>\n";
    s += "\t\t\t<glow_btn>" + glow + "</glow_btn>\n";
    s += "\t\t</achiv>\n";
  }
  s += "\t</AchivementsManager>\n\n";
  return s;
}

void AchivementsManager::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  struct Read {
    size_t index;
    int32_t cur_lvl, cur_type;
    RPG::MegaInt cur_need;
    bool complete;
  };
  // Read whole first: a bad element changes nothing.
  std::vector<Read> read;
  // Starts from the present flag, which stays if no element carries one. Where several do, the
  // last one read wins.
  bool glow = glow_btn;
  for (const pugi::xml_node& node : platform::select_nodes(doc, "AchivementsManager/achiv")) {
    const int id = platform::parse_int(platform::required_attribute(node, "id"));
    if (!At(id)) throw platform::Error("AchivementsManager: achiv id " + std::to_string(id) + " is not an achievement");
    Read r{static_cast<size_t>(id), platform::parse_int(platform::required_child_text(node, "cur_lvl")),
           platform::parse_int(platform::required_child_text(node, "cur_type")),
           ParseCounter(platform::required_child_text(node, "cur_need"), id),
           platform::parse_bool(platform::required_child_text(node, "complete"))};
    // Read at every blow: a level or tier outside the lists would fail there.
    if (r.cur_lvl < 0 || r.cur_lvl >= kLevels)
      throw platform::Error("AchivementsManager: achiv " + std::to_string(id) + ": cur_lvl is outside 0..9");
    if (r.cur_type < 0 || r.cur_type >= kTiers)
      throw platform::Error("AchivementsManager: achiv " + std::to_string(id) + ": cur_type is outside 0..2");
    if (std::optional<std::string> g = platform::child_text(node, "glow_btn")) glow = platform::parse_bool(*g);
    read.push_back(std::move(r));
  }
  // Achievements the section does not mention keep their present progress.
  for (const Read& r : read) {
    AchivInfo& a = achivements_list[r.index];
    a.cur_lvl = r.cur_lvl;
    a.cur_type = r.cur_type;
    a.cur_need = r.cur_need;
    a.complete = r.complete;
  }
  glow_btn = glow;
}

void AchivementsManager::ResetToStart() {
  for (AchivInfo& a : achivements_list) {
    a.cur_lvl = 0;
    a.cur_type = 0;
    a.cur_need = RPG::MegaInt{};
    a.complete = false;
  }
  glow_btn = false;
}
