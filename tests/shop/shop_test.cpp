// The essence shop: the list, the items' prices, purchases and refusals, the
// video row's cooldown, the daily grant and the save section.
#include <gtest/gtest.h>

#include "engine/rect_transform.h"
#include "game/cards/CardManager.h"
#include "game/combat/DeadController.h"
#include "game/rewards/AdsSystem.h"
#include "game/rewards/ShopManager.h"
#include "platform/error.h"
#include "platform/preferences.h"
#include "tests/shop/shop_fixture.h"

namespace shop_test {
namespace {

using platform::ShowResult;

// The panel's twenty rows: view k (1-8) is item k - 1, view 9 the video row,
// the rest sale and offer rows.
class ShopListTest : public ShopTest {
 protected:
  // Rows are made hidden, so one that is active after Init was put on the list by it. They are
  // registered in order, which makes the index in item_views equal to v. Only view 9 gets the
  // video button and its countdown label, and only view 4 a description.
  ShopListTest() {
    shop = ShopManager::Instance();
    cards = CardManager::Instance();
    // What a first start gives.
    cards->max_cards_in_arm = CardManager::kStartHand;
    engine::Object* list = engine::create_ui_object(t.engine(), "list", nullptr);
    shop->shop_item_controller = &engine::rect_of(*list);
    for (int v = 0; v < 20; ++v) {
      engine::Object* o = engine::create_ui_object(t.engine(), "row" + std::to_string(v), list);
      auto* row = o->add_component<ShopItemView>();
      row->rect = &engine::rect_of(*o);
      row->type = v == 0 ? ItemType::UrnArea : v <= 8 ? ItemType::Item : v == 9 ? ItemType::Ads
                                                    : v == 19 ? ItemType::Promo : ItemType::InnApp;
      row->id = v >= 1 && v <= 8 ? v - 1 : -1;
      if (v == 9) {
        row->btn_see = engine::create_ui_object(t.engine(), "btn_see", o);
        row->ads_wait = engine::create_ui_object(t.engine(), "ads_wait", o)->add_component<engine::Text>();
        row->ads_wait->object().set_active(false);
      }
      if (v == 4) row->descr = engine::create_ui_object(t.engine(), "descr", o)->add_component<engine::Text>();
      o->set_active(false);
      shop->item_views.emplace_back(row);
    }
  }
  // v is the fixed index of the view, not its place in the shop's list: in the first-run list view
  // 4 stands third.
  ShopItemView* Row(int v) { return shop->item_views[static_cast<size_t>(v)].get(); }

