// The giftstone screens on the real "Game" scene: what the scene hands the
// screens, the list's layout, the detail screen's labels and marker, the
// titles, and a stone repaired, set, upgraded and taken out through the
// screens' buttons as a player touches them. With SPIRITWALK_GIFT_SHOTS set
// to a folder, a last test writes screenshots of every screen there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/backend.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/LanguageSystem.h"
#include "game/giftstones/GUITalentsScreen.h"
#include "game/giftstones/GiftstoneTitle.h"
#include "game/giftstones/TalentViews.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/VFXManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;

GameHarness::Options TestScene() {
  // The screens, not the tutorial that leads a new player to them.
  return GameHarness::Options::PastTutorial();
}

// The battle runs and no panel moves.
bool Ready(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return h.manager<GameManager>() && nav && h.manager<GUIManager>() && !nav->isAnimSomething();
}

void Settle(GameHarness& h, double seconds = 1.2) {
  h.run_for(seconds);
  ASSERT_TRUE(h.run_until([&] { return Ready(h); }, 300));
}

void StartGame(GameHarness& h) {
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_TRUE(h.run_until([&] { return Ready(h); }, 300));
  h.run_for(3.0);
}

engine::Object* In(GameHarness& h, const std::string& parent, const std::string& name) {
  engine::Object* p = h.find(parent);
  return p ? p->find_descendant(name) : nullptr;
}

// The sign panel: the game panel raised, the Sign tab.
void OpenSignPanel(GameHarness& h) {
  ASSERT_TRUE(h.touch("gp_toggle"));
  Settle(h);
  ASSERT_TRUE(h.touch("tab_2"));
  Settle(h, 1.5);
}

TEST(GiftstoneScreens, TheSceneHandsOverEveryPart) {
  GameHarness h(TestScene());
  StartGame(h);
  GUIManager* gui = h.manager<GUIManager>();
  ASSERT_GE(gui->prefabs.size(), 2u);
  EXPECT_TRUE(static_cast<bool>(gui->prefabs[1]));
  ASSERT_GE(gui->conteiners.size(), 3u);
  ASSERT_TRUE(gui->conteiners[1] && gui->conteiners[2]);
  EXPECT_NE(gui->conteiners[2]->object().get_component<ActiveTalentView>(), nullptr);
  ASSERT_FALSE(gui->scroll_views.empty());
  ASSERT_TRUE(gui->scroll_views[0]);
  EXPECT_EQ(gui->scroll_views[0]->parent_rect(), gui->conteiners[1].get());
  auto* scroll = gui->conteiners[1]->object().get_component<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->content.get(), gui->scroll_views[0].get());
  ASSERT_GE(gui->other_objs.size(), 13u);
  for (size_t k = 0; k < 13; ++k) EXPECT_TRUE(gui->other_objs[k]) << k;
  for (size_t k : {0u, 1u, 12u}) EXPECT_NE(gui->other_objs[k]->get_component<engine::Image>(), nullptr) << k;
  for (size_t k : {2u, 6u, 7u, 8u, 9u, 10u, 11u}) EXPECT_NE(gui->other_objs[k]->get_component<engine::Button>(), nullptr) << k;
  EXPECT_NE(gui->other_objs[4]->get_component<GiftParamRowTemplate>(), nullptr);
  for (const char* id : {"L_tl_det_talent_name", "L_tal_det_rarity", "L_tal_det_strength", "L_tal_det_level", "L_tl_det_dust",
                         "L_tl_det_essence", "L_gift_det_upgrade_cost", "L_gift_det_upgrade_cost_d", "L_gift_det_repair_cost",
                         "L_gift_det_repair_cost_d", "L_gift_det_repair_cost2", "L_gift_det_repair_cost2_d"})
    EXPECT_NE(gui->FindLabel(id), nullptr) << id;
  EXPECT_NE(gui->FindPB("PB_det_tal_exp"), nullptr);

  TalentsSystem* talents = TalentsSystem::Instance();
  for (size_t k = 0; k < 3; ++k) EXPECT_NE(talents->sign_indicators[k], nullptr) << k;
  for (size_t k = 0; k < 4; ++k) EXPECT_NE(talents->mini_icons[k], nullptr) << k;
  // Twelve sockets, each under its sign's view and its canvas group, each
  // with its stone picture hidden while the slot is empty.
  const char* kViews[3] = {"view_sign_attack", "view_sign_defend", "view_sign_magic"};
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    engine::Object* socket = In(h, kViews[TalentsSystem::SignOfSlot(s)], "sign_slot_" + std::to_string(s));
    ASSERT_NE(socket, nullptr);
    EXPECT_NE(socket->get_component<engine::Button>(), nullptr);
    EXPECT_NE(socket->parent()->get_component<engine::CanvasGroup>(), nullptr);
    ASSERT_TRUE(talents->slots_images[static_cast<size_t>(s)]);
    EXPECT_TRUE(talents->slots_images[static_cast<size_t>(s)]->object().is_child_of(socket));
    EXPECT_FALSE(talents->slots_images[static_cast<size_t>(s)]->object().active_self());
  }
  EXPECT_EQ(In(h, "SignPanel", "slots"), nullptr);
  // The prompt says what happens and has both answers.
  engine::Object* prompt = PopupManager::Instance()->popups.at("ExtractGiftstonePrompt").get();
  ASSERT_NE(prompt, nullptr);
  engine::Object* msg = prompt->find_descendant("msg");
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->get_component<engine::Text>()->text, LanguageSystem::Instance()->GetLocalText("extract_descr"));
  EXPECT_NE(prompt->find_descendant("confirm"), nullptr);
  EXPECT_NE(prompt->find_descendant("cancel"), nullptr);
  EXPECT_EQ(prompt->find_descendant("ok"), nullptr);
}

