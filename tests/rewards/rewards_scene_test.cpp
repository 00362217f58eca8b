// The rewards on the real scenes: what the scene builders set and bind, the
// achievement list with its claims and the notice, adventures from their keys
// to the last boss, a death and a restart inside one, the outdated game held
// at "NeedUpgrade", and the support form. With SPIRITWALK_REWARDS_SHOTS set
// to a folder, the screens are written there as PNGs on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/sprite_renderer.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/core/PauseControl.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/InGameNoticeManager.h"
#include "game/rewards/NetworkManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/input_helpers.h"

namespace rewards_test {
namespace {

using RPG::MegaInt;

// Writes the screen as the player sees it when shots are asked for.
void Shot(GameHarness& h, const std::string& name) {
  // With the variable unset or empty this returns before touching the engine, so a plain run gets
  // neither the resized window nor the extra half second. Checks that follow a shot must therefore
  // hold both right away and half a second later.
  const char* dir = std::getenv("SPIRITWALK_REWARDS_SHOTS");
  if (!dir || !*dir) return;
  auto& backend = testing_support::headless(h.engine());
  backend.set_window_size(750, 1334);
  // Past the fades of what just opened.
  h.run_for(0.5);
  // EXPECT and not ASSERT: a picture that can't be written fails the test but lets the rest of it
  // run.
  EXPECT_TRUE(backend.write_screenshot(std::string(dir) + "/" + name + ".png", true)) << name;
}

// Settings whose web service the client may talk to, for one test.
class ServiceSettings {
 public:
  // Copies the settings in force before installing the changed ones, and the destructor puts that
  // copy back. The tests declare this before the harness, so the settings are in place when the
  // harness is built and go back only after it is destroyed.
  ServiceSettings() : old_(platform::Settings::get()) {
    platform::Settings s = old_;
    s.server_address = "https://service.test/";
    // Sixteen characters, the length that the web-client tests show CanPost to accept where it
    // refuses fifteen. With a shorter key the client would post nothing and there would be no
    // request to answer.
    s.server_key = "0123456789abcdef";
    platform::Settings::install(s);
  }
  ~ServiceSettings() { platform::Settings::install(old_); }

 private:
  platform::Settings old_;
};

// Holds every request until the test answers it.
class HeldHttp final : public platform::HttpClient {
 public:
  // Installs itself as the platform's client. Declared after the harness in its test, it takes
  // over once the harness is built and is gone before the harness is. The destructor leaves no
  // client installed; it doesn't bring back an earlier one.
  HeldHttp() { platform::set_http(this); }
  ~HeldHttp() override { platform::set_http(nullptr); }

  // The callback is dropped, so an answer shows only through the response and the done flag of the
  // handle, which the caller shares with `held`.
  platform::HttpHandle request(platform::HttpRequestSpec spec, platform::HttpCallback) override {
    auto r = std::make_shared<platform::HttpRequest>();
    r->id = ++next_;
    r->spec = std::move(spec);
    held.push_back(r);
    return r;
  }
  // A cancelled request stays in `held` but counts as done with a failure, so pending() leaves it
  // out and answering by address passes over it.
  void cancel(const platform::HttpHandle& h) override { Answer(h, platform::ScriptedHttpClient::failure("cancelled")); }
  void poll() override {}
  size_t pending() const override {
    size_t n = 0;
    for (const auto& r : held) n += !r->done;
    return n;
  }
  // Answers the oldest request still waiting whose address ends with `script`.
  bool Answer(const std::string& script, platform::HttpResponse response) {
    // The list is in order of arrival, so the first match is the oldest. Requests already done are
    // skipped, which lets a later request to the same script be answered in its turn. With no
    // match the response goes unused and the false result fails the test's ASSERT_TRUE.
    for (auto& r : held)
      if (!r->done && r->spec.url.ends_with(script)) {
        r->response = std::move(response);
        r->done = true;
        return true;
      }
    return false;
  }

