// The shipped scene "Game" played through its buttons: the buy strip by tap
// and by hold, the income earned away, the end of a run and the new one, the
// level strip's way out of the back-level mode, the death-mark card, the
// touch effects, the signs carousel and the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio.h"
#include "game/tutorial/TutorialManager.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/graphic.h"
#include "engine/particles.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/character/RPGSignManager.h"
#include "game/character/SignCoverFlow.h"
#include "game/combat/CardView.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameBlocker.h"
#include "game/cards/CardManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/rewards/WispManager.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ProgressBarControl.h"
#include "game/ui/VFXManager.h"
#include "platform/preferences.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using RPG::MegaInt;
using testing_support::GameHarness;

class GameScene : public ::testing::Test {
 protected:
  void SetUp() override { Enter(); }

  // Into "Game" straight from the boot, past the walk in.
  void Enter() {
    // The screens' own behaviour, not the tutorial that leads a new player
    // to them (tests/e2e plays that): a game whose tutorial is over.
    if (!h) h = std::make_unique<GameHarness>(GameHarness::Options::PastTutorial());
    ASSERT_TRUE(h->run_until_scene("Game"));
    h->run_for(1.5);
    gm = h->manager<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_FALSE(gm->isMove);
  }
  void Restart() {
    h->background();
    h->restart();
    Enter();
  }

  engine::Object* Child(const char* parent, const char* name) {
    engine::Object* p = h->find(parent);
    return p ? p->find_descendant(name) : nullptr;
  }
  engine::Vec2 At(engine::Object* o) {
    engine::Vec2 p{};
    EXPECT_TRUE(o && h->screen_point_of(*o, p));
    return p;
  }
  // Presses an object, holds it for `seconds` and lets go, as the mouse does.
  void Hold(engine::Object* o, double seconds) {
    const engine::Vec2 p = At(o);
    testing_support::press(h->test_engine(), p);
    h->run_for(seconds);
    testing_support::release(h->test_engine(), p);
  }
  bool Window(const char* name) {
    PopupManager* popups = h->manager<PopupManager>();
    return popups && popups->isOpen() && popups->cur_popup_name() == name;
  }
  // The player's death by the enemy: the mark, its card and the lock.
  void Die() {
    gm->user.chance_restore_hp = 0.0f;
    gm->user.cur_hp = MegaInt::Zero;
    gm->KillUser();
  }
  // Waits out the mark's presentation and closes it, then the lock's time.
  void PastTheDeath() {
    h->run_for(1.6);
    ASSERT_TRUE(h->press(Child("FullScreenEffect", "close")));
    h->run_for(0.5);
    h->test_engine().wall_clock().advance(16.0 * 60.0);
    h->run_for(1.5);
    ASSERT_FALSE(h->shown("GameBlocker"));
  }

  std::unique_ptr<GameHarness> h;
  GameManager* gm = nullptr;
};

TEST_F(GameScene, BuyButtonsBuyByTapAndRepeatWhileHeld) {
  gm->user.dust = MegaInt{100000};
  ASSERT_TRUE(h->press("buy_vigor"));
  EXPECT_EQ(gm->user.vigor, 2);
  EXPECT_EQ(h->label("L_vigor_lvl"), "2");
  // Held 1.1 s: repeats at 0.8 s and 1.0 s, and the release is a tap.
  Hold(h->find("buy_dexterity"), 1.1);
  EXPECT_EQ(gm->batch_purchases, 2);
  EXPECT_EQ(gm->user.dexterity, 4);
  EXPECT_EQ(h->label("L_dexterity_lvl"), "4");
  ASSERT_TRUE(h->press("buy_willpower"));
  EXPECT_EQ(h->label("L_willpower_lvl"), "2");
  // The "?" holds up what the characteristic gives.
  engine::Object* ask = Child("buy_vigor", "hint");
  const engine::Vec2 p = At(ask);
  testing_support::press(h->test_engine(), p);
  EXPECT_TRUE(h->shown("stat_hint_vigor"));
  EXPECT_EQ(h->find("stat_hint_vigor")->find("text")->get_component<engine::Text>()->text,
            h->manager<LanguageSystem>()->GetLocalText("hint_vigor"));
  testing_support::release(h->test_engine(), p);
  EXPECT_FALSE(h->shown("stat_hint_vigor"));
  EXPECT_EQ(gm->user.vigor, 2);  // the "?" buys nothing
}