TEST(GiftstoneScreens, TheListStartsAtTheTopAndFollowsItsLength) {
  GameHarness h(TestScene());
  StartGame(h);
  TalentsSystem* talents = TalentsSystem::Instance();
  GUITalentsScreen& list = h.manager<GUIManager>()->talent_screen;
  for (int k = 0; k < 3; ++k) talents->AddTalent(k, 0, true, 1);
  talents->inventory[2].Repair2();
  talents->curent_slot = 5;
  list.GenerateItems();
  ASSERT_EQ(list.pool.size(), 3u);
  const float tops[3] = {20.0f, -250.0f, -520.0f};
  for (size_t n = 0; n < 3; ++n) {
    engine::RectTransform* r = list.pool[n]->rect.get();
    EXPECT_FLOAT_EQ(r->offset_max().y, tops[n]) << n;
    EXPECT_FLOAT_EQ(r->offset_min().y, tops[n] - 320.0f) << n;
    EXPECT_FLOAT_EQ(r->offset_min().x, -20.0f);
    EXPECT_FLOAT_EQ(r->offset_max().x, 5.0f);
  }
  engine::RectTransform* area = list.talent_conteiner.get();
  engine::RectTransform* column = list.scroll_view.get();
  EXPECT_FLOAT_EQ(area->offset_max().y, -200.0f);
  EXPECT_FLOAT_EQ(area->offset_min().y, 0.0f);
  // Three rows (790 tall) are shorter than the area: the column fills it and
  // its top, where the first row starts, is the area's top.
  const float h_area = area->size().y;
  ASSERT_GT(h_area, 790.0f);
  EXPECT_FLOAT_EQ(list.min_scrollview_height, h_area);
  EXPECT_FLOAT_EQ(column->size().y, h_area);
  EXPECT_FLOAT_EQ(column->anchored_position().y, -h_area / 2.0f);

  // A stone set from its row: the area makes room for the set stone's view
  // and the column is laid out again for the smaller area.
  engine::Object* insert = list.pool[2]->btn_insert.get();
  ASSERT_NE(insert, nullptr);
  EXPECT_TRUE(insert->active_self());
  EXPECT_FALSE(list.pool[0]->btn_insert->active_self());  // broken: no insert button
  list.pool[2]->Insert();
  EXPECT_EQ(talents->sign_slots[5], 2);
  EXPECT_FLOAT_EQ(area->offset_max().y, -563.0f);
  EXPECT_TRUE(list.active_talent->object().active_self());
  EXPECT_FLOAT_EQ(column->size().y, std::max(area->size().y, 790.0f));
  EXPECT_FLOAT_EQ(column->anchored_position().y, -column->size().y / 2.0f);
  EXPECT_FALSE(list.pool[2]->btn_insert->active_self());
  EXPECT_TRUE(list.pool[2]->btn_extract->active_self());
  EXPECT_TRUE(list.pool[2]->border->active_self());

  // Many stones: the column grows past the area, its top still at the area's top.
  for (int k = 0; k < 6; ++k) talents->AddTalent(k, 1, true, 1);
  list.GenerateItems();
  EXPECT_FLOAT_EQ(column->size().y, 270.0f * 9.0f - 20.0f);
  EXPECT_FLOAT_EQ(column->anchored_position().y, -column->size().y / 2.0f);
  // A slot out of range shows no set stone.
  talents->curent_slot = -1;
  list.GenerateItems();
  EXPECT_FALSE(list.active_talent->object().active_self());
  EXPECT_EQ(list.pool.size(), 9u);
}

