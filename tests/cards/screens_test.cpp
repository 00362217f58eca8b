// The spell cards' screens: the hand's layout and its touches (a card raised,
// pulled out and played by a drag, or lowered back), the carousels' steps, the
// card views' settle after a turn, the booster opening; on the shipped scene,
// reached as a player does through the developer row. With
// SPIRITWALK_CARD_SHOTS set to a folder, a last test writes screenshots.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/rect_transform.h"
#include "game/cards/MonsterCardManager.h"
#include "game/core/LanguageSystem.h"
#include "game/rewards/ShopManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/VFXManager.h"
#include "scenes/card_screens.h"
#include "tests/cards/cards_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace cards_test {
namespace {

using testing_support::GameHarness;

TEST(HandLayout, TheTableFansEachHandSize) {
  struct Row {
    int n, slot;
    float x, y, tilt, col_x, col_z;
  } rows[] = {{1, 0, 80, 48, 0, 80, 368},    {3, 0, -20, 30, 10, -50, 368}, {3, 1, 80, 48, 0, 50, 366},
              {3, 2, 180, 30, -10, 150, 364}, {2, 0, 20, 30, 10, -10, 368},   {2, 1, 140, 30, -10, 160, 366},
              {4, 3, 190, 0, -15, 200, 362},  {5, 0, -40, 10, 20, -80, 368},  {5, 4, 200, 10, -20, 240, 360}};
  for (const Row& r : rows) {
    const CardManager::HandPose p = CardManager::LayoutRow(r.n, r.slot);
    EXPECT_EQ(p.pos.x, r.x) << r.n << "/" << r.slot;
    EXPECT_EQ(p.pos.y, r.y) << r.n << "/" << r.slot;
    EXPECT_EQ(p.pos.z, 360.0f);
    EXPECT_EQ(p.tilt, r.tilt) << r.n << "/" << r.slot;
    EXPECT_EQ(p.col.x, r.col_x) << r.n << "/" << r.slot;
    EXPECT_EQ(p.col.y, -20.0f);
    EXPECT_EQ(p.col.z, r.col_z) << r.n << "/" << r.slot;
  }
  // Outside the table nothing is laid out.
  EXPECT_EQ(CardManager::LayoutRow(6, 0).pos.z, 0.0f);
  EXPECT_EQ(CardManager::LayoutRow(0, 0).pos.z, 0.0f);
  EXPECT_EQ(CardManager::LayoutRow(3, 3).pos.z, 0.0f);
}

// ----- carousels -----

class CarouselTest : public CardsTest {
 protected:
  CarouselTest() {
    root = te.engine().create_object("deck", nullptr);
    engine::Object* canvas = &engine::create_canvas(te.engine(), "c")->object();
    root->set_parent(canvas);
    flow = root->add_component<CardCoverFlow>();
    for (int k = 0; k < 5; ++k)
      flow->slots.emplace_back(
          scenes::build_card_view(te.engine(), canvas, "v" + std::to_string(k), {0.0f, 0.0f}, {180.0f, 250.0f}, "none"));
    cards->GenerateSkills();
    gm->card_coverflow = flow;
  }
  // The kind shown by slot k.
  std::string Shown(int k) { return flow->slots[static_cast<size_t>(k)]->name->text; }