TEST_F(GameScene, TheIncomeEarnedAwayIsTakenOrDoubled) {
  GameFlowManager* flow = h->manager<GameFlowManager>();
  flow->state = 2;
  WispManager* wisps = h->manager<WispManager>();
  for (bool doubled : {false, true}) {
    SCOPED_TRACE(doubled ? "doubled" : "taken");
    h->background();
    h->test_engine().wall_clock().advance(3600.0);
    h->foreground();
    h->run_for(1.7);
    ASSERT_TRUE(Window("GetWisps"));
    EXPECT_EQ(h->find("GetWisps")->find("close"), nullptr);  // no way out but the two buttons
    const MegaInt earned = flow->GetWaitDust();
    EXPECT_EQ(h->label("L_passive_wisp_count"), "You gathered " + earned.ToString() + " dust");
    const MegaInt before = gm->user.dust;
    const size_t shows = h->videos().shows.size();
    ASSERT_TRUE(h->press(doubled ? "double" : "take"));
    EXPECT_FALSE(Window("GetWisps"));
    EXPECT_EQ(h->videos().shows.size(), shows + (doubled ? 1u : 0u));
    ASSERT_TRUE(h->run_until([&] { return wisps->nowWhiteWispsDroped; }, 10));
    // The white wisps fly home and pay as they arrive.
    const MegaInt paid = before + earned * (doubled ? 2.0f : 1.0f) - MegaInt::One;
    EXPECT_TRUE(h->run_until([&] { return gm->user.dust >= paid; }, 900)) << gm->user.dust.ToString() << " of " << paid.ToString();
    ASSERT_TRUE(h->run_until([&] { return !wisps->nowWhiteWispsDroped; }, 900));
  }
  // A skipped video pays nothing.
  h->videos().script(platform::ShowResult::skipped);
  h->background();
  h->test_engine().wall_clock().advance(3600.0);
  h->foreground();
  h->run_for(1.7);
  const MegaInt before = gm->user.dust;
  ASSERT_TRUE(h->press("double"));
  h->run_for(0.5);
  EXPECT_FALSE(wisps->nowWhiteWispsDroped);
  EXPECT_EQ(gm->user.dust.ToString(), before.ToString());
}

TEST_F(GameScene, TheTenthMarkLeadsThroughTheShardsToANewGame) {
  DeadController* dead = h->manager<DeadController>();
  gm->user.cur_test_lvl = 12;
  gm->lvl_selector->Init();
  // The ninth death sends the run one level back; the tenth ends it there.
  dead->count_death_marks = 8;
  Die();
  PastTheDeath();
  ASSERT_TRUE(gm->back_level);
  Die();
  h->step(2);
  ASSERT_TRUE(Window("EndChoose"));
  EXPECT_EQ(h->find("EndChoose")->find("close"), nullptr);
  EXPECT_EQ(h->label("L_count_shards_01"), std::to_string(dead->GetShardsByLevel()));
  EXPECT_EQ(h->label("L_count_shards_02"), std::to_string(dead->GetShardsByCharacteristic()));
  const int shards = gm->soul.soul_shards + dead->GetShardsByLevel() + dead->GetShardsByCharacteristic();
  ASSERT_TRUE(h->press("choose"));
  ASSERT_TRUE(Window("Shards"));
  EXPECT_EQ(gm->soul.soul_shards, shards);
  EXPECT_TRUE(dead->isChooseStartFromBegining);
  ASSERT_TRUE(h->press("new_game"));
  h->step(2);
  EXPECT_FALSE(h->manager<PopupManager>()->isOpen());
  EXPECT_EQ(dead->count_death_marks, 0);
  EXPECT_EQ(gm->user.cur_test_lvl, 1);
  EXPECT_EQ(h->label("L_stage"), "1/10");
  // It starts on level 1, out of the back-level mode.
  EXPECT_FALSE(gm->back_level);
  EXPECT_TRUE(h->shown("label_cur_lvl"));
  EXPECT_FALSE(h->shown("btn_next_lvl"));
  EXPECT_EQ(gm->lvl_selector->cur_lvl, 1);
  // The new run starts without the end of the last one.
  Restart();
  EXPECT_FALSE(h->manager<PopupManager>()->isOpen());
}