TEST(GiftstoneScreens, TheDetailScreenShowsTheCurrentStone) {
  GameHarness h(TestScene());
  StartGame(h);
  GameFlowManager::Instance()->state = 12;
  TalentsSystem* talents = TalentsSystem::Instance();
  GameManager* gm = h.manager<GameManager>();
  GUITalentDetailScreen& det = h.manager<GUIManager>()->tal_det_screen;
  talents->AddTalent(5, 4, true, 1);
  talents->curent_gift = 0;
  talents->curent_slot = 8;
  gm->user.dust = talents->inventory[0].GetUpgradePrice();  // exactly the price
  gm->user.essence = 0;
  det.InitUI();
  EXPECT_EQ(h.label("L_tal_det_strength"), "0/50");
  EXPECT_EQ(h.label("L_tal_det_level"), "1");
  EXPECT_EQ(h.label("L_tal_det_rarity"), LanguageSystem::Instance()->GetLocalText("legendary"));
  EXPECT_EQ(h.label("L_gift_det_repair_cost2"), "1");  // below state 15, whatever the rarity
  EXPECT_EQ(h.label("L_gift_det_upgrade_cost"), talents->inventory[0].GetUpgradePrice().ToString());
  const GiftstoneTitleText title = GiftstoneTitle(4, 5);
  EXPECT_EQ(h.label("L_tl_det_talent_name"), title.text);
  EXPECT_EQ(h.manager<GUIManager>()->FindLabel("L_tl_det_talent_name")->color, title.color.color());
  EXPECT_FALSE(det.btn_insert->active_self());  // broken
  // Exactly one of each pair: dust equal to the price affords the upgrade.
  EXPECT_TRUE(det.btns[0]->active_self());
  EXPECT_FALSE(det.btns[1]->active_self());
  EXPECT_TRUE(det.btns[2]->active_self());  // the repair costs less than the upgrade
  EXPECT_FALSE(det.btns[3]->active_self());
  EXPECT_FALSE(det.btns[4]->active_self());
  EXPECT_TRUE(det.btns[5]->active_self());
  // The marker of slot 8: the magic sign's picture, centred, turned 72°.
  EXPECT_EQ(det.sign_indicator_img->sprite, talents->sign_indicators[2]);
  EXPECT_FLOAT_EQ(det.sign_indicator->pivot().y, 0.5f);
  EXPECT_NEAR(det.sign_indicator->transform().local_euler_angles().z, 72.0f, 1e-3f);
  talents->curent_slot = 1;
  det.InitUI();
  EXPECT_FLOAT_EQ(det.sign_indicator->pivot().y, 0.38f);
  EXPECT_NEAR(det.sign_indicator->transform().local_euler_angles().z, 120.0f, 1e-3f);
  EXPECT_EQ(det.sign_indicator_img->sprite, talents->sign_indicators[0]);
  // A whole stone set in another slot still has no insert button.
  talents->inventory[0].Repair2();
  talents->curent_slot = 3;
  talents->InsertCurrentTalentFromDetailsScreen();
  talents->curent_slot = 9;
  det.InitUI();
  EXPECT_FALSE(det.btn_insert->active_self());
  EXPECT_EQ(h.label("L_tal_det_strength"), "50/50");
}

TEST(GiftstoneScreens, TitlesFollowTheLanguagesWordOrder) {
  GameHarness h(TestScene());
  StartGame(h);
  LanguageSystem* lang = LanguageSystem::Instance();
  auto L = [&](const char* key) { return lang->GetLocalText(key); };
  EXPECT_EQ(GiftstoneTitle(1, 2).text, L("uncommon") + " " + L("gift_03") + " " + L("giftstone"));
  lang->SwitchLang(0);
  EXPECT_EQ(GiftstoneTitle(1, 2).text, L("uncommon") + " " + L("giftstone") + " " + L("gift_03"));
  const Rgba8 colours[6] = {{172, 172, 173, 255}, {177, 221, 139, 255}, {179, 225, 246, 255},
                            {35, 135, 219, 255},  {229, 143, 39, 255},  {175, 43, 231, 255}};
  for (int r = 0; r < 6; ++r) {
    const Rgba8 c = GiftstoneTitle(r, 0).color;
    EXPECT_EQ(c.r, colours[r].r);
    EXPECT_EQ(c.g, colours[r].g);
    EXPECT_EQ(c.b, colours[r].b);
  }
  EXPECT_EQ(GiftstoneTitle(9, 0).color.r, 172);
}