  engine::Object* root = nullptr;
  CardCoverFlow* flow = nullptr;
};

TEST_F(CarouselTest, StepsLoadTheEntryComingIntoReachAndClampWhenTheListShrinks) {
  // Seven kinds, one entry each: the list is the inventory in order.
  for (int kind : {4, 5, 6, 7, 9, 11, 19}) cards->AddCard(kind, 0, kind == 19 ? 3 : 1);
  flow->UpdateCoverFlow();
  EXPECT_EQ(flow->cards_count, 7);
  EXPECT_EQ(flow->curent_value, 0);
  EXPECT_EQ(Shown(2), cards->GetCardName2(4));
  EXPECT_EQ(Shown(3), cards->GetCardName2(5));
  EXPECT_FLOAT_EQ(flow->slots[0]->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(flow->slots[1]->Alpha(), 0.0f);
  struct Step {
    bool forward;
    int want_value;
    int loaded_slot;
    int want_kind_loaded;
  } steps[] = {{true, 1, 4, 7}, {true, 2, 4, 9}, {true, 3, 4, 11}, {true, 4, 4, 19},
               {false, 3, 0, 5}, {false, 2, 0, 4}, {false, 1, 0, 19}};
  for (const Step& s : steps) {
    if (s.forward)
      flow->StepForward();
    else
      flow->StepBackward();
    EXPECT_EQ(flow->curent_value, s.want_value);
    EXPECT_EQ(Shown(s.loaded_slot), cards->GetCardName2(s.want_kind_loaded)) << s.want_value;
  }
  // Forward to the kind with three copies: the count label follows the centre.
  flow->StepForward();
  flow->StepForward();
  flow->StepForward();
  flow->StepForward();
  flow->StepForward();
  EXPECT_EQ(flow->curent_value, 6);
  EXPECT_EQ(Shown(2), cards->GetCardName2(19));
  // The list shrinks under the centre: the centre comes back into it.
  cards->free_card_ids.resize(3);
  flow->UpdateCoverflowCards();
  EXPECT_EQ(flow->cards_count, 3);
  EXPECT_EQ(flow->curent_value, 2);
  EXPECT_EQ(Shown(2), cards->GetCardName2(6));
  cards->free_card_ids.clear();
  flow->UpdateCoverflowCards();
  EXPECT_EQ(flow->curent_value, 0);
  flow->StepForward();  // nothing to load: no index outside the list
}

TEST_F(CarouselTest, AShortListHidesItsEmptySlots) {
  cards->AddCard(9, 0, 2);
  cards->AddCard(24, 0, 1);
  flow->UpdateCoverFlow();
  EXPECT_EQ(flow->cards_count, 2);
  EXPECT_EQ(Shown(2), cards->GetCardName2(9));
  EXPECT_EQ(Shown(3), cards->GetCardName2(24));
  const float want[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(flow->slots[static_cast<size_t>(k)]->Alpha(), want[k]) << k;
}

// ----- the card views' settle -----

TEST_F(CardsTest, AutoRotateSettlesOnAFaceFromEveryAngle) {
  struct Row {
    float from, face;
  } rows[] = {{-100.0f, 180.0f}, {-49.0f, 0.0f}, {62.0f, 0.0f}, {100.0f, 180.0f}, {250.0f, 180.0f}, {38.9f, 0.0f}};
  for (const Row& r : rows) {
    UICardView* v = scenes::build_card_view(te.engine(), nullptr, "card", {0.0f, 0.0f}, {180.0f, 250.0f}, "none");
    auto* d = v->object().add_component<UIDetailCardView>();
    v->object().transform().local_rotation = engine::Quat::angle_axis(r.from, engine::Vec3::up());
    d->start_routine("AutoRotate", d->AutoRotate());
    int frames = 0;
    while (d->m_coroutineIsActive && frames < 200) {
      te.step();
      ++frames;
    }
    EXPECT_FALSE(d->m_coroutineIsActive) << r.from;
    EXPECT_LT(frames, 30) << r.from;
    EXPECT_NEAR(d->Angle(), r.face, 0.01f) << r.from;
    te.engine().destroy(&v->object());
    te.step();
  }
}

TEST_F(CardsTest, TheDetailViewZoomsOnATapAndTurnsWhileZoomed) {
  UICardView* v = scenes::build_card_view(te.engine(), nullptr, "card", {0.0f, 0.0f}, {180.0f, 250.0f}, "none");
  auto* d = v->object().add_component<UIDetailCardView>();
  d->PointerDown({100.0f, 100.0f});
  d->PointerUp();
  te.step(12);
  EXPECT_TRUE(d->m_IsDitailed);
  EXPECT_FLOAT_EQ(v->rect->anchored_position_3d().z, -400.0f);
  // Ten pixels to the left turn it by 38.9 degrees; released, it settles face up.
  d->PointerDown({100.0f, 100.0f});
  d->PointerDrag({90.0f, 100.0f});
  EXPECT_NEAR(d->Angle(), 38.9f, 0.01f);
  d->PointerUp();
  te.step(30);
  EXPECT_NEAR(d->Angle(), 0.0f, 0.01f);
  EXPECT_TRUE(d->m_IsDitailed);
  // A second tap zooms out; a card behind the centre does not zoom.
  d->PointerDown({100.0f, 100.0f});
  d->PointerUp();
  te.step(12);
  EXPECT_FALSE(d->m_IsDitailed);
  EXPECT_FLOAT_EQ(v->rect->anchored_position_3d().z, 0.0f);
  v->rect->set_anchored_position_3d({0.0f, 0.0f, 180.0f});
  d->PointerDown({100.0f, 100.0f});
  d->PointerUp();
  te.step(12);
  EXPECT_FALSE(d->m_IsDitailed);
  // Hidden mid-zoom, the zoom completes: nothing stays busy.
  v->rect->set_anchored_position_3d({0.0f, 0.0f, 0.0f});
  d->PointerDown({100.0f, 100.0f});
  d->PointerUp();
  te.step(2);
  v->object().set_active(false);
  EXPECT_FALSE(d->m_coroutineIsActive);
  EXPECT_FALSE(d->m_IsDitailed);
}

TEST(BackSide, ContentHeightFollowsTheDescription) {
  EXPECT_FLOAT_EQ(UIBackSideCardView::ContentHeight(100), 140.0f);
  EXPECT_FLOAT_EQ(UIBackSideCardView::ContentHeight(200), 280.0f);
}

// ----- the shipped scene, as a player reaches it -----

GameHarness::Options Developer() {
  // The card screens in a running battle, not the tutorial before them.
  GameHarness::Options o = GameHarness::Options::PastTutorial();
  o.developer = true;
  return o;
}

// The developer row's card door: the gate opens and a booster plays; its
// close button ends the presentation. Back on the game screen.
void OpenCards(GameHarness& h) {
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.run_for(2.0);
  ASSERT_TRUE(h.press("SettingsButton"));
  h.run_for(1.5);
  ASSERT_TRUE(h.touch("dev_open_cards"));
  h.run_for(3.0);
}

// The presentation's close button (the booster's, or any other's).
void CloseBooster(GameHarness& h) {
  VFXManager* vfx = h.manager<VFXManager>();
  ASSERT_TRUE(vfx && vfx->booster_effect);
  ASSERT_TRUE(h.touch(vfx->booster_effect->object().parent()->find_descendant("close")));
  h.run_for(1.5);
}

// The settings' back arrow: the game screen again.
void CloseSettings(GameHarness& h) {
  engine::Object* panel = h.find("SettingsPanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(h.touch(panel->find_descendant("back")));
  h.run_for(1.5);
}

TEST(CardScreens, TheBoosterOpensIntoAnEmptyInventory) {
  GameHarness h(Developer());
  OpenCards(h);
  CardManager* cards = h.manager<CardManager>();
  ASSERT_NE(cards, nullptr);
  const SkillInv want[] = {{5, 0, 1}, {6, 0, 1}, {9, 0, 1}, {24, 0, 1}, {7, 0, 2}, {11, 0, 2}, {19, 0, 3}, {4, 0, 4}};
  ASSERT_EQ(cards->inventory.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(cards->inventory[i], want[i]) << i;
  EXPECT_EQ(cards->free_card_ids.size(), 8u);
  EXPECT_EQ(cards->all_cards, 15);
  EXPECT_EQ(cards->deck_status, DeckStatus::Enable);
  // The booster's carousel: kind 5 in the centre, 6 and 9 to its right.
  BoosterCardCoverFlow* flow = h.find("booster_conteiner")->get_component<BoosterCardCoverFlow>();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->curent_value, 0);
  EXPECT_EQ(flow->slots[2]->name->text, cards->GetCardName2(5));
  EXPECT_EQ(flow->slots[3]->name->text, cards->GetCardName2(6));
  EXPECT_EQ(flow->slots[4]->name->text, cards->GetCardName2(9));
  // A swipe turns the booster's cards.
  ASSERT_TRUE(h.drag_on(flow->slots[2]->object().name(), {-400.0f, 0.0f}, 16));
  h.step(2);
  EXPECT_GT(flow->curent_value, 0);
  EXPECT_EQ(flow->slots[2]->name->text, cards->GetCardName2(CardManager::BoosterCards()[static_cast<size_t>(flow->curent_value)].id));
  // Closing hides the booster: a later presentation neither replays it nor grants again.
  CloseBooster(h);
  EXPECT_FALSE(h.shown("booster"));
  h.manager<VFXManager>()->Drop(DROPVFX::Dust, "5");
  h.run_for(3.0);
  EXPECT_FALSE(h.shown("booster"));
  EXPECT_EQ(cards->all_cards, 15);
  CloseBooster(h);

  // A booster closed before its cards came grants them all the same.
  ASSERT_TRUE(h.touch("dev_open_cards"));
  h.run_for(0.5);
  CloseBooster(h);
  EXPECT_EQ(cards->all_cards, 30);
  // The next opening starts clean: its burst, its cards from the first.
  ASSERT_TRUE(h.touch("dev_open_cards"));
  h.run_for(3.0);
  EXPECT_EQ(cards->all_cards, 45);
  EXPECT_EQ(flow->curent_value, 0);
  EXPECT_EQ(flow->slots[2]->name->text, cards->GetCardName2(5));
  EXPECT_EQ(cards->inventory.size(), 8u);
}

TEST(CardScreens, ACardIsDrawnAndPlayedByADragOrFallsBack) {
  GameHarness h(Developer());
  OpenCards(h);
  CloseBooster(h);
  CloseSettings(h);
  CardManager* cards = h.manager<CardManager>();
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(h.label("L_deck_count"), "15/30");
  ASSERT_TRUE(h.touch("deck_btn"));
  ASSERT_EQ(cards->card_in_arm_ids.size(), 1u);
  EXPECT_EQ(cards->all_cards, 14);
  EXPECT_FALSE(h.label("L_deck_timer").empty());
  h.run_for(0.5);
  ASSERT_TRUE(h.shown("HandCard_0"));
  ASSERT_TRUE(h.shown("HandCol_0"));

  // A short drag keeps the card in the hand.
  ASSERT_TRUE(h.drag_on("HandCol_0", {0.0f, 40.0f}, 8));
  h.run_for(0.5);
  CardArmCotroller* arm = h.manager<CardArmCotroller>();
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(cards->card_in_arm_ids.size(), 1u);
  EXPECT_EQ(arm->sel_slot, -1);
  EXPECT_FALSE(arm->Busy());

  // Pulled out and released high on the screen, it is played.
  ASSERT_TRUE(h.drag_on("HandCol_0", {0.0f, 700.0f}, 12));
  h.run_for(0.5);
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  EXPECT_FALSE(h.shown("HandCard_0"));
  EXPECT_FALSE(h.shown("HandCol_0"));
  EXPECT_FALSE(arm->Busy());
  EXPECT_EQ(cards->all_cards, 14) << "a played card never returns to the deck";
}

TEST(CardScreens, QuickTapsThePanelAndAPullOutMidRaiseLeaveTheHandIdle) {
  GameHarness h(Developer());
  OpenCards(h);
  CloseBooster(h);
  CloseSettings(h);
  CardManager* cards = h.manager<CardManager>();
  ASSERT_TRUE(h.touch("deck_btn"));
  h.run_for(0.5);
  CardArmCotroller* arm = h.manager<CardArmCotroller>();
  ASSERT_TRUE(arm && cards);
  // Taps in quick succession: one lowering at a time, and none without a card.
  ASSERT_TRUE(h.touch("HandCol_0"));
  ASSERT_TRUE(h.touch("HandCol_0"));
  h.step();
  ASSERT_TRUE(h.touch("HandCol_0"));
  h.run_for(1.0);
  EXPECT_FALSE(arm->Busy());
  EXPECT_FALSE(arm->nowEnd);
  EXPECT_FALSE(arm->isAnim || arm->isAnimReverse);
  ASSERT_EQ(cards->card_in_arm_ids.size(), 1u);
  const engine::Vec3 rest = h.find("HandCard_0")->get_component<UICardView>()->rect->anchored_position_3d();
  EXPECT_NEAR(rest.x, cards->cards_pos[0].x, 0.01f);
  EXPECT_NEAR(rest.y, cards->cards_pos[0].y, 0.01f);

  // The game panel raised hides the touch areas; lowered, they are back.
  ASSERT_TRUE(h.touch("gp_toggle"));
  h.run_for(1.2);
  EXPECT_FALSE(h.shown("HandCol_0"));
  ASSERT_TRUE(h.touch("gp_toggle"));
  h.run_for(1.2);
  EXPECT_TRUE(h.shown("HandCol_0"));

  // Pulled out while the raise still runs: the card follows and is played.
  ASSERT_TRUE(h.drag_on("HandCol_0", {0.0f, 700.0f}, 2));
  h.run_for(0.5);
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  EXPECT_FALSE(arm->Busy());
  EXPECT_FALSE(arm->isAnim || arm->isAnimReverse || arm->isCardSelected);
}

TEST(CardScreens, TheCardsPanelTurnsItsCarouselsApart) {
  GameHarness h(Developer());
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.run_for(1.0);
  // Enemies met before the gate opens (the spawns record them).
  MonsterCardManager* beasts = h.manager<MonsterCardManager>();
  ASSERT_NE(beasts, nullptr);
  for (int id : {0, 1, 2, 3, 4, 5}) beasts->TryToAddNewCard(id);
  OpenCards(h);
  CloseBooster(h);
  CloseSettings(h);
  ASSERT_TRUE(h.touch("gp_toggle"));
  h.run_for(1.2);
  ASSERT_TRUE(h.touch("tab_4"));
  h.run_for(1.5);
  GameManager* gm = h.manager<GameManager>();
  CardCoverFlow* deck = gm->card_coverflow.get();
  MonsterCardCoverFlow* bestiary = gm->monster_card_coverflow.get();
  ASSERT_TRUE(deck && bestiary);
  ASSERT_TRUE(deck->IsSetUp());
  ASSERT_TRUE(bestiary->IsSetUp());
  EXPECT_EQ(bestiary->cards_count, beasts->GetMonsterCardCount());
  const LanguageSystem* lang = h.manager<LanguageSystem>();
  const MonstersDescription* first = lang->GetMonsterDescriptionById(beasts->GetMonsterCardList()[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(bestiary->slots[2]->name->text, first->name);

  // A swipe over the bestiary turns the bestiary only.
  ASSERT_TRUE(h.drag_on(bestiary->slots[2]->object().name(), {-300.0f, 0.0f}, 10));
  h.run_for(0.3);
  EXPECT_EQ(bestiary->curent_value, 1);
  EXPECT_EQ(deck->curent_value, 0);
  // The deck's arrow steps the deck and sets its count.
  ASSERT_TRUE(h.touch("deck_next"));
  h.run_for(0.6);
  EXPECT_EQ(deck->curent_value, 1);
  EXPECT_EQ(h.label("L_cur_cards_count"), "x 1");
  // The centre bestiary card zooms on a tap, and the panel closed mid-zoom
  // leaves nothing stuck.
  ASSERT_TRUE(h.touch(&bestiary->slots[2]->object()));
  h.step(2);
  EXPECT_TRUE(bestiary->IsCardOpendToDetailed());
  h.run_for(0.5);
  ASSERT_TRUE(h.touch(&bestiary->slots[2]->object()));
  h.run_for(0.5);
  EXPECT_FALSE(bestiary->IsCardOpendToDetailed());
  // Zoom again and leave the panel at once: the zoom completes.
  ASSERT_TRUE(h.touch(&bestiary->slots[2]->object()));
  h.step();
  ASSERT_TRUE(bestiary->IsCardOpendToDetailed());
  ASSERT_TRUE(h.touch(h.find("CardsPanel")->find_descendant("close")));
  h.run_for(1.5);
  EXPECT_FALSE(bestiary->IsCardOpendToDetailed());
  EXPECT_FALSE(bestiary->now_sliding);
  for (const auto& v : bestiary->slots) EXPECT_FALSE(v->m_DetailView->m_coroutineIsActive);
  EXPECT_FLOAT_EQ(bestiary->slots[2]->rect->anchored_position_3d().z, 0.0f);
}

void Shot(GameHarness& h, const std::string& dir, const char* name) {
  h.step();
  EXPECT_TRUE(testing_support::headless(h.engine()).write_screenshot(dir + "/" + name + ".png", true));
}

TEST(CardScreens, Screenshots) {
  const char* env = std::getenv("SPIRITWALK_CARD_SHOTS");
  if (!env || !*env) GTEST_SKIP() << "set SPIRITWALK_CARD_SHOTS to a folder to write them";
  const std::string dir = env;
  GameHarness h(Developer());
  testing_support::headless(h.engine()).set_window_size(750, 1334);
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.run_for(1.0);
  if (MonsterCardManager* beasts = h.manager<MonsterCardManager>())
    for (int id : {0, 1, 2, 3}) beasts->TryToAddNewCard(id);
  ASSERT_TRUE(h.press("SettingsButton"));
  h.run_for(1.5);
  ASSERT_TRUE(h.touch("dev_open_cards"));
  h.run_for(1.2);
  Shot(h, dir, "booster_bound");
  h.run_for(0.5);
  Shot(h, dir, "booster_opening");
  h.run_for(1.5);
  Shot(h, dir, "booster_cards");
  CloseBooster(h);
  CloseSettings(h);
  ASSERT_TRUE(h.touch("deck_btn"));
  h.run_for(0.5);
  h.manager<CardManager>()->end = 0.0;
  h.run_for(1.2);
  ASSERT_TRUE(h.touch("deck_btn"));
  h.run_for(0.5);
  Shot(h, dir, "hand_two");
  ASSERT_TRUE(h.touch("gp_toggle"));
  h.run_for(1.2);
  ASSERT_TRUE(h.touch("tab_4"));
  h.run_for(1.5);
  Shot(h, dir, "cards_panel");
  GameManager* gm = h.manager<GameManager>();
  ASSERT_TRUE(h.touch(&gm->monster_card_coverflow->slots[2]->object()));
  h.run_for(0.8);
  Shot(h, dir, "bestiary_zoomed");
  ASSERT_TRUE(h.drag_on(gm->monster_card_coverflow->slots[2]->object().name(), {-40.0f, 0.0f}, 4));
  h.run_for(1.0);
  Shot(h, dir, "bestiary_back");
}

}  // namespace
}  // namespace cards_test

namespace cards_test {
namespace {

// The hand's shop item at the cap: refused, nothing charged, even when the
// stock the list shows is stale.
TEST_F(CardsTest, TheShopsHandSlotAtTheCapChargesNothing) {
  ShopManager* shop = ShopManager::Instance();
  ASSERT_NE(shop, nullptr);
  shop->GenerateItems();
  cards->max_cards_in_arm = CardManager::kHandCap;
  shop->items[0].instock = 1;
  gm->user.essence = 1000;
  shop->ShowMiracle(0);
  EXPECT_EQ(gm->user.essence, 1000);
  EXPECT_EQ(cards->max_cards_in_arm, CardManager::kHandCap);
  EXPECT_EQ(shop->GetInStock(0), 0);
}

}  // namespace
}  // namespace cards_test
