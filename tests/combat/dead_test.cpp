// Death marks: the mark table, removal, the shards of a run, the end-of-run
// choice across a return to the app, and the save section.
#include <string>

#include "game/character/RPGSystem.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "tests/combat/combat_fixture.h"

namespace combat_test {
namespace {

class DeadTest : public CombatTest {
 protected:
  DeadTest() {
    gm = GameManager::Instance();
    dead = DeadController::Instance();
  }
  GameManager* gm;
  DeadController* dead;
};

TEST_F(DeadTest, EachMarkAndItsEffect) {
  const struct {
    float mnstr, user, dmg;
    const char* text;
    int picture;
    float fill, divider;
    bool divider_shown;
  } rows[] = {
      {0.9f, 1.0f, 1.0f, "<dead_card_01>10%", 0, 0.0f, 340.0f, false},
      {0.9f, 0.85f, 1.0f, "<dead_card_03>15%", 1, 0.15f, 289.0f, true},
      {0.8f, 0.85f, 1.0f, "<dead_card_01>10%", 0, 0.15f, 289.0f, true},
      {0.8f, 0.8f, 1.0f, "<dead_card_03>5%", 1, 0.2f, 272.0f, true},
      {0.8f, 0.8f, 1.025f, "<dead_card_04>2.5%", 2, 0.2f, 272.0f, true},
      {0.8f, 0.75f, 1.025f, "<dead_card_03>5%", 1, 0.25f, 255.0f, true},
      {0.8f, 0.75f, 1.05f, "<dead_card_04>2.5%", 2, 0.25f, 255.0f, true},
      {0.8f, 0.7f, 1.05f, "<dead_card_03>5%", 1, 0.3f, 238.0f, true},
      {0.8f, 0.7f, 1.075f, "<dead_card_04>2.5%", 2, 0.3f, 238.0f, true},
  };
  for (int k = 1; k <= 9; ++k) {
    dead->AddDeathMark();
    const auto& r = rows[k - 1];
    EXPECT_EQ(dead->count_death_marks, k);
    EXPECT_NEAR(dead->reduce_mnstr_hp, r.mnstr, 1e-6f) << k;
    EXPECT_NEAR(dead->reduce_user_hp, r.user, 1e-6f) << k;
    EXPECT_NEAR(dead->up_user_dmg, r.dmg, 1e-6f) << k;
    EXPECT_EQ(dead->card_text, r.text) << k;
    EXPECT_EQ(dead->card_picture, r.picture) << k;
    EXPECT_FLOAT_EQ(dead->GreyFill(), r.fill) << k;
    EXPECT_FLOAT_EQ(dead->DividerX(), r.divider) << k;
    EXPECT_EQ(dead->DividerShown(), r.divider_shown) << k;
    EXPECT_EQ(services.drops.size(), static_cast<size_t>(k)) << k;
  }
  // The tenth: the shard labels and the choice, no presentation; an eleventh adds nothing.
  dead->AddDeathMark();
  EXPECT_EQ(dead->count_death_marks, 10);
  EXPECT_EQ(services.drops.size(), 9u);
  EXPECT_EQ(services.windows, std::vector<std::string>{"EndChoose"});
  dead->AddDeathMark();
  EXPECT_EQ(dead->count_death_marks, 10);

  // Removing 25 undoes them all.
  for (int i = 0; i < 25; ++i) dead->DestroyDeathMark();
  EXPECT_EQ(dead->count_death_marks, 0);
  EXPECT_NEAR(dead->reduce_mnstr_hp, 1.0f, 1e-6f);
  EXPECT_NEAR(dead->reduce_user_hp, 1.0f, 1e-6f);
  EXPECT_NEAR(dead->up_user_dmg, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(dead->DividerX(), 340.0f);
  EXPECT_FALSE(dead->DividerShown());
  EXPECT_FLOAT_EQ(dead->GreyFill(), 0.0f);
}

TEST_F(DeadTest, RemovingOneMarkRestoresTheOneBefore) {
  for (int k = 0; k < 6; ++k) dead->AddDeathMark();
  dead->DestroyDeathMark();  // mark 6 out: the bar as after mark 4
  EXPECT_FLOAT_EQ(dead->GreyFill(), 0.2f);
  EXPECT_FLOAT_EQ(dead->DividerX(), 272.0f);
  EXPECT_NEAR(dead->reduce_user_hp, 0.8f, 1e-6f);
  dead->DestroyDeathMark();  // mark 5 out: damage back
  EXPECT_NEAR(dead->up_user_dmg, 1.0f, 1e-6f);
}

TEST_F(DeadTest, TheMarksBarReadsTheMarksAfterTheLastMarkAndEveryRemoval) {
  engine::Object* o = t->create_object("PB_death_marks");
  ProgressBarControl* bar = o->add_component<ProgressBarControl>();
  bar->label = t->create_object("text", o)->add_component<engine::Text>();
  GUIManager::Instance()->RegisterPB("PB_death_marks", bar);
  dead->Init();
  EXPECT_EQ(bar->label->text, "10/10");
  // Marks 1 to 9 leave the bar to their presentation; the tenth has none.
  for (int k = 0; k < 10; ++k) dead->AddDeathMark();
  EXPECT_EQ(bar->label->text, "0/10");
  EXPECT_FLOAT_EQ(bar->value, 0.0f);
  dead->DestroyDeathMark();
  EXPECT_EQ(bar->label->text, "1/10");
  // The rebirth's 25 removals: no mark left, the whole bar.
  for (int i = 0; i < 25; ++i) dead->DestroyDeathMark();
  EXPECT_EQ(bar->label->text, "10/10");
  EXPECT_FLOAT_EQ(bar->value, 1.0f);
}

TEST_F(DeadTest, ShardsOfTheRun) {
  const struct {
    int lvl, cache, shards;
  } by_level[] = {{29, 0, 1},  {30, 0, 2},   {35, 0, 3},   {40, 0, 4},    {41, 0, 4},  {50, 0, 5},  {60, 0, 8},
                  {100, 0, 20}, {101, 0, 20}, {150, 0, 43}, {200, 0, 76},  {29, 29, 0}, {30, 30, 2}, {50, 50, 3},
                  {100, 100, 6}, {45, 50, 3}};
  for (const auto& c : by_level) EXPECT_EQ(DeadController::ShardsByLevel(c.lvl, c.cache), c.shards) << c.lvl;
  const struct {
    int count, shards;
  } by_count[] = {{0, 0}, {29, 0}, {30, 2}, {100, 4}, {250, 10}};
  for (const auto& c : by_count) EXPECT_EQ(DeadController::ShardsByCharacteristic(c.count), c.shards) << c.count;
}

TEST_F(DeadTest, TheShardsOfOneEndOfRunAreGrantedOnce) {
  gm->user.cur_test_lvl = 50;
  RPGSystem::Instance()->chache_lvl_characteristic = 100;
  const int before = gm->soul.soul_shards;
  dead->AddShardsToNewGame();
  EXPECT_EQ(gm->soul.soul_shards, before + 5 + 4);
  EXPECT_TRUE(dead->isChooseStartFromBegining);
  EXPECT_EQ(dead->cache_lvl_end, 50);
  dead->AddShardsToNewGame();
  EXPECT_EQ(gm->soul.soul_shards, before + 9);
  // The rebirth clears the choice: the next run's end asks again.
  dead->StartNewGame();
  EXPECT_FALSE(dead->isChooseStartFromBegining);
}

TEST_F(DeadTest, TheChoiceSurvivesAReturnToTheApp) {
  gm->user.cur_test_lvl = 30;
  for (int k = 0; k < 10; ++k) dead->AddDeathMark();
  std::string saved = dead->Save();
  std::erase(saved, '\n');
  // Back in the app before choosing: the choice again.
  dead->ResetToStart();
  services.windows.clear();
  dead->Load(saved);
  dead->Init();
  EXPECT_EQ(services.windows, std::vector<std::string>{"EndChoose"});
  // After the shards were granted: straight to the soul upgrades.
  dead->AddShardsToNewGame();
  saved = dead->Save();
  std::erase(saved, '\n');
  dead->ResetToStart();
  services.windows.clear();
  dead->Load(saved);
  dead->Init();
  EXPECT_EQ(services.windows, std::vector<std::string>{"Shards"});
}

TEST_F(DeadTest, SaveSectionRoundTripsWithItsExactText) {
  for (int k = 0; k < 4; ++k) dead->AddDeathMark();
  dead->cache_lvl_end = 12;
  const std::string text = dead->Save();
  EXPECT_EQ(text,
            "\t<DeadController>\n\t\t<reduce_mnstr_hp>0.79999995</reduce_mnstr_hp>\n\t\t<reduce_user_hp>0.8</reduce_user_hp>\n"
            "\t\t<up_user_dmg>1</up_user_dmg>\n\t\t<count_death_marks>4</count_death_marks>\n"
            "\t\t<cache_lvl_end>12</cache_lvl_end>\n\t\t<isChooseStartFromBegining>False</isChooseStartFromBegining>\n"
            "\t</DeadController>\n\n");
  std::string flat = text;
  std::erase(flat, '\n');
  dead->ResetToStart();
  dead->Load(flat);
  EXPECT_EQ(dead->Save(), text);
  // Four marks from the save: the divider at 272, grey 0.2.
  dead->Init();
  EXPECT_FLOAT_EQ(dead->DividerX(), 272.0f);
  EXPECT_FLOAT_EQ(dead->GreyFill(), 0.2f);
  EXPECT_TRUE(dead->DividerShown());
  EXPECT_ANY_THROW(dead->Load("<DeadController><count_death_marks>x</count_death_marks></DeadController>"));
  EXPECT_EQ(dead->count_death_marks, 4);
}

}  // namespace
}  // namespace combat_test