  // Grows with each request and is not shortened, so its size is the number of requests made so
  // far, answered or not. The outdated-game test waits for a size of 2 to know that the version
  // request has followed the start request.
  std::vector<std::shared_ptr<platform::HttpRequest>> held;

 private:
  // Matches the handle itself, not an address; a handle that isn't in the list changes nothing.
  void Answer(const platform::HttpHandle& h, platform::HttpResponse response) {
    for (auto& r : held)
      if (r == h) {
        r->response = std::move(response);
        r->done = true;
      }
  }
  uint64_t next_ = 0;
};

GameHarness::Options StraightToGame() {
  // The rewards' screens, not the tutorial that leads a new player to them.
  return GameHarness::Options::PastTutorial();
}

// Returns void, as gtest's ASSERT macros demand. A failure in here leaves only this helper, and
// the calling test goes on with its next statement.
void ReachGame(GameHarness& h) {
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_TRUE(WaitForEnemy(h)) << "no enemy";
}

// Searches the whole queue and not just one end of it, so a window lying under another still
// counts as open. Without a popup manager the answer is false.
bool WindowOpen(GameHarness& h, const std::string& name) {
  PopupManager* popups = h.manager<PopupManager>();
  return popups && std::find(popups->win_queue.begin(), popups->win_queue.end(), name) != popups->win_queue.end();
}

// ----- what the builders set -----

TEST(RewardScenes, TheBuildersSetEveryReferenceAndBindEveryButton) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  EXPECT_NE(Find<NetworkManager>(), nullptr) << "the boot scene's web client";
  AdventureSystem* adv = h.manager<AdventureSystem>();
  ASSERT_NE(adv, nullptr);
  EXPECT_EQ(adv->views.size(), 5u);
  for (size_t i = 0; i < adv->views.size(); ++i) {
    ASSERT_TRUE(adv->views[i]) << i;
    // The tests address an adventure by the same number in `views` and in StartAdventure, so a
    // view's id has to equal its place in the list.
    EXPECT_EQ(adv->views[i]->id, static_cast<int>(i));
    EXPECT_TRUE(adv->views[i]->count && adv->views[i]->price && adv->views[i]->rect);
    EXPECT_NE(adv->views[i]->object().find_descendant("start"), nullptr);
  }
  EXPECT_TRUE(adv->item_controller && adv->alpha_control && adv->level_switcher && adv->level_name && adv->background);
  // Three sprites serve five adventures: the tests below see sprite 2 for adventure 4, sprite 1
  // for adventure 1, and sprite 0 once an adventure is over.
  ASSERT_EQ(adv->back_sprites.size(), 3u);
  for (const auto& s : adv->back_sprites) EXPECT_TRUE(s);
  InGameNoticeManager* notices = h.manager<InGameNoticeManager>();
  ASSERT_NE(notices, nullptr);
  EXPECT_TRUE(notices->achiv_btn_glow && notices->position);
  GUIManager* gui = Find<GUIManager>();
  ASSERT_NE(gui, nullptr);
  EXPECT_TRUE(gui->achiv_screen.prefab);
  EXPECT_TRUE(gui->achiv_screen.achive_conteiner);
  PopupManager* popups = h.manager<PopupManager>();
  ASSERT_NE(popups, nullptr);
  for (const char* w : {"NeedUpgrade", "SuccessSendEmail", "FailureSendEmail"}) {
    // The name is looked up first because operator[] on a standard map adds an empty entry for a
    // missing key.
    ASSERT_TRUE(popups->popups.count(w)) << w;
    engine::Object* window = popups->popups[w].get();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->find_descendant("title"), nullptr) << w;
    EXPECT_NE(window->find_descendant("msg"), nullptr) << w;
  }
  // With neither `close` nor `ok` in the window, `update` is the button left to press, and
  // pressing it doesn't close the window either.
  EXPECT_EQ(popups->popups["NeedUpgrade"]->find_descendant("close"), nullptr) << "it cannot be closed";
  EXPECT_EQ(popups->popups["NeedUpgrade"]->find_descendant("ok"), nullptr);
  EXPECT_NE(popups->popups["NeedUpgrade"]->find_descendant("update"), nullptr);
  for (const char* label : {"L_support_email", "L_support_title", "L_support_descr"}) EXPECT_NE(gui->FindLabel(label), nullptr);
}

