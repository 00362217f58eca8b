// The shipped scene "Game", loaded as the player gets it: every reference a
// Part says the scene sets is set, one row per manager and field. A new field
// the scene must set is one more row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/particles.h"
#include "engine/sprite_renderer.h"
#include "game/cards/CardCarousels.h"
#include "game/cards/CardManager.h"
#include "game/cards/CardViews.h"
#include "game/character/RebirthDialogView.h"
#include "game/character/SignCoverFlow.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/DamagePool.h"
#include "game/combat/DeadController.h"
#include "game/combat/FloatingTexts.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/StatusSystem.h"
#include "game/core/AudioManager.h"
#include "game/core/FPS.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/core/PauseControl.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/DropUrnDialogView.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UIUrnView.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutAnims.h"
#include "game/tutorial/TutStages.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/TabControl.h"
#include "game/ui/UISwitchControl.h"
#include "game/ui/VFXManager.h"
#include "platform/settings.h"
#include "tests/support/game_harness.h"

namespace {

using testing_support::GameHarness;

// Every element is set, and there are `n` of them (0: any number but none).
template <class C>
bool All(const C& c, size_t n = 0) {
  // An empty list fails even with n at 0, so a list the scene left unfilled does not pass as
  // "nothing is missing". With n above 0 the size must match exactly: for All(v, 3) both two and
  // four elements fail, however many of them are set.
  if (c.empty() || (n && c.size() != n)) return false;
  for (const auto& e : c)
    if (!e) return false;
  return true;
}

// The label goes into the failure message, and the check is a callable that runs when the loop
// after the table reaches it, not when the table is built. The lambdas capture locals by
// reference, so those locals must outlive the table.
struct Row {
  const char* field;
  std::function<bool()> set;
};

// Shared start for the tests below. GoogleTest builds a new fixture object for each TEST_F, so
// each test boots its own harness and reads a scene that no other test has changed.
class Wiring : public ::testing::Test {
 protected:
  void SetUp() override {
    GameHarness::Options o;
    o.test_scene = true;
    h = std::make_unique<GameHarness>(o);
    // A fatal failure inside SetUp keeps GoogleTest from running the test body. The bodies rely on
    // that: they use h and gm without checking them again.
    ASSERT_TRUE(h->run_until_scene("Game"));
    h->step(2);
    gm = h->manager<GameManager>();
    ASSERT_NE(gm, nullptr);
  }
  // The first of its type, shown or not.
  template <class T>
  T* Any() {
    // Gives null when the scene has no such object, and callers pass that null on to a row that
    // tests it. With several objects of the type the result is whichever find_all lists first, so
    // use it for types the scene holds once.
    auto all = h->engine().find_all<T>(true);
    return all.empty() ? nullptr : all.front();
  }
  // The harness owns the running engine; gm and the pointers the tests take from it are plain
  // pointers into that engine. They must not be used once the harness is gone.
  std::unique_ptr<GameHarness> h;
  GameManager* gm = nullptr;
};

// Runs in three steps: fetch the managers, take the views that hang on GameManager, then walk a
// table of checks. A missing manager ends the test at once, while an unset field fails its own
// row, so one run lists all the unset fields together.
TEST_F(Wiring, EveryReferenceTheSceneSetsIsSet) {
  GameManager& g = *gm;
  // The managers as the scenes hold them.
#define MANAGER(T, name)          \
  T* name##_ = h->manager<T>();   \
  ASSERT_NE(name##_, nullptr) << #T; \
  T& name = *name##_
  // Each use declares two names: MANAGER(DeadController, dead) makes the pointer dead_ and, after
  // the null check, the reference dead that the rows use. It expands to several statements with
  // declarations, so it must stand directly in the function body and not as the single statement
  // of an if.
  MANAGER(DeadController, dead);
  MANAGER(VFXManager, vfx);
  MANAGER(GameFlowManager, flow);
  MANAGER(AudioManager, audio);
  MANAGER(PopupManager, popups);
  MANAGER(NavigationManager, nav);
  MANAGER(MySceneManager, loader);
  MANAGER(PauseControl, pause);
  MANAGER(LanguageSystem, lang);
  MANAGER(StatusSystem, statuses);
  MANAGER(WispManager, wisps);
#undef MANAGER
  // The strip, the carousel and the switcher are checked fatally because their rows dereference
  // them straight away. Without these asserts an unset reference would crash the test instead of
  // naming the field.
  LevelSelector* strip = g.lvl_selector.get();
  ASSERT_NE(strip, nullptr);
  SignCoverFlow* carousel = g.sign_coverflow.get();
  ASSERT_NE(carousel, nullptr);
  SignSwitcher* switcher = g.sign_switcher.get();
  ASSERT_NE(switcher, nullptr);
  // From here on a null pointer is allowed. Each row that uses one of these tests the pointer
  // first and relies on && to stop there, so a missing object shows up as a failed row. Keep that
  // order when adding fields to such a row.
  UVTextureAnimator3* shield = g.shield_effect.get();
  GameBlocker* lock = g.m_GameBlocker.get();
  BuyBtnController* buy = g.buy_btn_control.get();
  EnemyHPControl* frame = g.en_hp_control.get();
  UserFireController* fire = g.user_fire.get();
  ComboControl* combo = g.combo.get();
  // Both stand hidden until shown.
  FPS* fps = Any<FPS>();
  RebirthDialogView* rebirth = Any<RebirthDialogView>();
  UISwitchControl* languages = lang.ui_control.get();

  // The rows are independent of each other and run from top to bottom. Where a size is given to
  // All it is part of the check: adding a fifth NPC border sprite or a twentieth sound clip to the
  // scene means changing the number here too.
  const std::vector<Row> rows = {
      // The battle manager.
      {"GameManager.game_ui", [&] { return bool(g.game_ui); }},
      {"GameManager.damage_pool", [&] { return bool(g.damage_pool); }},
      {"GameManager.cost_pool", [&] { return bool(g.cost_pool) && bool(g.cost_pool->obj); }},
      {"GameManager.hpstamina_pool", [&] { return bool(g.hpstamina_pool) && bool(g.hpstamina_pool->obj); }},
      {"GameManager.card_obj", [&] { return bool(g.card_obj); }},
      {"GameManager.lvl_selector", [&] { return bool(g.lvl_selector); }},
      {"GameManager.sign_coverflow", [&] { return bool(g.sign_coverflow); }},
      {"GameManager.card_coverflow", [&] { return bool(g.card_coverflow); }},
      {"GameManager.sign_switcher", [&] { return bool(g.sign_switcher); }},
      {"GameManager.combo", [&] { return combo && bool(combo->label) && bool(combo->position); }},
      {"GameManager.buy_btn_control", [&] { return buy && All(buy->gamescreen_btn, 3) && buy->sprites.size() == 3; }},
      {"GameManager.npc_borders", [&] { return All(g.npc_borders, 5); }},
      {"GameManager.card_sound_effects", [&] { return All(g.card_sound_effects, 4); }},
      {"GameManager.en_hp_control", [&] { return frame && bool(frame->obj) && bool(frame->bg); }},
      {"GameManager.user_fire", [&] { return fire && All(fire->materials, 1) && All(fire->particles, 2); }},
      {"GameManager.tapvfx", [&] { return All(g.tapvfx, 5); }},
      {"GameManager.holdvfx", [&] { return All(g.holdvfx, 5); }},
      {"GameManager.shield_effect", [&] { return shield && bool(shield->currentRenderer); }},
      {"GameManager.ancient_fury_icon", [&] { return bool(g.ancient_fury_icon); }},
      {"GameManager.toogle_arrow", [&] { return bool(g.toogle_arrow); }},
      {"GameManager.arrow_highlights", [&] { return All(g.arrow_highlights, 2); }},
      {"GameManager.magic_pb", [&] { return bool(g.magic_pb); }},
      {"GameManager.magic_full", [&] { return bool(g.magic_full); }},
      {"GameManager.magic_pb_sprites", [&] { return All(g.magic_pb_sprites, 5); }},
      {"GameManager.stat_hints", [&] { return All(g.stat_hints, 3); }},
      {"GameManager.m_GameBlocker", [&] { return lock && bool(lock->m_TimerView) && bool(lock->m_BuyPriseView) && bool(lock->m_watchVideoButton); }},
      // The level strip.
      {"LevelSelector.labels", [&] { return All(strip->labels, 4); }},
      {"LevelSelector.texts", [&] { return All(strip->texts, 4); }},
      {"LevelSelector.label_cur_lvl", [&] { return bool(strip->label_cur_lvl); }},
      {"LevelSelector.btn_next", [&] { return bool(strip->btn_next); }},
      // The death marks.
      {"DeadController.dead_mark_sprites", [&] { return All(dead.dead_mark_sprites, 3); }},
      {"DeadController.card_view", [&] { return bool(dead.card_view) && dead.card_view.get() == vfx.effect_obj_c.get(); }},
      {"UICardView.descr (the death-mark card)", [&] { return dead.card_view && bool(dead.card_view->descr); }},
      {"UICardView.illustration (the death-mark card)", [&] { return dead.card_view && bool(dead.card_view->illustration); }},
      {"DeadController.death_count_text", [&] { return bool(dead.death_count_text); }},
      {"DeadController.hp_splitter", [&] { return bool(dead.hp_splitter); }},
      {"DeadController.hp_disable_texture", [&] { return bool(dead.hp_disable_texture); }},
      // The onboarding's objects and the enemy statuses' badges.
      {"GameFlowManager.objs", [&] { return All(flow.objs, 7); }},
      {"StatusSystem.status_sprites", [&] { return All(statuses.status_sprites, 5); }},
      // The effects manager.
      {"VFXManager.strikes", [&] { return All(vfx.strikes, 4); }},
      {"VFXManager.lvlup", [&] { return bool(vfx.lvlup); }},
      {"VFXManager.drain_effect", [&] { return bool(vfx.drain_effect); }},
      {"VFXManager.full_screen_eff_conteiner", [&] { return bool(vfx.full_screen_eff_conteiner); }},
      {"VFXManager.effect_objs", [&] { return All(vfx.effect_objs, 2); }},
      {"VFXManager.effect_obj_c", [&] { return bool(vfx.effect_obj_c); }},
      {"VFXManager.effects", [&] { return All(vfx.effects, 2); }},
      {"VFXManager.item_sprites", [&] { return All(vfx.item_sprites, 12); }},
      {"VFXManager.item_bg", [&] { return bool(vfx.item_bg); }},
      {"VFXManager.item_icon", [&] { return bool(vfx.item_icon); }},
      {"VFXManager.booster_effect", [&] { return bool(vfx.booster_effect); }},
      {"VFXManager.effect_title", [&] { return bool(vfx.effect_title); }},
      {"VFXManager.effect_text", [&] { return bool(vfx.effect_text); }},
      {"VFXManager.effect_death_title", [&] { return bool(vfx.effect_death_title); }},
      {"VFXManager.ancient_fury", [&] { return bool(vfx.ancient_fury); }},
      {"VFXManager.m_ClawsAttack", [&] { return bool(vfx.m_ClawsAttack) && bool(vfx.m_ClawsAttack->m_Claws) && bool(vfx.m_ClawsAttack->m_Claws2); }},
      {"VFXManager.m_UserElementEffects", [&] { return All(vfx.m_UserElementEffects, 3); }},
      {"VFXManager.m_UserIceEffect", [&] { return bool(vfx.m_UserIceEffect); }},
      // Sound, language, pause and the scene loader.
      {"AudioManager.master", [&] { return audio.master != nullptr; }},
      {"AudioManager.tracks", [&] { return All(audio.tracks); }},
      {"AudioManager.clips", [&] { return All(audio.clips, 19); }},
      {"AudioManager.slider_music", [&] { return bool(audio.slider_music); }},
      {"AudioManager.slider_sound", [&] { return bool(audio.slider_sound); }},
      {"LanguageSystem.ui_control", [&] { return languages && All(languages->states, 7) && languages->btn_sprites.size() == 2; }},
      {"LanguageSystem.fonts", [&] { return lang.fonts.size() == 7; }},
      {"PauseControl.pause_text", [&] { return bool(pause.pause_text); }},
      {"PauseControl.fade", [&] { return bool(pause.fade); }},
      {"MySceneManager.fade", [&] { return bool(loader.fade); }},
      {"MySceneManager.load_screen", [&] { return bool(loader.load_screen); }},
      {"MySceneManager.game_ui", [&] { return bool(loader.game_ui); }},
      {"FPS.lbl", [&] { return fps && bool(fps->lbl); }},
      // The windows.
      {"PopupManager.conteiner", [&] { return bool(popups.conteiner); }},
      {"PopupManager.effect", [&] { return bool(popups.effect); }},
      {"PopupManager.alert_msg", [&] { return bool(popups.alert_msg); }},
      {"PopupManager.popups",
       [&] {
         // The windows are looked up by their key in the map, and the value stored under the key
         // is not examined. Windows in the map beyond these names do not fail the row. The first
         // missing name ends the check, and the message names the row, not the window.
         for (const char* w : {"Alert", "GetWisps", "Shards", "EndChoose", "DropUrnDialog", "NeedUpgrade", "ExtractGiftstonePrompt",
                               "NotEnoughEssence", "AncientFuryNowActive", "SuccessSendEmail", "FailureSendEmail"})
           if (!popups.popups.count(w)) return false;
         return true;
       }},
      {"RebirthDialogView.labels",
       [&] {
         // One row covers the whole dialog, so a single unset label or picture fails it. The
         // pointer comes first because Any returns null when the scene has no such dialog.
         return rebirth && All(rebirth->before_labels, 3) && All(rebirth->after_labels, 3) && All(rebirth->cost_labels, 3) &&
                All(rebirth->btn_images, 3) && All(rebirth->btn_pictures, 2) && bool(rebirth->all_shards_label);
       }},
      // Navigation, tabs and the sign views.
      {"NavigationManager.ui_canvas", [&] { return bool(nav.ui_canvas); }},
      {"NavigationManager.positions",
       [&] {
         return nav.pos_tabs && nav.pos_gp_bg && nav.pos_gp_bgfade && nav.pos_gp_bgborder && nav.pos_gp_content && nav.btn_gp_arrow;
       }},
      {"NavigationManager.side_panels", [&] { return All(nav.side_panels, 5); }},
      {"NavigationManager.content", [&] { return All(nav.content, 6); }},
      {"NavigationManager.tab_control",
       [&] {
         // The tab control is reached through the navigation manager's own reference, so this row
         // fails both when that reference is unset and when the control behind it lacks tabs,
         // icons, markers or sprites.
         TabControl* tabs = nav.tab_control.get();
         return tabs && All(tabs->tabs, 6) && All(tabs->tabs_icons, 6) && All(tabs->markers, 6) && All(tabs->tab_sprites, 18) &&
                All(tabs->marker_sprites, 2);
       }},
      {"SignCoverFlow.params_conteiner", [&] { return bool(carousel->params_conteiner); }},
      {"SignCoverFlow.param_row_prefab", [&] { return bool(carousel->param_row_prefab); }},
      {"SignCoverFlow.slots", [&] { return All(carousel->slots, 3); }},
      {"SignSwitcher.views",
       [&] {
         return All(switcher->slots, 3) && All(switcher->sprites, 3) && All(switcher->miniatures, 3) && All(switcher->min_miniatures, 3) &&
                bool(switcher->cur_sign_img) && All(switcher->texts, 2) && bool(switcher->sign_switcher);
       }},
      // The wisps.
      {"WispManager.raycast_cam", [&] { return bool(wisps.raycast_cam); }},
      {"WispManager.targets", [&] { return bool(wisps.flame) && bool(wisps.hp_pos) && bool(wisps.pool_conteiner) && bool(wisps.wisp_obj); }},
      // The miracle panel, the urn dialog and the offer column.
      {"UrnSystem.sprites", [&] { UrnSystem* u = h->manager<UrnSystem>(); return u && All(u->sprites, 5); }},
      {"UrnSystem.urn_views", [&] { UrnSystem* u = h->manager<UrnSystem>(); return u && All(u->urn_views, UrnSystem::kSlots); }},
      {"ShopManager.views",
       [&] {
         // The manager is fetched inside the row, unlike those at the top. If it is missing, this
         // row fails and the rest of the table still runs.
         ShopManager* s = h->manager<ShopManager>();
         return s && All(s->item_views, 20) && bool(s->shop_item_controller) && bool(s->mir_icon) && All(s->mir_sprites, 8);
       }},
      {"CBtnsManager.references",
       [&] {
         CBtnsManager* c = h->manager<CBtnsManager>();
         return c && bool(c->container) && All(c->icons, 3) && bool(c->glow) && bool(c->glow2) && bool(c->miracle_scrollview) &&
                bool(c->miracle_scroll);
       }},
      {"DropUrnDialogView",
       [&] {
         // The dialog is looked up when the row runs, and Any also finds it while it is hidden. No
         // dialog in the scene gives null and a failed row.
         DropUrnDialogView* d = Any<DropUrnDialogView>();
         return d && bool(d->illustration) && bool(d->name) && bool(d->wait) && bool(d->minus) && bool(d->btn_open_now) &&
                bool(d->btn_wait) && bool(d->btn_see_video) && All(d->sprites, 3);
       }},
  };
  // EXPECT rather than ASSERT keeps the loop going after a failure, which is what lets one run
  // report all the unset fields.
  for (const Row& row : rows) EXPECT_TRUE(row.set()) << row.field << " is not set by the scene";
}

// One stage's lift lists: the elements, their real parents and the
// containers above the overlay they go into.
struct Lift {
  // The lists need not be equally long. Several elements may share one main container, and two
  // containers may belong to a single main; the loop that compares rects pairs them by index and
  // falls back to the last main when the mains run out.
  std::vector<TutRect> elements;
  std::vector<TutObj> mains;
  std::vector<TutObj> conteiners;
};

// For stages with one main container and one container above the overlay. It reads the members by
// name, so it compiles for a stage class that has these three fields in this shape, whatever its
// base class.
template <class T>
Lift One(const T* s) {
  return {s->objs_on_first_plane, {s->main_conteiner}, {s->conteiner}};
}
// For stages whose two containers both lie over the same main container. The result has one main
// and two containers, so container 1 is later compared with main 0.
template <class T>
Lift Two(const T* s) {
  return {s->objs_on_first_plane, {s->main_conteiner}, {s->conteiner[0], s->conteiner[1]}};
}

// The lift lists of the stage with that id (-1 the independent one); no
// elements for the stages that lift nothing.
Lift LiftOf(TutorialManager& t, int id) {
  // The id is a position in the list, counted from 0, while the class names count from 1: id 3
  // gives TutStage_04. The stage number in the failure messages is this id. A negative id picks
  // the independent stage, which is kept in a list of its own.
  TutorialLogic* s = id < 0 ? t.indep_objs[0].get() : t.objs[static_cast<size_t>(id)].get();
  // The casts are tried in order and the first match decides, so a class derived from another one
  // listed here must be tested before its base. A null stage fails each cast and ends with the
  // empty result.
  if (auto* x = dynamic_cast<TutStage_02*>(s)) return Two(x);
  if (auto* x = dynamic_cast<TutStage_04*>(s)) {
    Lift l = Two(x);
    // The special card is lifted along with the ordinary elements, so it joins the same list and
    // must meet the same rule about its parent.
    l.elements.insert(l.elements.end(), x->objs_on_first_plane_special.begin(), x->objs_on_first_plane_special.end());
    return l;
  }
  // Just the first entry of each list is taken, so the entries after it are not held to the lift
  // rules.
  if (auto* x = dynamic_cast<TutStage_05*>(s)) return {{x->objs_on_first_plane[0]}, {x->main_conteiner[0]}, {x->conteiner[0]}};
  if (auto* x = dynamic_cast<TutStage_06*>(s)) return Two(x);
  if (auto* x = dynamic_cast<TutStage_08*>(s))
    return {x->objs_on_first_plane, {x->main_conteiners[0], x->main_conteiners[1]}, {x->conteiners[0], x->conteiners[1]}};
  if (auto* x = dynamic_cast<TutStage_09*>(s)) return Two(x);
  if (auto* x = dynamic_cast<TutStage_10*>(s)) return One(x);
  if (auto* x = dynamic_cast<TutStage_11*>(s)) return Two(x);
  if (auto* x = dynamic_cast<TutStage_13*>(s)) return Two(x);
  // Stages are matched by type and not by id, so any stage built on this class is handled here,
  // whatever its place in the list.
  if (auto* x = dynamic_cast<TutStageFourPages*>(s)) return One(x);
  if (auto* x = dynamic_cast<TutStage_16*>(s)) return One(x);
  if (auto* x = dynamic_cast<TutStage_17*>(s)) return One(x);
  // The range takes elements 0 to 2 and needs at least that many; the row TutStage_19.glow expects
  // four. Here each container has its own main, so container 1 is compared with main 1.
  if (auto* x = dynamic_cast<TutStage_19*>(s))
    // Element 3 is only shown in place, in its container above the overlay.
    return {{x->objs_on_first_plane.begin(), x->objs_on_first_plane.begin() + 3}, {x->main_conteiner[0], x->main_conteiner[1]},
            {x->conteiner[0], x->conteiner[1]}};
  if (auto* x = dynamic_cast<TutStage_21*>(s)) return One(x);
  if (auto* x = dynamic_cast<TutStage_22*>(s)) return Two(x);
  if (auto* x = dynamic_cast<IndepTutStage_01*>(s)) return One(x);
  // An empty result makes both loops of the caller do nothing. A new stage that lifts elements
  // therefore needs its own cast above, otherwise its lists go unchecked without a failure.
  return {};
}

// Compares the four corners in world space, so two rects with different parents or anchors match
// when they end up in the same place. Each axis may differ by up to 0.01: x values of 10.000 and
// 10.005 match, 10.00 and 10.02 do not.
bool SameRect(engine::Object& a, engine::Object& b) {
  engine::Vec3 ca[4], cb[4];
  engine::rect_of(a).world_corners(ca);
  engine::rect_of(b).world_corners(cb);
  for (int i = 0; i < 4; ++i)
    if (std::abs(ca[i].x - cb[i].x) > 0.01f || std::abs(ca[i].y - cb[i].y) > 0.01f || std::abs(ca[i].z - cb[i].z) > 0.01f)
      return false;
  return true;
}

// Works in two parts. The table checks the references and the state the tutorial starts in; the
// loop after it then takes the lift lists of each stage and checks where the elements and their
// containers stand in the scene.
TEST_F(Wiring, TheTutorialsSceneReferencesAreSet) {
  TutorialManager* t_ = h->manager<TutorialManager>();
  ASSERT_NE(t_, nullptr);
  TutorialManager& t = *t_;
  const std::vector<Row> rows = {
      {"TutorialManager.fade", [&] { return bool(t.fade) && t.fade->alpha == 0.0f && !t.fade->blocks_raycasts; }},
      {"TutorialManager.continue_obj", [&] { return bool(t.continue_obj) && t.continue_obj->alpha == 0.0f; }},
      {"TutorialManager.spec_objs", [&] { return All(t.spec_objs, TutorialManager::kHintCount); }},
      {"TutorialManager.objs", [&] { return All(t.objs, TutorialManager::kStageCount); }},
      {"TutorialManager.indep_objs", [&] { return All(t.indep_objs, 1); }},
      {"TutorialLogic.alpha_control (every stage)",
       [&] {
         // The stages must start transparent and switched off as well as wired, so a stage left
         // visible in the scene fails here. The independent stage is held to less: its alpha
         // control must be set, but its alpha and active flag are not looked at.
         for (auto& s : t.objs)
           if (!s || !s->alpha_control || s->alpha_control->alpha != 0.0f || s->object().active_self()) return false;
         return t.indep_objs[0] && bool(t.indep_objs[0]->alpha_control);
       }},
      {"hints start hidden", [&] {
         // This reads the object's own active flag, so a hint that is hidden merely because a
         // parent is inactive still fails.
         for (auto& o : t.spec_objs)
           if (!o || o->active_self()) return false;
         return true;
       }},
      {"ShowNextAnimation on hint 5 only",
       [&] {
         for (int i = 0; i < TutorialManager::kHintCount; ++i) {
           auto* next = t.spec_objs[static_cast<size_t>(i)]->get_component<ShowNextAnimation>();
           // The first comparison fails when exactly one side is true: hint 5 without the
           // component, or another hint with it. At i = 4 a found component gives true != false
           // and the row fails. Where the component is present, its m_activateOnDisable must be
           // set too.
           if ((next != nullptr) != (i == 5) || (next && !next->m_activateOnDisable)) return false;
         }
         return true;
       }},
      {"TutStage_04: page 0 inactive, the special card last",
       [&] {
         // The cast gives null when another type of stage stands at this position, so this row and
         // the ones like it below also pin the order of the stages in the list.
         auto* s = dynamic_cast<TutStage_04*>(t.objs[3].get());
         return s && s->stage_objs.size() == 5 && All(s->stage_objs) && !s->stage_objs[0]->active_self() &&
                All(s->objs_on_first_plane_special, 1);
       }},
      {"TutStage_20.glows", [&] {
         auto* s = dynamic_cast<TutStage_20*>(t.objs[19].get());
         return s && All(s->glows, 3) && All(s->objs_on_first_plane, 1);
       }},
      {"TutStage_05.btns", [&] {
         auto* s = dynamic_cast<TutStage_05*>(t.objs[4].get());
         return s && All(s->btns, 2) && !s->btns[0]->active_self() && !s->btns[1]->active_self();
       }},
      {"TutStage_18.mslot1_glow", [&] {
         auto* s = dynamic_cast<TutStage_18*>(t.objs[17].get());
         return s && bool(s->mslot1_glow);
       }},
      {"TutStage_19.glow", [&] {
         auto* s = dynamic_cast<TutStage_19*>(t.objs[18].get());
         return s && bool(s->glow) && All(s->objs_on_first_plane, 4);
       }},
      {"TutStage_01.tap_obj / TutStage_03.arrow", [&] {
         auto* s0 = dynamic_cast<TutStage_01*>(t.objs[0].get());
         auto* s2 = dynamic_cast<TutStage_03*>(t.objs[2].get());
         return s0 && s2 && bool(s0->tap_obj) && bool(s2->arrow);
       }},
      {"the paging counts",
       [&] {
         // Indexed by position in the list, so entry 3 holds the count 3 for TutStage_04 and entry
         // 4 the count 2 for TutStage_05. If kStageCount grows and the list does not, C++ fills
         // the new places with 0, and the new stage is expected to have no pages.
         const int kCounts[TutorialManager::kStageCount] = {0, 0, 0, 3, 2, 0, 0, 3, 0, 0, 2, 0, 1, 1, 3, 0, 1, 1, 3, 0, 0, 1, 3, 3, 3};
         for (int i = 0; i < TutorialManager::kStageCount; ++i)
           if (t.objs[static_cast<size_t>(i)]->continue_count != kCounts[i]) return false;
         return t.indep_objs[0]->continue_count == 0;
       }},
  };
  for (const Row& row : rows) EXPECT_TRUE(row.set()) << row.field << " is not set by the scene";

  // Every lift list: its elements are real interface elements under their
  // real parent, each container draws above the overlay, lets taps through,
  // and lies exactly on the rect of its main container.
  engine::Object* fade = &t.fade->object();
  // Starts at -1 so that the independent stage passes through the same checks as the numbered
  // ones.
  for (int id = -1; id < TutorialManager::kStageCount; ++id) {
    const Lift l = LiftOf(t, id);
    for (size_t k = 0; k < l.elements.size(); ++k) {
      // This is fatal because the next line dereferences the element.
      ASSERT_TRUE(l.elements[k]) << "stage " << id << " element " << k;
      // The direct parent is what counts: an element nested one level deeper under the right
      // container is still reported.
      engine::Object* parent = l.elements[k]->object().parent();
      // One matching parent in either list is enough. The handles are tested before the comparison
      // so that an unset one is not taken for the parent of an element that has none.
      bool under_a_main = false;
      for (const TutObj& m : l.mains) under_a_main = under_a_main || (m && parent == m.get());
      // Stage 19's highlight and stage 18's Insert mark stand in their containers.
      for (const TutObj& c : l.conteiners) under_a_main = under_a_main || (c && parent == c.get());
      EXPECT_TRUE(under_a_main) << "stage " << id << " element " << l.elements[k]->object().name() << " is not under its main container";
    }
    for (size_t k = 0; k < l.conteiners.size(); ++k) {
      ASSERT_TRUE(l.conteiners[k]) << "stage " << id << " conteiner " << k;
      engine::Object& c = *l.conteiners[k].get();
      // The index is held to the last main: with one main and two containers, k = 1 gives min(1,
      // 0) = 0. The size must not be 0, or the subtraction would wrap around; LiftOf returns at
      // least one main whenever it returns a container.
      engine::Object& m = *l.mains[std::min(k, l.mains.size() - 1)].get();
      EXPECT_TRUE(SameRect(c, m)) << "stage " << id << " conteiner " << k << " is not on " << m.name();
      // Both must belong to the same canvas, since the sibling order compared next says nothing
      // about objects on different canvases.
      EXPECT_EQ(c.get_component_in_parent<engine::Canvas>(), fade->get_component_in_parent<engine::Canvas>());
      // It is the container's parent, not the container, that is ranked against the overlay. The
      // higher index counts as drawn later and so on top: 7 against 5 passes, an equal index
      // fails.
      EXPECT_GT(c.parent()->sibling_index(), fade->sibling_index()) << "stage " << id << ": its conteiner is under the overlay";
      EXPECT_FALSE(engine::group_state_of(c).blocks_raycasts) << "stage " << id << ": lifted elements would take taps";
    }
  }
}

// A card widget with everything it shows set.
bool CardViewSet(const UICardView* v) {
  // A null card gives false, so callers can pass a slot's pointer without testing it. It serves
  // both the hand and the carousels, so a field added here is demanded of both.
  return v && v->rect && v->illustration && v->alpha_control && v->name && v->descr;
}

// A carousel's five cards, its own touch strip and its empty-list text.
bool CarouselSet(const CardCarousel* c, bool empty_text = true) {
  // The null test comes first because everything after it reads the carousel. All then makes sure
  // that the slots are there in full number before the loop looks inside them. Passing false for
  // empty_text drops the demand for the text, as the booster's carousel does.
  if (!c || !All(c->slots, CardCarousel::kSlots) || !c->touch_area || (empty_text && !c->empty_text)) return false;
  for (const auto& v : c->slots)
    if (!CardViewSet(v.get())) return false;
  return true;
}

// A bestiary card: its detail view (with the dimming) and its back side.
bool BestiaryCardSet(const UICardView* v) {
  // Each step gives null when the one before it is missing, so a card without a detail view leaves
  // both pointers null and the last line returns false without dereferencing either.
  const UIDetailCardView* d = v ? v->m_DetailView.get() : nullptr;
  const UIBackSideCardView* b = d ? d->m_BackSide.get() : nullptr;
  return d && d->rect && d->fade && b && b->rect && b->name && b->descr && b->m_ContentRect;
}

// The card views are reached by three routes: the deck and the bestiary through GameManager, the
// booster's carousel through VFXManager's effect, and the hand's controller by a search that
// includes hidden objects. The managers are asserted, while the views may be null and are judged
// by their rows.
TEST_F(Wiring, TheCardsSceneReferencesAreSet) {
  // The spell cards stand behind their gate in a new game: the hand and its
  // controller exist, hidden.
  CardManager* cards_ = h->manager<CardManager>();
  ASSERT_NE(cards_, nullptr);
  CardManager& cards = *cards_;
  CardArmCotroller* arm = Any<CardArmCotroller>();
  VFXManager* vfx = h->manager<VFXManager>();
  GUIManager* gui = h->manager<GUIManager>();
  ASSERT_TRUE(vfx && gui);
  // A missing booster effect or a missing container leaves booster_flow null. That fails both
  // booster rows below instead of crashing here.
  BoosterEffect* booster = vfx->booster_effect.get();
  BoosterCardCoverFlow* booster_flow =
      booster && booster->booster_conteiner ? booster->booster_conteiner->get_component<BoosterCardCoverFlow>() : nullptr;
  CardCoverFlow* deck = gm->card_coverflow.get();
  MonsterCardCoverFlow* bestiary = gm->monster_card_coverflow.get();
  // The layer is looked up by name, and the row on touch areas treats a negative number as a layer
  // that does not exist. Without that test, objects carrying the same negative value would seem to
  // match.
  const int layer = engine::layer_from_name(CardArmCotroller::kLayer);

  const std::vector<Row> rows = {
      {"CardManager.cards_in_arm",
       [&] {
         // The size and null check must pass before the loop goes into the cards: a hand with a
         // card too few fails here, even if each card it has is complete.
         if (!All(cards.cards_in_arm, CardManager::kHandCap)) return false;
         for (const auto& v : cards.cards_in_arm)
           if (!CardViewSet(v.get())) return false;
         return true;
       }},
      // Each touch area on the layer "cards", its slot the second part of its name.
      {"CardManager.card_in_arm_cols",
       [&] {
         // All has to pass first because the loop dereferences each collider to reach its object.
         if (!All(cards.card_in_arm_cols, CardManager::kHandCap) || layer < 0) return false;
         for (size_t i = 0; i < cards.card_in_arm_cols.size(); ++i) {
           const engine::Object& o = cards.card_in_arm_cols[i]->object();
           const std::string& n = o.name();
           // The slot number is the text between the first and second underscore: in "x_3_y" they
           // stand at 1 and 3, so one character, "3", is taken. Without a second underscore the
           // rest of the name is used. A name with no underscore is refused before the substr,
           // since a + 1 would wrap to 0 and a plain "3" would match. "x_03" fails because the
           // comparison is by text.
           const size_t a = n.find('_');
           if (o.layer != layer || !o.get_component<engine::BoxCollider>() || a == std::string::npos ||
               n.substr(a + 1, n.find('_', a + 1) - a - 1) != std::to_string(i))
             return false;
         }
         return true;
       }},
      {"CardManager.deck_state_sprites", [&] { return All(cards.deck_state_sprites, 2); }},
      {"CardManager.deck_img", [&] { return bool(cards.deck_img); }},
      {"CardManager.deck_text", [&] { return bool(cards.deck_text); }},
      {"CardManager.death_mark_count", [&] { return bool(cards.death_mark_count) && !cards.death_mark_count->object().active_self(); }},
      {"CardManager.hand_root", [&] { return bool(cards.hand_root) && !cards.hand_root->active_self(); }},
      {"CardArmCotroller.raycast_cam", [&] { return arm && bool(arm->raycast_cam); }},
      {"GUIManager labels L_deck_timer, L_cur_cards_count",
       [&] { return gui->FindLabel("L_deck_timer") && gui->FindLabel("L_cur_cards_count"); }},
      {"GameManager.monster_card_coverflow", [&] { return bool(bestiary); }},
      {"CardCoverFlow (the deck)", [&] { return CarouselSet(deck); }},
      {"MonsterCardCoverFlow (the bestiary)",
       [&] {
         // The common carousel check runs first, so the loop over the detail views can count on a
         // non-null bestiary with its slots set.
         if (!CarouselSet(bestiary)) return false;
         for (const auto& v : bestiary->slots)
           if (!BestiaryCardSet(v.get())) return false;
         return true;
       }},
      {"BoosterCardCoverFlow (the booster's cards)", [&] { return CarouselSet(booster_flow, false); }},
      {"BoosterEffect",
       [&] {
         // The middle objects may be of any number but none. The effect must be wired and yet
         // switched off, so a booster effect left active in the scene fails this row as well.
         return booster && All(booster->chains, 8) && All(booster->angles, 4) && All(booster->middle_objs) &&
                bool(booster->boom_effect) && bool(booster->booster_last_effect) && booster_flow &&
                !booster->object().active_self();
       }},
  };
  for (const Row& row : rows) EXPECT_TRUE(row.set()) << row.field << " is not set by the scene";
}

// Reads what the harness's video service recorded while SetUp booted the scenes, so the test
// itself makes no call to start it. The id and the test flag are compared with the loaded settings
// and not with fixed values, so changing the settings needs no change here.
TEST_F(Wiring, TheRewardedVideoServiceStartsFromTheSettings) {
  EXPECT_EQ(h->videos().initialize_calls, 1);
  EXPECT_EQ(h->videos().game_id, platform::Settings::get().ads_game_id);
  EXPECT_EQ(h->videos().test_mode, platform::Settings::get().ads_test);
  EXPECT_TRUE(h->videos().is_initialized());
  // A second boot of the scenes does not start it again.
  h->restart();
  // The count runs on across the restart, so a second start would show up as 2. gm was taken
  // before the restart and is not used after it.
  EXPECT_EQ(h->videos().initialize_calls, 1);
}

}  // namespace