TEST_F(GameScene, AfterADeathTheNextButtonLeavesTheBackLevelAndTheRunAdvances) {
  LevelSelector* strip = gm->lvl_selector.get();
  ASSERT_NE(strip, nullptr);
  gm->user.cur_test_lvl = 3;
  strip->Init();
  EXPECT_TRUE(h->shown("label_cur_lvl"));
  EXPECT_FALSE(h->shown("btn_next_lvl"));
  Die();
  EXPECT_TRUE(gm->back_level);
  EXPECT_FALSE(h->shown("label_cur_lvl"));
  EXPECT_TRUE(h->shown("btn_next_lvl"));
  PastTheDeath();
  // The strip unlocks once the next enemy is in place.
  ASSERT_TRUE(h->run_until([&] { return !strip->isAnimSwitch; }, 600));
  EXPECT_EQ(strip->cur_lvl, 2);

  ASSERT_TRUE(h->press("btn_next_lvl"));
  EXPECT_FALSE(gm->back_level);
  EXPECT_TRUE(h->shown("label_cur_lvl"));
  EXPECT_FALSE(h->shown("btn_next_lvl"));
  ASSERT_TRUE(h->run_until([&] { return !strip->isAnimSwitch && !gm->isChangeEnemy; }, 300));
  EXPECT_EQ(strip->cur_lvl, 3);
  // Kills count again.
  const int stage = gm->cur_stage;
  gm->cur_enemy_hp = MegaInt::Zero;
  ASSERT_TRUE(h->run_until([&] { return gm->cur_stage == stage + 1; }, 300));
}

TEST_F(GameScene, ABackLevelSavedOnQuitCanBeLeftAfterTheRestart) {
  gm->user.cur_test_lvl = 4;
  gm->lvl_selector->Init();
  Die();
  PastTheDeath();
  ASSERT_TRUE(gm->back_level);
  Restart();
  LevelSelector* strip = gm->lvl_selector.get();
  EXPECT_TRUE(gm->back_level);
  EXPECT_EQ(strip->cur_lvl, 3);
  EXPECT_TRUE(h->shown("btn_next_lvl"));
  // The start's spawn of the saved enemy unlocks the strip.
  ASSERT_TRUE(h->run_until([&] { return !strip->isAnimSwitch; }, 600));
  ASSERT_TRUE(h->press("btn_next_lvl"));
  EXPECT_FALSE(gm->back_level);
  ASSERT_TRUE(h->run_until([&] { return strip->cur_lvl == 4 && !strip->isAnimSwitch; }, 300));
}

TEST_F(GameScene, AStripWithoutItsButtonsStillLeavesTheBackLevel) {
  // The mode is the battle manager's flag, not the button's being shown.
  engine::Object* o = h->engine().create_object("bare strip");
  auto* strip = o->add_component<LevelSelector>();
  gm->back_level = true;
  strip->StartNewGame();
  EXPECT_FALSE(gm->back_level);
  gm->back_level = true;
  gm->isChangeEnemy = false;
  strip->Next();
  EXPECT_FALSE(gm->back_level);
}

TEST_F(GameScene, TheDeathMarkCardShowsItsPictureTextAndCount) {
  DeadController* dead = h->manager<DeadController>();
  struct Case {
    int picture;
    const char* text;
    float grey;
  };
  const Case cases[] = {{0, "Enemy health and loot −10%", 0.0f}, {1, "Maximum health −15%", 0.15f}};
  // A drop's presentation before: its title does not stay over the card.
  h->manager<VFXManager>()->Drop(DROPVFX::Essence, "+3");
  h->run_for(1.7);
  ASSERT_TRUE(h->shown("effect_title"));
  ASSERT_TRUE(h->press(Child("FullScreenEffect", "close")));
  h->run_for(0.5);
  for (int k = 1; k <= 2; ++k) {
    const Case& c = cases[k - 1];
    SCOPED_TRACE(k);
    dead->AddDeathMark();
    h->run_for(1.0);
    ASSERT_TRUE(h->shown("death_card"));
    EXPECT_EQ(h->find("death_card_picture")->get_component<engine::Image>()->sprite, dead->dead_mark_sprites[static_cast<size_t>(c.picture)]);
    EXPECT_EQ(h->label("death_card_descr"), c.text);
    EXPECT_EQ(h->label("death_count"), "x " + std::to_string(k));
    EXPECT_TRUE(h->shown("death_count"));
    EXPECT_FALSE(h->shown("effect_title")) << "the last drop's title over the death card";
    EXPECT_FLOAT_EQ(dead->hp_disable_texture->fill_amount(), c.grey);
    h->run_for(0.7);
    ASSERT_TRUE(h->press(Child("FullScreenEffect", "close")));
    h->run_for(0.5);
  }
  // The marks bar counts the deaths left.
  EXPECT_FLOAT_EQ(h->bar("PB_death_marks"), 0.8f);
  EXPECT_EQ(h->find("PB_death_marks")->get_component<ProgressBarControl>()->label->text, "8/10");
  // The divider stands where the grey part begins: 15 % from the bar's right end.
  engine::Vec3 bar[4], div[4];
  engine::rect_of(*h->find("PB_hp")).world_corners(bar);
  ASSERT_TRUE(h->shown("hp_splitter"));
  engine::rect_of(*h->find("hp_splitter")).world_corners(div);
  const float at = ((div[0].x + div[2].x) / 2.0f - bar[0].x) / (bar[2].x - bar[0].x);
  EXPECT_NEAR(at, 0.85f, 0.01f);
}