// ----- achievements -----

TEST(RewardScenes, TheAchievementListShowsItsRowsAndPaysAClaim) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  GameManager* gm = Battle(h);
  AchivementsManager* achievements = Find<AchivementsManager>();
  ASSERT_NE(achievements, nullptr);
  ASSERT_EQ(achievements->achivements_list.size(), 10u);
  h.manager<GameFlowManager>()->state = 5;
  // The taps' target reached: the glow, the banner and the green marker of tab 1.
  achievements->AddAchiv(0, 49);
  // 49 is one short of the first target, the 50 that the row's text names further down, so the
  // glow has to stay off. The single point added next makes exactly 50, which is enough.
  EXPECT_FALSE(h.shown("achiv_btn_glow"));
  achievements->AddAchiv(0, 1);
  EXPECT_TRUE(h.shown("achiv_btn_glow"));
  EXPECT_TRUE(achievements->glow_btn);
  NavigationManager* nav = h.manager<NavigationManager>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->tab_control);
  // The lookup gives a pointer, null when tab 1 has no marker entry, so it is tested before the
  // value behind it is read.
  ASSERT_NE(nav->tab_control->markers_state.find(1), nullptr);
  EXPECT_TRUE(*nav->tab_control->markers_state.find(1));
  // Ten frames give the banner time to slide in; it has arrived when its x is 0 within a
  // hundredth.
  h.step(10);
  engine::Object* banner = h.find("AchivNotice");
  ASSERT_NE(banner, nullptr);
  EXPECT_NEAR(engine::rect_of(*banner).anchored_position().x, 0.0f, 0.01f);
  Shot(h, "notice_banner");

  // The button puts the glow out and opens the list.
  ASSERT_TRUE(h.touch("AchivButton"));
  EXPECT_FALSE(h.shown("achiv_btn_glow"));
  EXPECT_FALSE(achievements->glow_btn);
  // Waits for both the rows and the end of the side animation, so that the touches below meet a
  // panel that has stopped moving.
  ASSERT_TRUE(h.run_until([&] { return h.shown("achiv_row") && !nav->isAnimSide; }, 120));
  GUIAchivementsScreen& screen = Find<GUIManager>()->achiv_screen;
  ASSERT_EQ(screen.pool.size(), 10u);
  // For ten rows that is 2430 + 290 = 2720: nine rows at 270 and 290 for the last.
  EXPECT_FLOAT_EQ(screen.achive_conteiner->size().y, 270.0f * 9 + 290.0f) << "the container holds every row";
  AchivView* row = screen.pool[0].get();
  // State 1 is a reward waiting to be claimed, and states[1] is the button that claims it. Further
  // down the same field reads 0 after the claim and 2 for a completed achievement.
  EXPECT_EQ(row->cur_state, 1);
  EXPECT_TRUE(row->states[1]->active_self());
  EXPECT_EQ(row->price->text, "+1");
  EXPECT_EQ(row->descr[0]->text, "Strike the enemy 50 times");
  EXPECT_EQ(row->title->text, "Tapper");
  Shot(h, "achievements_panel");

  // The claim: one essence, the next level, one bronze star.
  const int32_t essence = gm->user.essence;
  ASSERT_TRUE(h.touch(row->states[1].get()));
  EXPECT_EQ(gm->user.essence, essence + 1);
  EXPECT_EQ(h.label("L_essence"), std::to_string(essence + 1));
  EXPECT_EQ(achievements->achivements_list[0].cur_lvl, 1);
  EXPECT_EQ(row->cur_state, 0);
  EXPECT_TRUE(row->bronze_stars[0]->active_self());
  EXPECT_FALSE(row->bronze_stars[1]->active_self());
  EXPECT_EQ(row->descr[0]->text, "Strike the enemy 100 times");
  // A claim doesn't use up the strikes: the 50 made so far count towards the new target of 100 and
  // leave 50.
  EXPECT_EQ(row->pb->label->text, "Left: 50");
  // A second touch on the hidden claim button pays nothing.
  EXPECT_FALSE(h.touch(row->states[1].get()));
  EXPECT_EQ(gm->user.essence, essence + 1);

  // The description's target in every place it stands.
  Find<LanguageSystem>()->achiv_text[1] = "%val_0% and again %val_0%";
  // The text was changed behind the screen's back, so the rows have to be refreshed before they
  // show it.
  screen.UpdateStatus();
  // The target here is 10. Filling in just the first placeholder would leave a bare %val_0% at the
  // end.
  EXPECT_EQ(screen.pool[1]->descr[0]->text, "10 and again 10");

  // Bronze level 9 claimed: silver level 0, no bronze star shown.
  AchivInfo& crits = achievements->achivements_list[1];
  // Levels run from 0 to 9 within a type, so 9 is the last one before the type changes. It is set
  // before GetMaxNeed is asked, so that the count equals the target of that level and the row can
  // be claimed.
  crits.cur_lvl = 9;
  crits.cur_need = achievements->GetMaxNeed(1);
  screen.UpdateStatus();
  ASSERT_TRUE(h.touch(screen.pool[1]->states[1].get()));
  EXPECT_EQ(crits.cur_type, 1);
  EXPECT_EQ(crits.cur_lvl, 0);
  // The ten bronze levels already passed are not shown as stars once the type is 1, and silver has
  // none yet at level 0.
  for (const auto& star : screen.pool[1]->bronze_stars) EXPECT_FALSE(star->active_self());
  for (const auto& star : screen.pool[1]->silver_stars) EXPECT_FALSE(star->active_self());

  // A completed achievement: all ten gold stars, the overlay, state 2.
  AchivInfo& kills = achievements->achivements_list[2];
  kills.cur_type = 2;
  kills.cur_lvl = 9;
  kills.cur_need = achievements->GetMaxNeed(2);
  // The claim is made on the manager and not through the row's button, so the screen is refreshed
  // by hand before the stars are read. Type 2 at level 9 has no level after it, hence `complete`.
  ASSERT_TRUE(achievements->GetPrice(2));
  ASSERT_TRUE(kills.complete);
  screen.UpdateStatus();
  AchivView* done = screen.pool[2].get();
  for (const auto& star : done->gold_stars) EXPECT_TRUE(star->active_self());
  EXPECT_TRUE(done->fullpanel->active_self());
  EXPECT_EQ(done->cur_state, 2);
  EXPECT_TRUE(done->states[2]->active_self());
  EXPECT_FALSE(done->states[1]->active_self());
}

