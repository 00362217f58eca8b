// The offer buttons: the ten-day cycle, the column, the press that scrolls
// the shop to the sale row, and the save section.
#include <gtest/gtest.h>

#include "engine/controls.h"
#include "engine/rect_transform.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/ShopManager.h"
#include "platform/error.h"
#include "tests/shop/shop_fixture.h"

namespace shop_test {
namespace {

// Drives CBtnsManager on a clock moved by hand. Offer ids granted by AddBtn or read by Load are
// kept in btns_ids, while btns holds the buttons actually made, and the two can differ. Init turns
// ids into buttons according to the days since start_show_btn, the start of the cycle. The
// constructor supplies the column for the buttons; the scrolling test also builds a shop list and
// runs its Init before an offer is pressed.
class OffersTest : public ShopTest {
 protected:
  OffersTest() {
    offers = CBtnsManager::Instance();
    offers->container = &engine::rect_of(*engine::create_ui_object(t.engine(), "column", nullptr));
  }
  int Shown() const { return static_cast<int>(offers->btns.size()); }
  CBtnsManager* offers = nullptr;
};

TEST_F(OffersTest, TenDayCycle) {
  const struct {
    double days;
    bool shown;
    bool restarts;
  } cases[] = {{0.01, true, false}, {5.9, true, false}, {6.0, false, false}, {9.9, false, false}, {10.0, true, true},
               {400.0, true, true}};
  // Day 6 is the first without buttons and day 10 the first of a new cycle: 5.9 still shows offer
  // 1, 6.0 and 9.9 hide it, and 10.0 shows it again with start_show_btn moved to now. The clock
  // stands still here, so the dates can be compared exactly.
  for (const auto& c : cases) {
    offers->ResetToStart();
    offers->btns_ids = {1};
    offers->start_show_btn = Now() - c.days * 86400.0;
    const double start = offers->start_show_btn;
    offers->Init();
    EXPECT_EQ(Shown(), c.shown ? 1 : 0) << c.days;
    EXPECT_EQ(offers->start_show_btn == Now(), c.restarts) << c.days;
    if (!c.restarts) {
      EXPECT_EQ(offers->start_show_btn, start) << c.days;
    }
  }
  // Nothing granted: nothing shown, no new cycle.
  offers->ResetToStart();
  offers->start_show_btn = Now() - 20.0 * 86400.0;
  offers->Init();
  EXPECT_EQ(Shown(), 0);
  // A clock set back counts as day 0.
  offers->btns_ids = {2};
  offers->start_show_btn = Now() + 30.0 * 86400.0;
  offers->Init();
  EXPECT_EQ(Shown(), 1);
}

TEST_F(OffersTest, BothOffersShowOneAtRandom) {
  offers->btns_ids = {1, 2};
  offers->start_show_btn = Now();
  for (float draw : {0.2f, 0.7f}) {
    // Init picks by one scripted draw, 0.2 for offer 1 and 0.7 for offer 2. The button of the
    // previous pass is destroyed and dropped first, so that the count of 1 refers to this pass
    // alone.
    for (const auto& b : offers->btns)
      if (CBtn* c = b.get()) t->destroy(&c->object());
    offers->btns.clear();
    random.floats = {draw};
    offers->Init();
    ASSERT_EQ(Shown(), 1);
    EXPECT_EQ(offers->btns[0]->id, draw < 0.5f ? 1 : 2);
  }
}

TEST_F(OffersTest, GrantsLayTheColumnOutOnce) {
  offers->AddBtn(1);
  t.wall_clock().advance(3600.0);
  offers->AddBtn(2);
  const double granted = offers->start_show_btn;
  offers->AddBtn(2);  // already granted: neither the date nor the buttons change
  EXPECT_EQ(offers->start_show_btn, granted);
  ASSERT_EQ(Shown(), 2);
  // Places go down in steps of 120: -380, then -500. Once offer 1 is removed, offer 2 moves up
  // from -500 to -380.
  EXPECT_EQ(offers->btns[0]->trans->anchored_position(), (engine::Vec2{25.0f, -380.0f}));
  EXPECT_EQ(offers->btns[1]->trans->anchored_position(), (engine::Vec2{25.0f, -500.0f}));
  offers->RemoveBtn(1);
  t.step();
  ASSERT_EQ(Shown(), 1);
  EXPECT_EQ(offers->btns[0]->id, 2);
  EXPECT_EQ(offers->btns[0]->trans->anchored_position(), (engine::Vec2{25.0f, -380.0f}));
  EXPECT_EQ(offers->btns_ids, std::vector<int32_t>{2});
}

TEST_F(OffersTest, ThePressScrollsToTheSaleRowAndLightsItsGlow) {
  // A shop list of 20 rows in a 900-high scroll view.
  ShopManager* shop = ShopManager::Instance();
  engine::Object* view = engine::create_ui_object(t.engine(), "scroll", nullptr);
  engine::rect_of(*view).set_size_delta({640.0f, 900.0f});
  engine::Object* list = engine::create_ui_object(t.engine(), "list", view);
  engine::RectTransform& content = engine::rect_of(*list);
  content.set_anchor_min({0.5f, 1.0f});
  content.set_anchor_max({0.5f, 1.0f});
  auto* scroll = view->add_component<engine::ScrollRect>();
  scroll->content = &content;
  shop->shop_item_controller = &content;
  for (int v = 0; v < 20; ++v) {
    engine::Object* o = engine::create_ui_object(t.engine(), "row", list);
    auto* row = o->add_component<ShopItemView>();
    row->rect = &engine::rect_of(*o);
    // Views 1 to 8 are the items with ids 0 to 7; the urn area and the offer rows carry id -1.
    row->type = v == 0 ? ItemType::UrnArea : v <= 8 ? ItemType::Item : ItemType::InnApp;
    row->id = v >= 1 && v <= 8 ? v - 1 : -1;
    shop->item_views.emplace_back(row);
  }
  shop->Init();
  offers->miracle_scrollview = &content;
  offers->miracle_scroll = scroll;
  engine::Object* glow = engine::create_ui_object(t.engine(), "glow", nullptr);
  engine::Object* glow2 = engine::create_ui_object(t.engine(), "glow2", nullptr);
  glow->set_active(false);
  glow2->set_active(false);
  offers->glow = glow;
  offers->glow2 = glow2;

  for (int id : {1, 2}) {
    glow->set_active(false);
    glow2->set_active(false);
    float top = 0.0f;
    // sale_views is indexed by id - 1. RowOffset fails for a view that is not listed, and then
    // there is no target to compare with.
    ASSERT_TRUE(shop->RowOffset(offers->sale_views[id - 1], top));
    const float h = -0.5f * content.rect().height;
    // RowOffset counts downwards as negative, with -105 for the first row. That row yields h, and
    // a row at -795 yields h + 690: the list moves up by as much as the row lies below the first.
    const float expected = h - top - 105.0f;
    offers->ClickOnBtn(id);
    // A fling in flight must not carry the list past where it was sent.
    t.run_for(0.1);
    t.run_for(1.5);
    EXPECT_NEAR(content.anchored_position().y, expected, 0.01f) << id;
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    EXPECT_EQ(glow->active_self(), id == 1);
    EXPECT_EQ(glow2->active_self(), id == 2);
    // And it stays there: the scroll view's clamping agrees with it.
    t.run_for(1.0);
    EXPECT_NEAR(content.anchored_position().y, expected, 0.01f) << id;
  }
}

TEST_F(OffersTest, SectionReadsBackAndRefusesOffersWithoutIcons) {
  offers->AddBtn(1);
  offers->AddBtn(2);
  const std::string saved = offers->Save();
  EXPECT_EQ(saved, "\t<CBtnsManager>\n\t\t<btns>\n\t\t\t<btn>1</btn>\n\t\t\t<btn>2</btn>\n\t\t</btns>\n"
                   "\t\t<start_show_btn>2027-03-14 10:00:00</start_show_btn>\n\t</CBtnsManager>\n\n");
  offers->ResetToStart();
  offers->Load(saved);
  EXPECT_EQ(offers->Save(), saved);
  EXPECT_EQ(Shown(), 0) << "loading makes no buttons";
  EXPECT_THROW(offers->Load("<CBtnsManager><btns><btn>7</btn></btns></CBtnsManager>"), platform::Error);
  EXPECT_THROW(offers->Load("<CBtnsManager><btns><btn>x</btn></btns></CBtnsManager>"), platform::Error);
  // Both refused texts, an unknown id and one that is no number, leave the ids and the date as
  // they were.
  EXPECT_EQ(offers->Save(), saved);
  // No date: year 1, so the next start begins a new cycle.
  offers->ResetToStart();
  offers->Load("<CBtnsManager><btns><btn>1</btn></btns></CBtnsManager>");
  EXPECT_NE(offers->Save().find("<start_show_btn>0001-01-01 00:00:00</start_show_btn>"), std::string::npos);
  offers->Init();
  EXPECT_EQ(offers->start_show_btn, Now());
  EXPECT_EQ(Shown(), 1);
}

}  // namespace
}  // namespace shop_test