// A dropped stone, repaired, set, upgraded and taken out through what a
// player touches.
TEST(GiftstoneScreens, AStoneRepairedSetUpgradedAndTakenOutThroughTheButtons) {
  GameHarness h(TestScene());
  StartGame(h);
  GameManager* gm = h.manager<GameManager>();
  TalentsSystem* talents = TalentsSystem::Instance();
  GameFlowManager::Instance()->state = 20;
  gm->user.dust = RPG::MegaInt{500};
  gm->user.essence = 30;
  h.manager<VFXManager>()->DropGiftstone(4, 0, true, 1);
  h.run_for(2.0);  // the presentation refuses a close for 1.5 s
  ASSERT_TRUE(h.touch(In(h, "FullScreenEffect", "close")));
  Settle(h);
  ASSERT_EQ(talents->inventory.size(), 1u);

  OpenSignPanel(h);
  // The carousel shows the magic sign; its first slot is slot 7.
  ASSERT_TRUE(h.touch("sign_slot_7"));
  Settle(h, 1.5);
  GUITalentsScreen& list = h.manager<GUIManager>()->talent_screen;
  ASSERT_EQ(list.pool.size(), 1u);
  EXPECT_FALSE(list.pool[0]->btn_insert->active_self());
  ASSERT_TRUE(h.touch(list.pool[0]->object().find_descendant("more")));
  Settle(h, 1.5);
  EXPECT_EQ(h.label("L_tal_det_strength"), "0/50");

  // An upgrade of the broken stone is refused with its alert.
  ASSERT_TRUE(h.touch("TalentDetUpgrade"));
  h.step(3);
  EXPECT_EQ(PopupManager::Instance()->cur_popup_name(), "Alert");
  EXPECT_EQ(h.label("msg"), LanguageSystem::Instance()->GetLocalText("alert_01"));
  ASSERT_TRUE(h.touch(In(h, "Alert", "ok")));
  h.step(3);

  // The full repair (25 essence from state 15) mends it.
  ASSERT_TRUE(h.touch("TalentDetRepairFull"));
  h.step(3);
  EXPECT_FALSE(talents->inventory[0].broken);
  EXPECT_EQ(gm->user.essence, 5);
  EXPECT_EQ(h.label("L_tal_det_strength"), "50/50");
  EXPECT_EQ(h.label("L_tl_det_essence"), LanguageSystem::Instance()->GetLocalText("essence_up") + " 5");
  // Its essence twin shows now: too little for another.
  EXPECT_TRUE(h.shown("TalentDetRepairFullNo"));

  ASSERT_TRUE(h.touch("TalentDetInsert"));
  h.step(3);
  EXPECT_EQ(talents->sign_slots[7], 0);
  EXPECT_FALSE(h.shown("TalentDetInsert"));
  EXPECT_TRUE(talents->slots_images[7]->object().active_self());

  AchivementsManager* achievements = AchivementsManager::Instance();
  const RPG::MegaInt upgrades = achievements->achivements_list[static_cast<size_t>(AchivType::UP_GIFT)].cur_need;
  ASSERT_TRUE(h.touch("TalentDetUpgrade"));
  h.step(3);
  EXPECT_EQ(gm->user.dust.ToSaveString(), "425");
  // The upgrade counts towards its achievement.
  EXPECT_EQ(achievements->achivements_list[static_cast<size_t>(AchivType::UP_GIFT)].cur_need.ToSaveString(),
            (upgrades + RPG::MegaInt{1}).ToSaveString());
  EXPECT_LT(talents->inventory[0].strength, 50);
  EXPECT_GT(talents->inventory[0].power, 100);
  EXPECT_GT(h.bar("PB_det_tal_exp"), 0.0f);
  EXPECT_EQ(h.label("L_tal_det_strength"), std::to_string(talents->inventory[0].strength) + "/50");

  // Back in the list, the set stone's view offers the extraction.
  ASSERT_TRUE(h.touch(In(h, "TalentDetailsPanel", "back")));
  Settle(h, 1.5);
  ASSERT_TRUE(h.shown("TalentSetStone"));
  ASSERT_TRUE(h.touch(In(h, "TalentSetStone", "extract")));
  h.step(3);
  EXPECT_EQ(PopupManager::Instance()->cur_popup_name(), "ExtractGiftstonePrompt");
  ASSERT_TRUE(h.touch(In(h, "ExtractGiftstonePrompt", "cancel")));
  h.step(3);
  EXPECT_EQ(talents->sign_slots[7], 0);
  ASSERT_TRUE(h.touch(In(h, "TalentSetStone", "extract")));
  h.step(3);
  ASSERT_TRUE(h.touch(In(h, "ExtractGiftstonePrompt", "confirm")));
  h.step(3);
  EXPECT_FALSE(PopupManager::Instance()->isOpen());
  EXPECT_EQ(talents->sign_slots[7], -1);
  EXPECT_TRUE(talents->inventory[0].broken);
  EXPECT_FALSE(h.shown("TalentSetStone"));
  EXPECT_FALSE(talents->slots_images[7]->object().active_self());
  EXPECT_TRUE(list.pool[0]->btn_insert->active_self());  // the not-set look
}