// ----- adventures -----

// Kills the enemy in play (no taps: this is not the player's journey).
void KillEnemy(GameHarness& h) {
  // Without this wait the zero could be set while no enemy stands there, and the kill would not
  // count.
  ASSERT_TRUE(WaitForEnemy(h));
  // Health is written directly, and the two frames that follow let the game notice the zero and
  // handle the death.
  Battle(h)->cur_enemy_hp = MegaInt::Zero;
  h.step(2);
}

TEST(RewardScenes, AnAdventureFromItsKeysToItsLastBossAndBack) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  GameManager* gm = Battle(h);
  AdventureSystem* adv = h.manager<AdventureSystem>();
  // Past the first level's scripted self-detonation at stage 3.
  for (int i = 0; i < 3; ++i) KillEnemy(h);
  ASSERT_TRUE(WaitForEnemy(h));
  const int stage = gm->cur_stage;
  ASSERT_EQ(stage, 4);
  const int level = gm->user.cur_test_lvl;

  // Too few keys: the alert, nothing else.
  adv->AddCount(4, 9);
  // Adventure 4 costs 10 keys, the price its row shows in the panel test. So 9 are refused and
  // stay, and one more is just enough, leaving 10 - 10 = 0.
  adv->StartAdventure(4);
  EXPECT_TRUE(WindowOpen(h, "Alert"));
  EXPECT_EQ(adv->cur_adventure, -1);
  // The alert has to go before the second try, or it would still cover the fight that follows.
  CloseCovers(h);
  adv->AddCount(4, 1);
  adv->StartAdventure(4);
  EXPECT_EQ(adv->GetCount(4), 0);
  EXPECT_EQ(adv->cur_adventure, 4);
  // No frame has run since StartAdventure, so these checks show that the call itself spends the
  // keys, starts the fade and swaps the level strip for the adventure's name.
  EXPECT_TRUE(adv->nowFade);
  EXPECT_TRUE(h.shown("AdventureFade"));
  EXPECT_FALSE(h.shown("LevelStrip"));
  EXPECT_TRUE(h.shown("adventure_name"));
  EXPECT_EQ(h.label("adventure_name"), "Forgotten Bound");
  EXPECT_EQ(adv->background->sprite, adv->back_sprites[2]);
  ASSERT_TRUE(WaitForEnemy(h));
  EXPECT_EQ(gm->cur_stage, 1);
  EXPECT_EQ(gm->cur_maxstage, 30);
  EXPECT_EQ(h.label("L_stage"), "1/30");
  // Two stages are kept side by side: cur_stage now counts the adventure's fights, while
  // cur_test_stage holds the 4 to return to.
  EXPECT_EQ(gm->user.cur_test_stage, stage) << "the location's stage waits";
  Shot(h, "adventure_fight");

  // Thirty stages, the last one the boss, whose reward is presented.
  int kills = 0;
  bool presented = false;
  // The limit of 40 lies above the 30 stages expected, so an adventure that failed to end would
  // fail the count below instead of looping for ever.
  while (adv->cur_adventure == 4 && kills < 40) {
    ASSERT_TRUE(WaitForEnemy(h));
    // Read before the kill, which moves the stage on. At 30 of 30 the label reads BOSS in place of
    // 30/30.
    const bool boss = gm->cur_stage == gm->cur_maxstage;
    EXPECT_EQ(h.label("L_stage"), boss ? std::string("BOSS") : std::to_string(gm->cur_stage) + "/30");
    KillEnemy(h);
    ++kills;
    if (boss) {
      ASSERT_TRUE(h.run_until([&] { return h.shown("FullScreenEffect"); }, 60)) << "no reward shown";
      presented = true;
      Shot(h, "adventure_reward");
      // The adventure ends a second after the boss, once the player goes on.
      ASSERT_TRUE(h.run_until(
          [&] {
            // Covers are closed at each check and not once, since another may open while the
            // adventure is still waiting to end.
            CloseCovers(h);
            return adv->cur_adventure == -1;
          },
          300));
    }
  }
  // Catches a loop that ended before the boss was met, in which case none of the reward checks
  // would have run.
  EXPECT_TRUE(presented);
  EXPECT_EQ(kills, 30);
  // Looked at as it ends (a reward of Ire of Ancients goes on striking).
  EXPECT_EQ(gm->cur_stage, stage);
  // The location's own length is back in place of the adventure's 30.
  EXPECT_EQ(gm->cur_maxstage, 10);
  EXPECT_EQ(gm->user.cur_test_lvl, level) << "an adventure gains no level";
  EXPECT_TRUE(h.shown("LevelStrip"));
  EXPECT_FALSE(h.shown("adventure_name"));
  EXPECT_EQ(adv->background->sprite, adv->back_sprites[0]);
  EXPECT_EQ(adv->background->color, adv->color_backs[4]);
}

