// The rewards' share of the journey, played as a player plays: through the
// intro into the fight, blows struck until the first achievement's target is
// met, its reward claimed in the achievement list; then, with the keys a run
// of bosses would have brought, the last adventure chosen on its panel and
// fought through to its last boss, whose reward is shown before the location
// comes back. A new player: each tutorial stage that comes up on the way is
// read and closed through its overlay (GameHarness::tutorial_close,
// run_until_playing). Only touches, holds and drags on what is on screen; the
// managers are read to know when to stop, never called to act, but for the
// boss drops that stand in for a run of bosses.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "game/combat/DropChanceLogic.h"
#include "game/core/Managers.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "tests/rewards/rewards_fixture.h"

namespace rewards_test {
namespace {

constexpr engine::Vec2 kCardPoint{0.0f, 160.0f};

// What covers the fight after a kill, closed by its own buttons.
void CloseAsAPlayer(GameHarness& h) {
  for (int i = 0; i < 6; ++i) {
    VFXManager* vfx = h.manager<VFXManager>();
    engine::Object* effect = h.find("FullScreenEffect");
    if (vfx && vfx->now_full_effect && effect) {
      if (!h.touch(effect->find_descendant("close"))) h.step();
      continue;
    }
    PopupManager* popups = h.manager<PopupManager>();
    engine::Object* window = popups ? popups->cur_popup() : nullptr;
    if (window && window->find_descendant("close")) {
      if (!h.touch(window->find_descendant("close"))) h.step();
      continue;
    }
    break;
  }
}

bool TutorialUp(GameHarness& h) {
  TutorialManager* t = h.manager<TutorialManager>();
  return t && t->nowTutorial;
}

bool WaitAsAPlayer(GameHarness& h, int max_frames = 900) {
  for (int i = 0; i < max_frames; ++i) {
    // A tutorial stage is read and closed first: it pauses the fight.
    if (TutorialUp(h)) {
      if (!h.tutorial_close().closed) return false;
      continue;
    }
    if (EnemyReady(h)) return true;
    CloseAsAPlayer(h);
    h.step();
  }
  return EnemyReady(h);
}

// Strikes the enemy in play until it dies. The player is kept alive: the
// enemy's blows are not what this journey is about.
void StrikeDown(GameHarness& h) {
  ASSERT_TRUE(WaitAsAPlayer(h)) << "no enemy to strike";
  GameManager* gm = Battle(h);
  CardView* card = gm->cur_enemy_view.get();
  for (int taps = 0; gm->cur_enemy_view.get() == card && !card->dead; ++taps) {
    ASSERT_LT(taps, 3000) << "the enemy never died";
    if (TutorialUp(h)) {
      ASSERT_TRUE(h.tutorial_close().closed) << "a tutorial stage over the fight did not close";
      continue;
    }
    gm->user.cur_hp = gm->user.hp;
    h.tap(kCardPoint);
    h.step();
  }
}

TEST(RewardsJourney, AnAchievementClaimedAndAnAdventurePlayedToItsLastBoss) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until_playing([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_TRUE(WaitAsAPlayer(h, 2000));
  AchivementsManager* achievements = Find<AchivementsManager>();
  ASSERT_NE(achievements, nullptr);

  // Fifty blows: the first achievement's first target.
  while (achievements->achivements_list[0].cur_need < achievements->GetMaxNeed(0)) StrikeDown(h);
  ASSERT_TRUE(WaitAsAPlayer(h));
  const std::string essence = h.label("L_essence");
  ASSERT_TRUE(h.touch("AchivButton"));
  ASSERT_TRUE(h.run_until_playing([&] { return h.shown("claim"); }, 120)) << "the reward is not offered";
  const engine::Object* descr = h.find("AchivementsPanel")->find_descendant("descr");
  ASSERT_NE(descr, nullptr);
  EXPECT_EQ(descr->get_component<engine::Text>()->text, "Strike the enemy 50 times");
  ASSERT_TRUE(h.touch("claim"));
  EXPECT_EQ(h.label("L_essence"), std::to_string(std::stoi(essence) + 1));
  EXPECT_FALSE(h.shown("claim"));
  EXPECT_TRUE(h.shown("state_progress"));
  ASSERT_TRUE(h.touch(h.find("AchivementsPanel")->find_descendant("back")));
  NavigationManager* nav = h.manager<NavigationManager>();
  ASSERT_TRUE(h.run_until_playing([&] { return nav->nowGameScreen() && !nav->isAnimSomething(); }, 120));

  // The keys of ten scroll pieces, as bosses would have dropped them: nine
  // counted in, the tenth through a boss's own drop, whose first key opens
  // the adventure tab (a new player's bosses drop keys only far into the
  // onboarding).
  AdventureSystem* adventures = h.manager<AdventureSystem>();
  ASSERT_NE(adventures, nullptr);
  adventures->key_counts[AdventureSystem::kForgottenBound] = 9;
  Battle(h)->DropBoss(DropType::AncientScrollPieces);
  ASSERT_TRUE(h.run_until_playing([&] { return h.shown("FullScreenEffect"); }, 120)) << "the key's drop is not shown";
  ASSERT_TRUE(h.run_until_playing(
      [&] {
        CloseAsAPlayer(h);
        return !h.manager<VFXManager>()->now_full_effect;
      },
      300))
      << "the key's drop cannot be closed";
  ASSERT_TRUE(WaitAsAPlayer(h));
  ASSERT_EQ(adventures->key_counts[AdventureSystem::kForgottenBound], 10);
  const std::string location_stage = h.label("L_stage");

  // The adventure panel, scrolled to the last adventure, and its start.
  ASSERT_TRUE(h.touch("gp_toggle"));
  ASSERT_TRUE(h.run_until_playing([&] { return !nav->isAnimSomething() && h.shown("tab_3"); }, 120));
  ASSERT_TRUE(h.touch("tab_3"));
  ASSERT_TRUE(h.run_until_playing([&] { return !nav->isAnimSomething() && h.shown("adventure_4"); }, 200));
  EXPECT_EQ(h.label("L_adv_keys_4"), "x10");
  EXPECT_EQ(h.label("L_adv_price_4"), "10");
  engine::Object* start = h.find("adventure_4")->find_descendant("start");
  for (int i = 0; i < 4 && !h.reachable(*start); ++i) {
    ASSERT_TRUE(h.drag_on("adventure_view", {0.0f, 500.0f}));
    h.step(20);
  }
  ASSERT_TRUE(h.touch(start)) << "the last adventure's start is out of reach";
  ASSERT_TRUE(h.run_until_playing([&] { return !nav->isAnimSomething() && nav->nowGameScreen(); }, 200));
  EXPECT_FALSE(h.shown("LevelStrip"));
  EXPECT_EQ(h.label("adventure_name"), "Forgotten Bound");

  // Thirty stages, the boss last; its reward is shown, then the location.
  ASSERT_TRUE(WaitAsAPlayer(h));
  EXPECT_EQ(h.label("L_stage"), "1/30");
  bool boss_met = false;
  bool reward_shown = false;
  for (int kills = 0; kills < 35 && h.shown("adventure_name"); ++kills) {
    ASSERT_TRUE(WaitAsAPlayer(h));
    if (!h.shown("adventure_name")) break;
    const bool boss = h.label("L_stage") == "BOSS";
    boss_met = boss_met || boss;
    StrikeDown(h);
    if (boss) {
      reward_shown = h.run_until_playing([&] { return h.shown("FullScreenEffect"); }, 60);
      CloseAsAPlayer(h);
      ASSERT_TRUE(h.run_until_playing(
          [&] {
            CloseAsAPlayer(h);
            return !h.shown("adventure_name");
          },
          300));
    }
  }
  EXPECT_TRUE(boss_met);
  EXPECT_TRUE(reward_shown);
  EXPECT_FALSE(h.shown("adventure_name"));
  EXPECT_TRUE(h.shown("LevelStrip"));
  // Back on the location's stages (the reward may have struck on since).
  ASSERT_TRUE(WaitAsAPlayer(h));
  const std::string stage = h.label("L_stage");
  EXPECT_TRUE(stage.ends_with("/10") || stage == "BOSS") << stage << ", was " << location_stage;
}

}  // namespace
}  // namespace rewards_test
