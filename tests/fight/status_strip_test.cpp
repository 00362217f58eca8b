// The player's status strip: places of one, two and three icons, the fourth
// pushing the oldest out with a "+N" label, removals of any entry keeping the
// three newest in view, and the icons by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "game/cards/CardManager.h"
#include "game/combat/StatusSystem.h"
#include "platform/assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace {

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The card icons of kinds 7 and 8 as pictures of their own.
    std::filesystem::create_directories(assets.path() + "/Bundles/Skills/icons");
    for (const char* number : {"008", "009"})
      std::ofstream(assets.path() + "/Bundles/Skills/icons/skill_icon_" + number + ".svg")
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>";
    saved_roots = platform::asset_roots();
    std::vector<std::string> roots = saved_roots;
    roots.insert(roots.begin(), assets.path());
    platform::set_asset_roots(roots);

    StatusSystem* statuses = StatusSystem::Instance();
    for (int i = 0; i < 5; ++i) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = "status_" + std::to_string(i);
      statuses->status_sprites.push_back(sprite);
    }

    canvas = engine::create_canvas(te.engine(), "Canvas");
    engine::Object* row = engine::create_ui_object(te.engine(), "status_row", &canvas->object());
    strip = StatusController::Instance();
    for (size_t i = 0; i < 4; ++i) {
      engine::Object* o = engine::create_ui_object(te.engine(), "status_" + std::to_string(i), row);
      auto* group = o->add_component<engine::CanvasGroup>();
      group->alpha = 0.0f;
      StatusView* view = o->add_component<StatusView>();
      view->alpha_control = group;
      view->icon = o->add_component<engine::Image>();
      views.push_back(view);
      strip->status_objs[i] = view;
    }
    engine::Object* label_obj = engine::create_ui_object(te.engine(), "status_add_counter", row);
    label = label_obj->add_component<engine::Text>();
    label_obj->set_active(false);
    strip->status_add_counter = label;
    te.step();
  }
  void TearDown() override { platform::set_asset_roots(saved_roots); }

  // Lets every slide and fade end.
  void Settle() { te.step(10); }

  static std::string Icon(const std::string& id) {
    if (id[0] == 'c') return "skill_icon_00" + std::to_string(std::stoi(id.substr(1)) + 1);
    return "status_" + id;
  }
  static std::string IconOf(const StatusView* v) {
    const engine::SpritePtr& s = v->icon->sprite;
    return s ? s->name : "none";
  }

  struct Shown {
    std::string icon;
    float x;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.icon << "@" << s.x; }
  };

  // What the player sees, from right (oldest) to left (newest).
  std::vector<Shown> Visible() const {
    std::vector<Shown> out;
    for (const StatusView* v : views) {
      const float alpha = v->alpha_control->alpha;
      EXPECT_TRUE(alpha == 0.0f || alpha == 1.0f) << "a fade has not ended: " << alpha;
      if (alpha == 1.0f) out.push_back({IconOf(v), v->rect->anchored_position().x});
    }
    std::sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) { return a.x > b.x; });
    return out;
  }
  // The three newest entries of `ids` at their places.
  static std::vector<Shown> Expected(const std::vector<std::string>& ids) {
    const size_t k = std::min<size_t>(ids.size(), 3);
    static const std::vector<std::vector<float>> places = {{}, {0.0f}, {41.0f, -41.0f}, {82.0f, 0.0f, -82.0f}};
    std::vector<Shown> out;
    for (size_t i = 0; i < k; ++i) out.push_back({Icon(ids[ids.size() - k + i]), places[k][i]});
    return out;
  }
  std::string Label() const { return label->object().active_self() ? label->text : "(hidden)"; }
  static std::string ExpectedLabel(size_t n) { return n > 3 ? std::string("+").append(std::to_string(n - 3)) : "(hidden)"; }

  testing_support::TestEngine te;
  testing_support::TempDir assets{false};
  std::vector<std::string> saved_roots;
  engine::Canvas* canvas = nullptr;
  StatusController* strip = nullptr;
  std::vector<StatusView*> views;
  engine::Text* label = nullptr;
};

TEST_F(StripTest, ThreePlacesThenTheFourthPushesTheOldestOut) {
  for (const char* id : {"0", "1", "2"}) ASSERT_TRUE(strip->AddStatus(id));
  Settle();
  EXPECT_EQ(Visible(), (std::vector<Shown>{{"status_0", 82.0f}, {"status_1", 0.0f}, {"status_2", -82.0f}}));
  EXPECT_EQ(Label(), "(hidden)");

  EXPECT_FALSE(strip->AddStatus("1"));
  EXPECT_EQ(strip->skill_ids, (std::vector<std::string>{"0", "1", "2"}));

  StatusView* oldest = strip->status_objs[0].get();
  ASSERT_TRUE(strip->AddStatus("3"));
  EXPECT_EQ(Label(), "+1");
  Settle();
  EXPECT_EQ(oldest->rect->anchored_position().x, 123.0f);
  EXPECT_EQ(oldest->alpha_control->alpha, 0.0f);
  EXPECT_EQ(Visible(), (std::vector<Shown>{{"status_1", 82.0f}, {"status_2", 0.0f}, {"status_3", -82.0f}}));
}