TEST(RewardScenes, ADeathInAnAdventureEndsItWithoutAMark) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  GameManager* gm = Battle(h);
  AdventureSystem* adv = h.manager<AdventureSystem>();
  const int stage = gm->cur_stage;
  adv->AddCount(0, 15);
  adv->StartAdventure(0);
  ASSERT_TRUE(WaitForEnemy(h));
  // Checked on the first enemy after the start, so it must be one made for the adventure and not
  // the enemy that stood there before.
  EXPECT_EQ(gm->cur_enemy.enemy_type, 1) << "the fire adventure's enemies are fiery";
  KillEnemy(h);
  ASSERT_TRUE(WaitForEnemy(h));
  ASSERT_EQ(gm->cur_stage, 2);
  DeadController* dead = h.manager<DeadController>();
  const int marks = dead->count_death_marks;
  // Taken after the adventure's first kill, so the comparison below concerns only the enemy that
  // is left standing when the player dies.
  const RPG::MegaInt killed = gm->user.kill_count;
  // Kept only to compare addresses later. The view may be destroyed when the adventure ends, so
  // this pointer must not be followed after KillUser.
  CardView* enemy = gm->cur_enemy_view.get();
  // With a chance above zero the player might be restored instead of dying, and the test would
  // depend on luck.
  gm->user.chance_restore_hp = 0.0f;
  gm->user.cur_hp = MegaInt::Zero;
  gm->KillUser();
  // No frame runs between the death and this check: KillUser ends the adventure before it returns.
  EXPECT_EQ(adv->cur_adventure, -1);
  EXPECT_EQ(dead->count_death_marks, marks);
  ASSERT_TRUE(WaitForEnemy(h));
  EXPECT_NE(gm->cur_enemy_view.get(), enemy) << "the adventure's enemy is gone";
  EXPECT_EQ(gm->user.kill_count.ToSaveString(), killed.ToSaveString()) << "and paid nothing";
  EXPECT_FALSE(gm->back_level);
  EXPECT_FALSE(h.shown("GameBlocker"));
  EXPECT_EQ(gm->cur_stage, stage);
  // The player comes back with full health, not with the zero set above.
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), gm->user.hp.ToSaveString());
}

