/*
 * Checks labels, progress bars, name filtering and the signs carousel against the "Game" scene
 * that the shared fixture boots for each TEST_F. The tests change game state directly, ask the
 * interface to redraw, then read the text or fill amounts back from the controls. Animation is
 * measured in frames stepped through the harness, so the step counts are part of what is expected.
 * Only the name filter runs without a scene, because it is a plain function of its input.
 */
#include <gtest/gtest.h>

#include "game/character/SignCoverFlow.h"
#include "game/combat/GameManager.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GUIScreens.h"
#include "game/ui/SmallControls.h"
#include "game/ui/TabControl.h"
#include "game/character/RPGSignManager.h"
#include "platform/log.h"
#include "tests/ui/ui_fixture.h"

namespace {

using Screens = ui_testing::GameUi;

// The ids are looked up before Init(), so they must be registered by the booted scene itself. User
// fields are set before Init(), which copies them into the labels.
TEST_F(Screens, EveryIdIsRegisteredAndTheGameScreenFillsThem) {
  GUIManager* gui = GUIManager::Instance();
  for (const char* id : {"L_stage", "L_username", "L_spirit_lvl", "L_essence", "L_dust", "L_vigor_lvl", "L_dexterity_lvl",
                         "L_willpower_lvl", "L_price_pr_1", "L_price_pr_2", "L_price_pr_3", "L_enemy_name", "L_st_username",
                         "L_st_max_dmg", "L_smir_dust", "L_adv_essence", "L_lib_all_cards", "L_seed_dust", "L_signname",
                         "L_count_shards_01", "L_count_shards_02", "L_passive_wisp_count", "L_tal_det_rarity",
                         "L_gift_det_repair_cost2_d", "L_deck_timer", "L_cur_cards_count", "L_support_email",
                         "L_support_title", "L_support_descr"})
    EXPECT_NE(gui->FindLabel(id), nullptr) << id;
  for (const char* id : {"PB_hp", "PB_stamina", "PB_exp", "PB_concentration", "PB_enemy_hp", "PB_enemy_armor", "PB_armor",
                         "PB_SelfExplosionTimer", "PB_death_marks", "PB_st_hp", "PB_st_stamina", "PB_st_exp", "PB_det_tal_exp"})
    EXPECT_NE(gui->FindPB(id), nullptr) << id;

  GameManager* gm = GameManager::Instance();
  gm->user.username = "Mira";
  gm->user.vigor = 4;
  gui->Init();
  EXPECT_EQ(gui->GetText("L_username"), "Mira");
  EXPECT_EQ(gui->GetText("L_vigor_lvl"), "4");
  EXPECT_EQ(gui->GetText("L_price_pr_1"), gui->GetText("L_price_pr_3"));
  EXPECT_EQ(gui->GetText("L_stage"), "1/10");
  // Assigning the field alone does not redraw the label, so UpdateContent(0) follows. On the last
  // stage the text becomes "BOSS" instead of "10/10".
  gm->cur_stage = gm->cur_maxstage;
  gui->UpdateContent(0);
  EXPECT_EQ(gui->GetText("L_stage"), "BOSS");
  EXPECT_EQ(GUIGameScreen::StageText(3, 10), "3/10");
}

TEST_F(Screens, MissingIdsAreLoggedAndChangeNothing) {
  GUIManager* gui = GUIManager::Instance();
  const std::string before = gui->GetText("L_dust");
  platform::LogCapture log;
  gui->SetText("L_nothing", "x");
  gui->SetProgress("PB_nothing", 0.5f, "a", true);
  gui->SetProgress2("PB_nothing", 0.5f, false);
  EXPECT_TRUE(log.contains(platform::LogLevel::error, "Label \"L_nothing\" not exist"));
  // The count is two because SetProgress and SetProgress2 each report the missing bar once.
  EXPECT_EQ(log.count("Progress bar \"PB_nothing\" not exist"), 2);
  EXPECT_EQ(gui->GetText("L_dust"), before);
  gui->UpdateContent(8);
  gui->UpdateContent(-1);
  EXPECT_FALSE(log.contains(platform::LogLevel::error, "not exist\"") );
}

// foreground_1 jumps to the new value at once while foreground_2 trails behind it. SetValue moves
// the trail on game time, which an open popup stops; SetValue2 moves it on real time.
TEST_F(Screens, TrailingLayerFollowsOnGameOrRealTime) {
  ProgressBarControl* bar = GUIManager::Instance()->FindPB("PB_hp");
  bar->SetValue(0.8f, false);
  popups->OpenWindow("GetWisps");  // paused
  bar->SetValue(0.5f, true);
  EXPECT_FLOAT_EQ(bar->foreground_1->fillAmount(), 0.5f);
  h.step(15);
  EXPECT_FLOAT_EQ(bar->foreground_2->fillAmount(), 0.8f);  // game time stands still
  popups->CloseWindow();
  // Closing the window lets game time run again, so the trail that waited at 0.8 now reaches 0.5.
  h.step(10);
  EXPECT_NEAR(bar->foreground_2->fillAmount(), 0.5f, 1e-5f);

  popups->OpenWindow("GetWisps");
  // The trail starts at 0.5 and takes twenty steps to 0.2 although the popup is open. After ten it
  // has covered half of the 0.3 difference: 0.5 - 0.15 = 0.35.
  bar->SetValue2(0.2f, true);
  h.step(10);
  EXPECT_NEAR(bar->foreground_2->fillAmount(), 0.35f, 1e-5f);  // halfway after ten of twenty steps
  h.step(10);
  EXPECT_NEAR(bar->foreground_2->fillAmount(), 0.2f, 1e-5f);
  EXPECT_FALSE(bar->isAnim);
}

// The limit counts characters, not bytes: the Cyrillic case keeps 16 letters, which take 32 bytes
// in UTF-8. Control characters are dropped and the text around them is joined.
TEST(NameEditor, KeepsSixteenPrintableCharacters) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"Mira", "Mira"},
      {"Mi\tra\n\x01", "Mira"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
      {"ЁжикЁжикЁжикЁжикЁжик", "ЁжикЁжикЁжикЁжик"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UserNameController::CleanName(c.typed), c.kept) << c.typed;
}