void Shot(GameHarness& h, const std::string& dir, const char* name) {
  h.step();
  EXPECT_TRUE(testing_support::headless(h.engine()).write_screenshot(dir + "/" + name + ".png", true));
}

TEST(GiftstoneScreens, Screenshots) {
  const char* env = std::getenv("SPIRITWALK_GIFT_SHOTS");
  if (!env || !*env) GTEST_SKIP() << "set SPIRITWALK_GIFT_SHOTS to a folder to write them";
  const std::string dir = env;
  GameHarness h(TestScene());
  testing_support::headless(h.engine()).set_window_size(750, 1334);
  StartGame(h);
  GameFlowManager::Instance()->state = 20;
  GameManager* gm = h.manager<GameManager>();
  gm->user.dust = RPG::MegaInt{0, 0, 5};
  gm->user.essence = 30;
  TalentsSystem* t = TalentsSystem::Instance();
  t->AddTalent(0, 0, true, 1);
  t->AddTalent(1, 3, true, 1);
  t->AddTalent(6, 5, true, 1);
  t->inventory[1].Repair2();
  t->inventory[2].Repair2();
  t->curent_slot = 0;
  t->curent_gift = 1;
  t->InsertCurrentTalentFromDetailsScreen();
  t->curent_slot = 8;
  t->curent_gift = 2;
  t->InsertCurrentTalentFromDetailsScreen();

  OpenSignPanel(h);
  Shot(h, dir, "sign_panel_magic");
  ASSERT_TRUE(h.touch("next"));
  Settle(h);
  Shot(h, dir, "sign_panel_attack");
  ASSERT_TRUE(h.touch("sign_slot_0"));
  Settle(h, 1.5);
  Shot(h, dir, "list");
  GUITalentsScreen& list = h.manager<GUIManager>()->talent_screen;
  ASSERT_TRUE(h.touch(list.pool[0]->object().find_descendant("more")));
  Settle(h, 1.5);
  Shot(h, dir, "details_broken");
  ASSERT_TRUE(h.touch("TalentDetRepairFull"));
  h.step(3);
  Shot(h, dir, "details_whole");
  ASSERT_TRUE(h.touch(In(h, "TalentDetailsPanel", "back")));
  Settle(h, 1.5);
  ASSERT_TRUE(h.touch(In(h, "TalentSetStone", "more")));
  Settle(h, 1.5);
  Shot(h, dir, "details_set");
  ASSERT_TRUE(h.touch(In(h, "TalentDetailsPanel", "back")));
  Settle(h, 1.5);
  ASSERT_TRUE(h.touch(In(h, "TalentSetStone", "extract")));
  h.run_for(0.5);
  Shot(h, dir, "prompt");
  ASSERT_TRUE(h.touch(In(h, "ExtractGiftstonePrompt", "cancel")));
  h.run_for(0.5);
  ASSERT_TRUE(h.touch(In(h, "TalentListPanel", "back")));
  Settle(h, 1.5);
  ASSERT_TRUE(h.touch("prev"));
  Settle(h);
  ASSERT_TRUE(h.touch("sign_slot_8"));
  Settle(h, 1.5);
  ASSERT_TRUE(h.touch(In(h, "TalentSetStone", "more")));
  Settle(h, 1.5);
  Shot(h, dir, "details_slot8");

  // Every kind, each in another rarity, whole and broken, scrolled through.
  ASSERT_TRUE(h.touch(In(h, "TalentDetailsPanel", "back")));
  Settle(h, 1.5);
  for (int k = 0; k < 8; ++k) {
    t->AddTalent(k, k % 6, true, 1);
    if (k % 2) t->inventory.back().Repair2();
  }
  list.GenerateItems();
  h.step(2);
  for (int page = 0; page < 3; ++page) {
    Shot(h, dir, ("list_kinds_" + std::to_string(page)).c_str());
    ASSERT_TRUE(h.drag_on("TalentListArea", {0.0f, 700.0f}, 10));
    Settle(h, 1.0);
  }
}

}  // namespace