  ShopManager* shop = nullptr;
  CardManager* cards = nullptr;
};

// Runs without the "save" preference, so Init starts from FirstRunList and then inserts view 18 at
// index 5, ahead of the video row. ads_view_id keeps that row's view index, 9, although it stands
// at index 6, while view_id is a place in the list.
TEST_F(ShopListTest, FirstRunListsAllButFiveRowsThenViewEighteen) {
  EXPECT_EQ(ShopManager::FirstRunList(20), (std::vector<int32_t>{0, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  shop->Init();
  EXPECT_EQ(shop->item_views_ids, (std::vector<int32_t>{0, 3, 4, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_TRUE(Row(18)->object().active_self());
  EXPECT_FALSE(Row(1)->object().active_self());
  EXPECT_EQ(shop->ads_view_id, 9);
  // View 4 (the wisps) is laid out third and so describes the wisp boost.
  EXPECT_EQ(Row(4)->view_id, 2);
  EXPECT_EQ(Row(4)->descr->get_text().rfind("<mir_descr_04>", 0), 0u);
  // Rows stack downwards from -105; the urn area is the tallest.
  float top = 0.0f;
  // View 3 is second in the list, so its offset is the starting -105 less the urn area's 690. View
  // 1 is not listed and has no offset.
  ASSERT_TRUE(shop->RowOffset(3, top));
  EXPECT_EQ(top, -105.0f - 690.0f);
  EXPECT_FALSE(shop->RowOffset(1, top));
}

TEST_F(ShopListTest, SavedListsAreCheckedAtStart) {
  // With this preference set, Init keeps the saved ids that are usable instead of taking the
  // first-run list at once. The key is deleted at the end because the first-run test counts on its
  // absence.
  platform::Preferences::instance().set_int("save", 1);
  const struct {
    const char* name;
    std::vector<int32_t> saved;
    std::vector<int32_t> listed;
  } cases[] = {
      {"kept as saved", {0, 9, 3}, {0, 9, 3}},
      {"empty: the first-run list", {}, {0, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"no urn area: the first-run list", {3, 4}, {0, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"indices beyond the rows and repeats dropped", {0, 3, 99, 3, 20}, {0, 3}},
  };
  for (const auto& c : cases) {
    shop->item_views_ids = c.saved;
    // Set beforehand, as a first Init leaves it; the expected lists then hold no view 18.
    shop->promo[8] = true;
    shop->Init();
    EXPECT_EQ(shop->item_views_ids, c.listed) << c.name;
  }
  // A short list and a special position past its end never insert out of range.
  shop->item_views_ids = {0};
  shop->AddItemToShopToSpecialPos(17, 5);
  EXPECT_EQ(shop->item_views_ids, (std::vector<int32_t>{0, 17}));
  platform::Preferences::instance().delete_key("save");
}

TEST_F(ShopListTest, PricesAndStocks) {
  const struct {
    int id;
    int stock;
    int price;
  } cases[] = {{0, 2, 200}, {0, 1, 450}, {0, 0, 0},    {1, 40, 50},  {1, 31, 50}, {1, 30, 100},
               {1, 21, 100}, {1, 20, 150}, {1, 11, 150}, {1, 10, 200}, {4, -1, -1}, {7, -1, 5}};
  shop->GenerateItems();
  // Item 0 costs 200 with two left and 450 for the last one. Item 1 rises by 50 for every ten sold
  // out of 40: 31 left means 9 sold and still 50, 30 left means 10 sold and 100. Item 7 has a
  // price at stock -1, so a negative stock does not mean sold out.
  for (const auto& c : cases) {
    shop->items[static_cast<size_t>(c.id)].instock = c.stock;
    EXPECT_EQ(shop->GetPriceByID(c.id), c.price) << c.id << " at " << c.stock;
  }
  EXPECT_EQ(shop->GetStringPriceByID(4), RPG::MegaInt{1000}.ToString());
  // Stocks follow the card limits, so a restart neither refills them nor passes a limit.
  cards->max_cards_in_arm = 4;
  cards->max_card_in_deck = 65;
  shop->GenerateItems();
  // The hand limit ends at 5, so 4 leaves one to sell; a deck limit of 65 leaves five. Out of
  // range, the stock is clamped: a hand of 9 gives 0 and not -4, and a deck of 10 gives no more
  // than 40.
  EXPECT_EQ(shop->GetInStock(0), 1);
  EXPECT_EQ(shop->GetInStock(1), 5);
  cards->max_cards_in_arm = 9;
  cards->max_card_in_deck = 10;
  shop->GenerateItems();
  EXPECT_EQ(shop->GetInStock(0), 0);
  EXPECT_EQ(shop->GetInStock(1), 40);
}

TEST_F(ShopListTest, TheHandItemSellsTwiceThenLeaves) {
  shop->Init();
  // The first-run list leaves out view 1, the row of item 0. It is inserted by hand so that the
  // second purchase can be seen to take it off. The 650 essence below is exactly both prices, 200
  // and 450.
  shop->item_views_ids.insert(shop->item_views_ids.begin() + 1, 1);
  shop->UpdateItems();
  gm->user.essence = 650;
  shop->ShowMiracle(0);
  EXPECT_EQ(gm->user.essence, 450);
  EXPECT_EQ(cards->max_cards_in_arm, 4);
  EXPECT_EQ(shop->GetPriceByID(0), 450);
  shop->ShowMiracle(0);
  EXPECT_EQ(gm->user.essence, 0);
  EXPECT_EQ(cards->max_cards_in_arm, 5);
  EXPECT_EQ(std::count(shop->item_views_ids.begin(), shop->item_views_ids.end(), 1), 0);
  // Sold out, also after a restart: nothing more is charged and the limit stays at 5.
  gm->user.essence = 1000;
  shop->GenerateItems();
  // A sold-out item has price 0, which any balance covers; the hand limit still at 5 is what shows
  // that the purchase was refused.
  shop->ShowMiracle(0);
  EXPECT_EQ(gm->user.essence, 1000);
  EXPECT_EQ(cards->max_cards_in_arm, 5);
}

TEST_F(ShopListTest, PurchasesAndRefusals) {
  DeadController* dead = DeadController::Instance();
  shop->Init();
  const struct {
    const char* name;
    int id;
    int essence;
    bool fury;
    int marks;
    bool hurt;
    int charged;
    const char* window;
    const char* alert;
  } cases[] = {
      {"ire of ancients", 2, 150, false, 0, false, 150, "", ""},
      {"ire of ancients while it runs", 2, 500, true, 0, false, 0, "AncientFuryNowActive", ""},
      {"wisps", 3, 100, false, 0, false, 100, "", ""},
      {"the video item is not for sale", 4, 500, false, 0, false, 0, "", ""},
      {"item 5 does nothing and costs nothing", 5, 500, false, 0, false, 0, "", ""},
      {"a death mark removed", 6, 25, false, 2, false, 25, "", ""},
      {"no death mark", 6, 25, false, 0, false, 0, "", "<alert_05>{0}"},
      {"hit points refilled", 7, 5, false, 0, true, 5, "", ""},
      {"hit points full", 7, 5, false, 0, false, 0, "", "<alert_06>{0}"},
      {"too little essence", 6, 24, false, 2, false, 0, "NotEnoughEssence", ""},
      {"an unknown item", 12, 500, false, 0, false, 0, "", ""},
  };
  // charged is the drop in essence, so a refusal must leave the balance whole. This matters for
  // item 4, whose price is -1: subtracting it would add a point. Item 6 is tried at its exact
  // price, 25, and one below.
  for (const auto& c : cases) {
    services.opened.clear();
    services.windows.clear();
    services.alerts.clear();
    gm->user.essence = c.essence;
    gm->now_ancientfury = c.fury;
    // The marks and their factor are cleared before AddDeathMark runs, so they do not add up over
    // the cases. A hero who is not hurt stands at hp times reduce_user_hp, not at hp.
    dead->count_death_marks = 0;
    dead->reduce_user_hp = 1.0f;
    for (int i = 0; i < c.marks; ++i) dead->AddDeathMark();
    gm->user.hp = RPG::MegaInt{100};
    gm->user.cur_hp = c.hurt ? RPG::MegaInt{40} : gm->user.hp * dead->reduce_user_hp;
    shop->ShowMiracle(c.id);
    EXPECT_EQ(c.essence - gm->user.essence, c.charged) << c.name;
    EXPECT_EQ(services.opened.empty() ? "" : services.opened.back(), std::string(c.window)) << c.name;
    EXPECT_EQ(services.alerts.empty() ? "" : services.alerts.back(), std::string(c.alert)) << c.name;
  }
}

TEST_F(ShopListTest, HitPointsCountAsFullAtTheMarkedMaximum) {
  DeadController* dead = DeadController::Instance();
  shop->Init();
  dead->AddDeathMark();
  dead->AddDeathMark();
  ASSERT_LT(dead->reduce_user_hp, 1.0f);
  gm->user.hp = RPG::MegaInt{1000};
  // The points stand at the marked maximum, below 1000. A comparison with hp alone would see a gap
  // and charge 5 essence for a refill.
  gm->user.cur_hp = gm->user.hp * dead->reduce_user_hp;
  gm->user.essence = 5;
  shop->ShowMiracle(7);
  EXPECT_EQ(gm->user.essence, 5);
  EXPECT_EQ(services.alerts, std::vector<std::string>{"<alert_06>{0}"});
}

TEST_F(ShopListTest, VideoRowCooldown) {
  shop->Init();
  AdsSystem* ads = AdsSystem::Instance();
  // Skipped: nothing paid, nothing counted, no cooldown.
  videos.script(ShowResult::skipped);
  ads->ShowAds();
  t.step(2);
  EXPECT_EQ(gm->user.essence, 0);
  EXPECT_FALSE(shop->ads_wait);
  EXPECT_TRUE(rewards.achivs.empty());
  // Finished: 3 essence, SEE_VISION, ten minutes of wall clock.
  videos.script(ShowResult::finished);
  ads->ShowAds();
  t.step(2);
  EXPECT_EQ(gm->user.essence, 3);
  EXPECT_EQ(rewards.achivs, std::vector<int>{kAchivSeeVision});
  ASSERT_TRUE(shop->ads_wait);
  t.wall_clock().set(shop->ads_wait_end - 40.0);
  shop->TickWait();
  EXPECT_FALSE(Row(9)->btn_see->active_self());
  EXPECT_EQ(Row(9)->ads_wait->get_text(), "<left>{0}: 00:40");
  // A clock set back never stretches it past ten minutes, shown in total minutes.
  t.wall_clock().advance(-3.0 * 86400.0);
  shop->TickWait();
  EXPECT_EQ(Row(9)->ads_wait->get_text(), "<left>{0}: 10:00");
  // Ten minutes are enough although the clock went back three days, so the cap has to move
  // ads_wait_end itself and not just the text. No TickWait is called here: the running shop
  // notices the end.
  t.wall_clock().advance(10.0 * 60.0);
  t.run_for(1.1);
  EXPECT_FALSE(shop->ads_wait);
  EXPECT_TRUE(Row(9)->btn_see->active_self());
  EXPECT_FALSE(Row(9)->ads_wait->object().active_self());
}

TEST_F(ShopListTest, DailyGrant) {
  const double jan31 = combat_test::Date(2027, 1, 31, 23, 0, 0);
  shop->start_promo3 = true;
  shop->promo3_day_count = 5;
  shop->promo3_start_time = jan31;
  // Only an hour passes, but the date changes: the grant goes by calendar day, not by 24 hours,
  // and the 1st after the 31st counts as a new day.
  t.wall_clock().set(jan31 + 3600.0);  // 1 February
  EXPECT_TRUE(shop->isDailyPromoEssence());
  shop->promo[8] = true;
  shop->Init();
  // The grant comes while the shop runs; exactly 70 essence and day 6 after 3.2 s show that it is
  // paid once.
  t.run_for(3.2);
  EXPECT_EQ(gm->user.essence, 70);
  EXPECT_EQ(shop->promo3_day_count, 6);
  EXPECT_FALSE(shop->isDailyPromoEssence()) << "the same day again";
  // The grant that reaches 90 ends the period.
  shop->promo3_day_count = 89;
  shop->SetPromo3DailyTime();
  EXPECT_FALSE(shop->start_promo3);
  EXPECT_EQ(shop->promo3_day_count, -1);
}

TEST_F(ShopListTest, SectionReadsBackAndRefusesBadValues) {
  shop->Init();
  shop->SetWait();
  const std::string saved = shop->Save();
  EXPECT_EQ(saved.rfind("\t<ShopManager>\n\t\t<item_views_ids>\n\t\t\t<id>0</id>\n", 0), 0u);
  EXPECT_NE(saved.find("\t\t<promo>\n\t\t\t<item id=\"8\">True</item>\n\t\t</promo>\n"), std::string::npos);
  EXPECT_NE(saved.find("<ads_wait_end>2027-03-14 10:10:00</ads_wait_end>"), std::string::npos);
  EXPECT_TRUE(saved.ends_with("</promo3_start_time>\n\t</ShopManager>\n"));
  shop->ResetToStart();
  shop->Load(saved);
  EXPECT_EQ(shop->Save(), saved);
  // In order: no ads_wait_end, promo id 8 given twice, a negative view index. An index beyond the
  // rows is dropped by Init, but a negative one already fails the load.
  const char* bad[] = {
      "<ShopManager><first_buy>True</first_buy><ads_wait>False</ads_wait></ShopManager>",
      "<ShopManager><promo><item id=\"8\">True</item><item id=\"8\">False</item></promo><first_buy>True</first_buy>"
      "<ads_wait>False</ads_wait><ads_wait_end>2027-01-01 00:00:00</ads_wait_end></ShopManager>",
      "<ShopManager><item_views_ids><id>-3</id></item_views_ids><first_buy>True</first_buy><ads_wait>False</ads_wait>"
      "<ads_wait_end>2027-01-01 00:00:00</ads_wait_end></ShopManager>",
  };
  for (const char* text : bad) {
    EXPECT_THROW(shop->Load(text), platform::Error) << text;
    EXPECT_EQ(shop->Save(), saved) << text;
  }
  // A cooldown saved under a clock later set back resumes capped at ten minutes.
  t.wall_clock().advance(-86400.0);
  // The saved end, 10:10 on the 14th, is 87000 s ahead of a clock at 10:00 on the 13th; Load cuts
  // that to 600.
  shop->Load(saved);
  EXPECT_EQ(shop->ads_wait_end, Now() + 600.0);
}

}  // namespace
}  // namespace shop_test
