// The AchivementsManager section owner's Load on arbitrary section text (see
// fuzz_sections.h), over the shipped achievements. What a read section holds
// is then played as the game plays it: a blow counted on every achievement, a
// level set, every reward claimed that is ready and every row's target read.
#include "game/core/SaveLoadSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

AchivementsManager& Achievements() {
  static AchivementsManager* achievements = [] {
    (void)fuzz::TheSections();
    SaveLoadSystem::Instance()->LoadDB();
    AchivementsManager* a = AchivementsManager::Instance();
    if (!a || a->achivements_list.empty()) fuzz::Finding("no achievements in the database");
    return a;
  }();
  return *achievements;
}

void Play() {
  AchivementsManager& a = Achievements();
  for (int id = 0; id < static_cast<int>(a.achivements_list.size()); ++id) {
    a.AddAchiv(id, 1);
    const AchivInfo& info = a.achivements_list[static_cast<size_t>(id)];
    if (info.cur_lvl < 0 || info.cur_lvl > 9 || info.cur_type < 0 || info.cur_type > 2)
      fuzz::Finding("a read achievement stands outside its tiers");
    (void)a.GetMaxNeed(id);
    (void)a.IsAchivementReached(id, 0, 1);
    if (a.IsRewardReady(id) && !a.GetPrice(id)) fuzz::Finding("a ready reward was not paid");
  }
  a.ChangeAchivVal(static_cast<int>(AchivType::LVL_COMPLETE), 1234567);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)Achievements();
  return fuzz::FuzzOwner("AchivementsManager", data, size, fuzz::Nothing, Play);
}
