/*
 * Fills the achievement rows from AchivementsManager and lays them out in a scrolling list. The
 * screen builds its rows on the first UpdateItems and afterwards refreshes them, using a row's
 * index in pool as its achievement id. AchivView::UpdateStatus does the main work: it copies the
 * achievement's tier and level into the row, then derives stars, target, bar, texts and state from
 * them. It also runs after a language switch and after a claimed reward. Positions depend on the
 * id alone, so they are set once.
 */
#include "game/rewards/GUIAchivementsScreen.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/character/RPGSystem.h"
#include "game/core/GameSignals.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/RewardsServices.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "platform/log.h"

namespace {

void ShowStars(std::vector<engine::Ref<engine::Object>>& stars, int shown) {
  for (size_t i = 0; i < stars.size(); ++i)
    if (engine::Object* star = stars[i].get()) star->set_active(static_cast<int>(i) < shown);
}

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that contains the placeholder is
  // not expanded again.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// ----- AchivView -----

void AchivView::awake() {
  GameSignals::Of().language_switched.add_listener(this, [this] {
    // A row that has not been filled yet still has id -1 and has nothing to translate.
    if (cur_id >= 0) UpdateStatus(cur_id);
  });
}

void AchivView::UpdateStatus(int _id) {
  AchivementsManager* achievements = Find<AchivementsManager>();
  if (!achievements || _id < 0 || _id >= static_cast<int>(achievements->achivements_list.size())) return;
  const AchivInfo& a = achievements->achivements_list[static_cast<size_t>(_id)];
  cur_id = _id;
  cur_type = a.cur_type;
  cur_lvl = a.cur_lvl;

  // Only the current tier shows its stars; a completed achievement all ten.
  const int shown = a.complete ? AchivementsManager::kLevels : cur_lvl;
  // The tiers not in play get 0, which hides all their stars: tier 1 at level 4 lights four silver
  // stars and no bronze or gold ones.
  ShowStars(bronze_stars, cur_type == 0 ? shown : 0);
  ShowStars(silver_stars, cur_type == 1 ? shown : 0);
  ShowStars(gold_stars, cur_type == 2 ? shown : 0);

  FrameServices& frame = FrameServices::Current();
  if (engine::Text* t = title.get()) t->set_text(frame.GetLocalText("achiv_name_" + std::to_string(_id)));
  if (engine::Text* t = price.get()) t->set_text("+" + std::to_string(achievements->GetReward(_id)));
  if (a.complete)
    if (engine::Object* panel = fullpanel.get()) panel->set_active(true);

  // Needs cur_id and cur_type from above, and must come before the bar, description and state,
  // which all use max_need.
  SetMaxNeed();
  if (ProgressBarControl* bar = pb.get()) {
    bar->SetValue(RPGSystem::GetMegaIntPercent(a.cur_need, max_need), false);
    bar->SetText(frame.GetLocalText("left") + ": " + (max_need - a.cur_need).ToString());
  }

  LanguageSystem* language = Find<LanguageSystem>();
  const std::string text =
      ReplaceAll(language ? language->GetAchivDescr(cur_id) : std::string(), "%val_0%", max_need.ToString());
  for (auto& ref : descr)
    if (engine::Text* t = ref.get()) t->set_text(text);

  // The old state is hidden before the new one is shown, so an unchanged state ends up visible.
  if (engine::Object* old = states[static_cast<size_t>(cur_state)].get()) old->set_active(false);
  cur_state = a.cur_need < max_need ? 0 : (a.complete ? 2 : 1);
  if (engine::Object* now = states[static_cast<size_t>(cur_state)].get()) now->set_active(true);
}

void AchivView::SetMaxNeed() {
  if (AchivementsManager* achievements = Find<AchivementsManager>())
    if (cur_type >= 0 && cur_type < AchivementsManager::kTiers) max_need = achievements->GetMaxNeed(cur_id);
}

void AchivView::SetPos() {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  const float id = static_cast<float>(cur_id);
  r->set_anchored_position_3d({0.0f, 30.0f - 350.0f * id, 0.0f});
  // The offsets win: rows 320 high, one every 270, overlapping by 50.
  r->set_offset_min({-20.0f, kRowBottom - kRowStep * id});
  r->set_offset_max({5.0f, kRowTop - kRowStep * id});
}

void AchivView::GetPrice() {
  AchivementsManager* achievements = Find<AchivementsManager>();
  // A refused claim leaves the row and the shop untouched; after a successful one the row is read
  // afresh, then the shop items are updated.
  if (!achievements || !achievements->GetPrice(cur_id)) return;
  UpdateStatus(cur_id);
  RewardsServices::Current().UpdateShopItems();
}

// ----- GUIAchivementsScreen -----

void GUIAchivementsScreen::InitUI() {
  GUIManager* gui = Find<GUIManager>();
  if (!gui) return;
  if (!gui->prefabs.empty()) prefab = gui->prefabs[0];
  if (!gui->conteiners.empty()) achive_conteiner = gui->conteiners[0];
}

void GUIAchivementsScreen::UpdateItems() {
  if (first) {
    // Cleared before building, so InitUI must have supplied the template and container by the
    // first call: later calls refresh existing rows and do not build.
    first = false;
    GenerateItems();
  } else {
    UpdateStatus();
  }
}

void GUIAchivementsScreen::GenerateItems() {
  AchivementsManager* achievements = Find<AchivementsManager>();
  engine::RectTransform* container = achive_conteiner.get();
  if (!achievements || !container || !prefab) {
    platform::log_warning("achievements: the list has no row template or container");
    return;
  }
  engine::Engine& e = engine::Engine::current();
  const int count = static_cast<int>(achievements->achivements_list.size());
  for (int id = 0; id < count; ++id) {
    engine::Object* row = e.instantiate(prefab, &container->object());
    if (!row) continue;
    row->transform().local_scale = {1.0f, 1.0f, 1.0f};
    AchivView* view = row->get_component<AchivView>();
    if (!view) {
      platform::log_warning("achievements: the row template has no AchivView");
      // The stray row is removed and the loop ends, since further rows would come from the same
      // template.
      e.destroy(row);
      return;
    }
    pool.emplace_back(view);
    // Must precede SetPos, which places the row by the cur_id set here.
    view->UpdateStatus(id);
    view->SetPos();
  }
  // Tall enough for every row, so the list scrolls to the last one.
  const float height = count > 0 ? AchivView::kRowStep * static_cast<float>(count - 1) - AchivView::kRowBottom : 0.0f;
  container->set_size_with_current_anchors(1, height);
}

void GUIAchivementsScreen::UpdateStatus() {
  for (size_t i = 0; i < pool.size(); ++i)
    if (AchivView* view = pool[i].get()) view->UpdateStatus(static_cast<int>(i));
}