TEST_F(GameScene, TouchesPlayTheirEffectsWhereTheFingerIs) {
  h->manager<GameFlowManager>()->state = 8;
  RPGSignManager* signs = h->manager<RPGSignManager>();
  const engine::Vec2 finger = testing_support::canvas_to_screen(h->engine(), {120.0f, 150.0f});
  auto screen_of = [&](engine::Vec3 world) {
    return h->manager<WispManager>()->raycast_cam->world_to_screen_point(world).xy();
  };
  // A tap: the physical tap particle plays under the finger.
  h->tap_screen(finger);
  h->step();
  engine::ParticleSystem* tap = gm->tapvfx[0].get();
  EXPECT_GT(tap->particle_count(), 0);
  EXPECT_NEAR(screen_of(tap->transform().position()).x, finger.x, 0.5f);
  EXPECT_NEAR(screen_of(tap->transform().position()).y, finger.y, 0.5f);

  // The magic sign: the ring fills under the finger, the full charge shows,
  // and the release puts a status on the enemy for 100 000 stamina.
  signs->cur_sign = 2;
  testing_support::press(h->test_engine(), finger);
  h->run_for(1.0);
  engine::Image* ring = gm->magic_pb.get();
  EXPECT_GE(ring->fill_amount(), 1.0f);
  EXPECT_TRUE(gm->magic_full->object().active_in_hierarchy());
  engine::Vec2 ring_at{};
  ASSERT_TRUE(h->screen_point_of(ring->object(), ring_at));
  EXPECT_NEAR(ring_at.x, finger.x, 0.5f);
  EXPECT_NEAR(ring_at.y, finger.y, 0.5f);
  const MegaInt stamina = gm->user.cur_stamina;
  testing_support::release(h->test_engine(), finger);
  EXPECT_FALSE(gm->magic_full->object().active_in_hierarchy());
  EXPECT_FLOAT_EQ(ring->fill_amount(), 0.0f);
  EXPECT_LT(gm->user.cur_stamina, stamina);
  ASSERT_TRUE(gm->cur_enemy_view);
  EXPECT_TRUE(gm->cur_enemy_view->status->active_self());

  // The defend sign: the shield shows while held and fades after.
  signs->cur_sign = 1;
  testing_support::press(h->test_engine(), finger);
  h->run_for(0.5);
  EXPECT_TRUE(gm->shield_effect->object().active_in_hierarchy());
  testing_support::release(h->test_engine(), finger);
  h->run_for(0.5);
  EXPECT_FALSE(gm->shield_effect->object().active_in_hierarchy());

  // Ire of Ancients shows its icon while it runs.
  gm->StartAncientFury();
  EXPECT_TRUE(h->shown("AncientFuryIcon"));
  EXPECT_TRUE(h->manager<VFXManager>()->ancient_fury->is_playing());
}

TEST_F(GameScene, TheSignsCarouselReadsTheSavedStateAndNamesItsRowsInsideThePanel) {
  NavigationManager* nav = h->manager<NavigationManager>();
  auto open = [&] {
    ASSERT_TRUE(h->press("gp_toggle"));
    h->run_for(1.0);
    ASSERT_TRUE(h->press("tab_2"));
    h->run_for(1.0);
    ASSERT_EQ(nav->cur_panel, PanelName::Sign);
  };
  open();
  SignCoverFlow* cf = gm->sign_coverflow.get();
  EXPECT_EQ(cf->curent_value, 2);  // locked on the magic sign before state 15
  h->manager<GameFlowManager>()->state = 20;
  Restart();
  nav = h->manager<NavigationManager>();
  open();
  cf = gm->sign_coverflow.get();
  EXPECT_EQ(cf->curent_value, 0);
  ASSERT_TRUE(h->press("next"));
  h->run_for(0.5);
  EXPECT_EQ(cf->curent_value, 1);

  ASSERT_FALSE(cf->pool.empty());
  LanguageSystem* lang = h->manager<LanguageSystem>();
  engine::Vec3 box[4];
  cf->params_conteiner->world_corners(box);
  int k = 0;
  for (const auto& [key, bonus] : RPGSignManager::Instance()->sign2_params) {
    SCOPED_TRACE(key);
    SignParamRow* row = cf->pool[static_cast<size_t>(k++)].get();
    EXPECT_EQ(row->name->text, lang->GetLocalText("par_" + key));
    EXPECT_FALSE(row->name->text.empty());
    // The row's text line lies inside the panel's list, below its top.
    engine::Vec3 r[4];
    row->rect->world_corners(r);
    const float top = std::max(r[1].y, r[0].y);
    EXPECT_LE(top, box[1].y);
    EXPECT_GE(top - 30.0f, box[0].y);
    EXPECT_NEAR(top, box[1].y - 35.0f - 30.0f * static_cast<float>(k - 1), 0.5f);
  }
}