TEST_F(StripTest, NewIconsComeInFromTheLeftAndFadeIn) {
  strip->AddStatus("0");
  strip->AddStatus("1");
  strip->AddStatus("2");
  StatusView* third = strip->status_objs[2].get();
  EXPECT_EQ(third->rect->anchored_position().x, -123.0f);
  EXPECT_EQ(third->alpha_control->alpha, 0.0f);
  te.step(2);
  EXPECT_LT(third->rect->anchored_position().x, -82.0f);
  EXPECT_GT(third->rect->anchored_position().x, -123.0f);
  EXPECT_GT(third->alpha_control->alpha, 0.0f);
  EXPECT_LT(third->alpha_control->alpha, 1.0f);
}

TEST_F(StripTest, RemovingTheNewerOfTwoLeavesTheOtherAlone) {
  strip->AddStatus("0");
  strip->AddStatus("1");
  Settle();
  strip->RemoveStatus("1");
  strip->RemoveStatus("7");  // not there: nothing happens
  Settle();
  EXPECT_EQ(Visible(), (std::vector<Shown>{{"status_0", 0.0f}}));
  EXPECT_EQ(strip->status_count, 1);
}

// Any sequence of adds and removals: the three newest entries in view, newest
// at -82, the others counted by the label. Each sequence runs once with the
// animations settling after every step (checked each time) and once with all
// steps in the same frame (checked at the end).
TEST_F(StripTest, SequencesKeepTheThreeNewestInView) {
  const std::vector<std::vector<std::string>> cases = {
      {"+0", "+1", "+2", "+3", "-3"},              // the newest leaves: the hidden one comes back
      {"+0", "+1", "+2", "+3", "-0"},              // the hidden one leaves
      {"+0", "+1", "+2", "+3", "-1"},              // the oldest in view leaves
      {"+0", "+1", "+2", "+3", "+c7", "-2"},       // five, the middle one leaves
      {"+0", "+1", "+2", "+3", "+c7", "+c8", "-1", "-c8", "-3", "-0", "-c7", "-2"},
      {"+0", "+1", "+2", "+3", "-2", "+c7", "-c7", "-0", "+c8", "-3"},
      {"+c7", "+c8", "+0", "+1", "+2", "+3", "-c8", "-2", "-c7", "+2", "-3", "-1"},
      {"+0", "+1", "+2", "+3", "-0", "-1", "-2", "-3", "+c7"},  // placed again while still sliding
  };
  for (bool settle_each : {true, false}) {
    for (const auto& ops : cases) {
      std::vector<std::string> model;
      for (size_t i = 0; i < ops.size(); ++i) {
        const std::string id = ops[i].substr(1);
        if (ops[i][0] == '+') {
          EXPECT_TRUE(strip->AddStatus(id));
          model.push_back(id);
        } else {
          strip->RemoveStatus(id);
          model.erase(std::find(model.begin(), model.end(), id));
        }
        EXPECT_EQ(strip->skill_ids, model);
        EXPECT_EQ(Label(), ExpectedLabel(model.size())) << "step " << i;
        if (settle_each || i + 1 == ops.size()) {
          Settle();
          EXPECT_EQ(Visible(), Expected(model)) << "step " << i << (settle_each ? "" : " (one frame)");
        }
      }
      // Empty the strip for the next case.
      while (!strip->skill_ids.empty()) strip->RemoveStatus(strip->skill_ids.back());
      Settle();
      ASSERT_TRUE(Visible().empty());
      ASSERT_EQ(Label(), "(hidden)");
    }
  }
}

TEST_F(StripTest, IconsByIdAndMissingPartsAreSkipped) {
  StatusView* view = views[0];
  view->SetIcon("c7");
  EXPECT_EQ(view->icon->sprite, CardManager::Instance()->GetCardIcon(7));
  EXPECT_EQ(IconOf(view), "skill_icon_008");
  view->SetIcon("2");
  EXPECT_EQ(view->icon->sprite, StatusSystem::Instance()->status_sprites[2]);
  view->SetIcon("9");  // no such status
  EXPECT_EQ(view->icon->sprite, nullptr);

  // A strip without its scene parts still keeps its list.
  for (auto& v : strip->status_objs) v = nullptr;
  strip->status_add_counter = nullptr;
  for (const char* id : {"0", "1", "2", "3", "c7"}) EXPECT_TRUE(strip->AddStatus(id));
  strip->RemoveStatus("2");
  strip->RemoveStatus("c7");
  Settle();
  EXPECT_EQ(strip->skill_ids, (std::vector<std::string>{"0", "1", "3"}));
}

}  // namespace