TEST(RewardScenes, AnAdventureAndItsKeysSurviveARestart) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  AdventureSystem* adv = h.manager<AdventureSystem>();
  adv->AddCount(1, 18);
  // Keys of an adventure that isn't running, so that the restart is seen to keep those as well as
  // the ones left over from the start.
  adv->AddCount(3, 2);
  adv->StartAdventure(1);
  for (int i = 0; i < 4; ++i) KillEnemy(h);
  ASSERT_TRUE(WaitForEnemy(h));
  GameManager* gm = Battle(h);
  ASSERT_EQ(gm->cur_stage, 5);
  // Four kills lead from stage 1 to 5. The enemy's id is noted too, as the same enemy has to stand
  // there after the restart, not just the same stage.
  const int enemy = gm->cur_enemy.id;
  // Pausing holds the fight at the stage and enemy just read while the game is being left.
  h.manager<PauseControl>()->Pause(true, false);
  h.step();
  h.background();
  h.quit();
  h.restart();
  ASSERT_TRUE(h.run_until_scene("Game"));
  // The managers may not exist yet when this is first asked, so Battle is tested before its enemy
  // view is read.
  ASSERT_TRUE(h.run_until([&] { return Battle(h) && Battle(h)->cur_enemy_view.get(); }, 2000));
  // The restart built new scenes, so the pointers taken before it are stale and both are fetched
  // again.
  gm = Battle(h);
  adv = h.manager<AdventureSystem>();
  EXPECT_EQ(adv->cur_adventure, 1);
  // 18 keys less the price of 15 leave 3. A start charged again on loading would not leave that
  // number.
  EXPECT_EQ(adv->GetCount(1), 3);
  EXPECT_EQ(adv->GetCount(3), 2);
  EXPECT_EQ(gm->cur_stage, 5);
  EXPECT_EQ(gm->cur_maxstage, 40);
  EXPECT_EQ(gm->cur_enemy.id, enemy);
  EXPECT_EQ(h.label("L_stage"), "5/40");
  EXPECT_FALSE(h.shown("LevelStrip"));
  EXPECT_EQ(h.label("adventure_name"), "Ice Wasteland");
  EXPECT_EQ(adv->background->sprite, adv->back_sprites[1]);
  EXPECT_EQ(adv->background->color, adv->color_backs[1]);
}