TEST_F(GameScene, TheSettingsSetTheVolumesAndTheFrameRateReadout) {
  ASSERT_TRUE(h->press("SettingsButton"));
  h->run_for(1.5);
  AudioManager* audio = h->manager<AudioManager>();
  // The sliders start at the saved volumes and set the mixer when moved.
  EXPECT_FLOAT_EQ(audio->slider_music->value(), audio->cur_music_volume);
  ASSERT_TRUE(h->press("slider_music"));
  EXPECT_NEAR(audio->cur_music_volume, 0.5f, 0.01f);
  float db = 0.0f;
  ASSERT_TRUE(audio->master->get_float("music_vol", db));
  EXPECT_NEAR(db, 20.0f * std::log10(audio->cur_music_volume), 1e-4f);
  ASSERT_TRUE(h->press("slider_sound"));
  EXPECT_NEAR(audio->cur_sound_volume, 0.5f, 0.01f);

  // The frame-rate read-out is off until turned on, and stays as chosen.
  EXPECT_FALSE(h->shown("FpsCounter"));
  EXPECT_EQ(h->find("fps_toggle")->find("caption")->get_component<engine::Text>()->text, "Off");
  ASSERT_TRUE(h->press("fps_toggle"));
  EXPECT_EQ(h->find("fps_toggle")->find("caption")->get_component<engine::Text>()->text, "On");
  h->step(3);
  EXPECT_TRUE(h->shown("FpsCounter"));
  EXPECT_FALSE(h->label("FpsCounter").empty());
  Restart();
  EXPECT_TRUE(h->shown("FpsCounter"));
  EXPECT_NEAR(h->manager<AudioManager>()->cur_music_volume, 0.5f, 0.01f);
}

// The language row of the settings: everything built from texts follows the
// switch at once, the sign's name and the enemy's among them.
TEST_F(GameScene, ALanguageSwitchRetextsTheGameScreen) {
  const std::string name_en = h->label("L_enemy_name");
  EXPECT_EQ(h->label("sign_name"), "Attack");
  ASSERT_TRUE(h->press("SettingsButton"));
  h->run_for(1.5);
  ASSERT_TRUE(h->touch("Lang_ru"));
  h->step(2);
  EXPECT_EQ(h->label("sign_name"), "Атака");
  EXPECT_EQ(h->label("L_pause"), "Пауза");
  EXPECT_NE(h->label("L_enemy_name"), name_en);
  EXPECT_FALSE(h->label("L_enemy_name").empty());
}

// A player's settings have no developer row; --developer adds it, and its
// card door opens the gate for the run only.
TEST_F(GameScene, TheDeveloperRowIsThereOnlyWithTheFlag) {
  ASSERT_TRUE(h->press("SettingsButton"));
  h->run_for(1.5);
  EXPECT_EQ(h->find("DeveloperRow"), nullptr);

  h.reset();
  GameHarness::Options o = GameHarness::Options::PastTutorial();
  o.developer = true;
  h = std::make_unique<GameHarness>(o);
  ASSERT_TRUE(h->run_until_scene("Game"));
  h->run_for(1.5);
  ASSERT_TRUE(h->press("SettingsButton"));
  h->run_for(1.5);
  ASSERT_TRUE(h->shown("DeveloperRow"));
  CardManager* cards = h->manager<CardManager>();
  ASSERT_NE(cards, nullptr);
  EXPECT_FALSE(cards->GateOpen());
  ASSERT_TRUE(h->touch("dev_open_cards"));
  EXPECT_TRUE(cards->GateOpen());
  EXPECT_EQ(h->manager<GameFlowManager>()->state, 0) << "the gate's state is never set";
}

}  // namespace