TEST_F(Screens, ShieldFadeWithoutARendererDoesNothing) {
  engine::Object* o = h.engine().create_object("shield");
  auto* anim = o->add_component<UVTextureAnimator3>();
  h.step(20);
  // Initialisation still completes without a renderer, with zero counted items.
  EXPECT_TRUE(anim->isInizialised);
  EXPECT_EQ(anim->allCount, 0);
}

TEST_F(Screens, SignsCarouselRedrawsWhenItsPanelOpens) {
  SignCoverFlow* cf = h.engine().find_first_active<SignCoverFlow>();
  // The search sees active objects only, so a closed panel hides the carousel. The panel and its
  // tab are then opened, each given time to settle before the next step.
  if (!cf) {
    nav->GamePanelToggle();
    Settle();
    nav->tab_control->Activate(2);
    Settle();
  }
  cf = h.engine().find_first_active<SignCoverFlow>();
  ASSERT_NE(cf, nullptr);
  // Before onboarding state 15 the carousel starts on sign 2.
  EXPECT_EQ(cf->curent_value, 2);
  // A bonus added while the panel was closed shows when it opens again.
  // (The battle's start-up has given the signs their own bonuses: start from none.)
  RPGSignManager::Instance()->sign3_params = OrderedMap<std::string, GiftParam>();
  RPGSignManager::Instance()->sign3_params.set("hp", GiftParam(0.1f, 2));
  // Switching the object off and on stands in for closing and reopening the panel, which triggers
  // the redraw.
  cf->object().set_active(false);
  cf->object().set_active(true);
  // One bonus must give exactly one pooled row; the assertion also guards the pool[0] access
  // below.
  ASSERT_EQ(cf->pool.size(), 1u);
  EXPECT_FLOAT_EQ(cf->pool[0]->val->color.r, 3.0f / 255.0f);
}

}  // namespace