TEST(RewardScenes, TheAdventurePanelStartsAnAdventureFromItsRow) {
  GameHarness h(StraightToGame());
  ReachGame(h);
  AdventureSystem* adv = h.manager<AdventureSystem>();
  adv->AddCount(0, 16);
  NavigationManager* nav = h.manager<NavigationManager>();
  nav->OpenPanel(static_cast<int>(PanelName::Adventure));
  ASSERT_TRUE(h.run_until([&] { return !nav->isAnimSomething() && h.shown("adventure_0"); }, 200));
  EXPECT_EQ(adv->views[0]->count->text, "x16");
  EXPECT_EQ(adv->views[4]->price->text, "10");
  Shot(h, "adventure_panel");
  ASSERT_TRUE(h.touch(adv->views[0]->object().find_descendant("start")));
  EXPECT_EQ(adv->cur_adventure, 0);
  // 16 keys less the price of 15.
  EXPECT_EQ(adv->GetCount(0), 1);
  ASSERT_TRUE(h.run_until([&] { return !nav->FullPanelCovers() && !nav->isAnimSomething(); }, 200)) << "the panel closes";
}

// ----- the web service on the scenes -----

TEST(RewardScenes, AnOutdatedGameIsHeldAtNeedUpgrade) {
  ServiceSettings settings;
  GameHarness h(StraightToGame());
  HeldHttp http;
  // The save the game starts from (the tutorial over): it must stay as it is.
  const std::optional<std::string> saved = platform::read_binary_file(h.data_file("sdata.kvd"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  NetworkManager* network = Find<NetworkManager>();
  ASSERT_NE(network, nullptr);
  // The start request is held unanswered, so the client has to be waiting still.
  ASSERT_TRUE(network->wait_server);
  ASSERT_TRUE(http.Answer(NetworkManager::kStartPath, platform::ScriptedHttpClient::ok("")));
  ASSERT_TRUE(h.run_until([&] { return http.held.size() == 2; }, 30));
  ASSERT_TRUE(WaitForEnemy(h));
  EXPECT_FALSE(WindowOpen(h, "NeedUpgrade"));
  // The reply comes while the fight runs.
  ASSERT_TRUE(http.Answer(NetworkManager::kVersionPath, platform::ScriptedHttpClient::ok("99.0\n")));
  // The reply ends in a line break, which the version check has to ignore.
  ASSERT_TRUE(h.run_until([&] { return WindowOpen(h, "NeedUpgrade"); }, 30));
  EXPECT_TRUE(network->need_upgrade);
  EXPECT_FLOAT_EQ(h.engine().time().time_scale, 0.0f) << "the game holds";
  Shot(h, "need_upgrade");
  // Closed from elsewhere, it comes back; its button opens the store.
  h.manager<PopupManager>()->CloseWindow();
  // The window is put back by the game's own update, so it takes frames and not just the close
  // call.
  h.step(2);
  EXPECT_TRUE(WindowOpen(h, "NeedUpgrade"));
  // The button is looked for inside this window, so another object with the same name can't be
  // touched by mistake.
  ASSERT_TRUE(h.touch(h.find("NeedUpgrade")->find_descendant("update")));
  ASSERT_EQ(h.app().opened_urls.size(), 1u);
  EXPECT_EQ(h.app().opened_urls[0], platform::Settings::get().store_page + platform::Settings::get().store_app_id);
  EXPECT_TRUE(WindowOpen(h, "NeedUpgrade"));
  // And nothing is saved.
  h.background();
  h.step();
  // Compared byte for byte with the copy taken before the game started.
  EXPECT_EQ(platform::read_binary_file(h.data_file("sdata.kvd")), saved);
}

TEST(RewardScenes, TheSupportFormSendsWhatWasTyped) {
  ServiceSettings settings;
  GameHarness h(StraightToGame());
  // One reply serves each request: the start-up reads it as a version too low to bring up
  // NeedUpgrade, and the message counts an ok reply as sent.
  h.http().set_responder([](const platform::HttpRequestSpec&) { return platform::ScriptedHttpClient::ok("0.0.1"); });
  ReachGame(h);
  // The start-up exchange has to be over first, or the last request looked at below might not be
  // the message.
  ASSERT_TRUE(h.run_until([&] { return !Find<NetworkManager>()->wait_server; }, 30));
  ASSERT_TRUE(h.touch("SettingsButton"));
  NavigationManager* nav = h.manager<NavigationManager>();
  ASSERT_TRUE(h.run_until([&] { return h.shown("SupportForm") && !nav->isAnimSide; }, 120));
  // An ASSERT in a lambda leaves only the lambda. The touch gives the field the focus, the text
  // then arrives as keyboard input, and one frame delivers it.
  auto type = [&](const char* field, const std::string& text) {
    ASSERT_TRUE(h.touch(field)) << field;
    testing_support::headless(h.engine()).text(text);
    h.step();
  };
  type("support_email", "me@example.org");
  type("support_title", "A & B");
  // Signs such as &, <, > and % mean something in forms or markup, so they show whether the text
  // is carried over unchanged.
  type("support_descr", "It <broke> at 100%");
  Shot(h, "support_form");
  ASSERT_TRUE(h.touch("support_send"));
  ASSERT_TRUE(h.run_until([&] { return WindowOpen(h, "SuccessSendEmail"); }, 30));
  const platform::HttpRequestSpec& sent = h.http().requests().back();
  ASSERT_TRUE(sent.url.ends_with(NetworkManager::kEmailPath));
  // The fields are id, cache, email, title, descr and random, in that order, so the typed text
  // stands at 2, 3 and 4.
  ASSERT_EQ(sent.fields.size(), 6u);
  EXPECT_EQ(sent.fields[2].value, "me@example.org");
  EXPECT_EQ(sent.fields[3].value, "A & B");
  EXPECT_EQ(sent.fields[4].value, "It <broke> at 100%");
  Shot(h, "success_send_email");
  // Its own button closes it.
  ASSERT_TRUE(h.touch(h.find("SuccessSendEmail")->find_descendant("ok")));
  EXPECT_FALSE(WindowOpen(h, "SuccessSendEmail"));

  // No answer: the failure window, over the window already open.
  h.http().set_responder([](const platform::HttpRequestSpec&) { return platform::ScriptedHttpClient::failure("down"); });
  // Another window opens while the message is out (the form is under it now).
  ASSERT_TRUE(h.touch("support_send"));
  // Opened between the press and the reply, so the result window has to go on top of it without
  // closing it.
  h.manager<PopupManager>()->OpenWindow("NotEnoughEssence", false);
  ASSERT_TRUE(h.run_until([&] { return WindowOpen(h, "FailureSendEmail"); }, 30));
  EXPECT_TRUE(WindowOpen(h, "NotEnoughEssence")) << "the window under it stays";
  Shot(h, "failure_send_email");
}

}  // namespace
}  // namespace rewards_test
