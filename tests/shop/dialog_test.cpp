// The drop dialog's set-up: which choices it offers by onboarding state and
// free slots, and its texts.
#include <gtest/gtest.h>

#include "engine/rect_transform.h"
#include "game/rewards/DropUrnDialogView.h"
#include "game/rewards/UrnSystem.h"
#include "tests/shop/shop_fixture.h"

namespace shop_test {
namespace {

// Shows the real DropUrnDialogView on a bare window and reads back what it filled in. The
// constructor hides the window before the view is added and wires the parts while it is hidden, so
// each case starts when set_active(true) shows the dialog. The cases share one window and one
// UrnSystem: each resets the urns, fills slots, sets the state and hides the window again at the
// end.
class DialogTest : public ShopTest {
 protected:
  DialogTest() {
    urns = UrnSystem::Instance();
    window = engine::create_ui_object(t.engine(), "DropUrnDialog", nullptr);
    window->set_active(false);
    view = window->add_component<DropUrnDialogView>();
    const auto part = [&](const char* name) { return engine::create_ui_object(t.engine(), name, window); };
    view->btn_open_now = part("open_now");
    view->btn_wait = part("wait");
    view->btn_see_video = part("see_video");
    view->name = part("name")->add_component<engine::Text>();
    view->wait = part("wait_text")->add_component<engine::Text>();
    view->minus = part("minus")->add_component<engine::Text>();
  }
  bool Shown(const engine::Ref<engine::Object>& o) { return o->active_self(); }

  UrnSystem* urns = nullptr;
  engine::Object* window = nullptr;
  DropUrnDialogView* view = nullptr;
};

TEST_F(DialogTest, ChoicesByStateAndSlots) {
  // The fixture has two urn slots, so filled = 2 means full. State 2 offers a single button; the
  // later states keep the video on offer even with full slots.
  const struct {
    const char* name;
    int state;
    int filled;
    bool open_now, wait, video, full;
  } cases[] = {
      {"onboarding: only waiting", 2, 0, false, true, false, false},
      {"onboarding with full slots: open now, never no button", 2, 2, true, false, false, true},
      {"later: all three", 3, 1, true, true, true, false},
      {"later with full slots: no waiting", 5, 2, true, false, true, true},
  };
  for (const auto& c : cases) {
    urns->ResetToStart();
    for (int i = 0; i < c.filled; ++i) urns->AddUrn(0, 0);
    flow->state = c.state;
    urns->cur_drop = 2;
    rewards.tutorials.clear();
    window->set_active(true);
    EXPECT_EQ(Shown(view->btn_open_now), c.open_now) << c.name;
    EXPECT_EQ(Shown(view->btn_wait), c.wait) << c.name;
    EXPECT_EQ(Shown(view->btn_see_video), c.video) << c.name;
    EXPECT_EQ(urns->notEnoughSlots, c.full) << c.name;
    EXPECT_EQ(view->name->get_text(), "<gold_urn>{0}") << c.name;
    EXPECT_EQ(view->wait->get_text(), "<wait_8>{0}") << c.name;
    EXPECT_EQ(view->minus->get_text(), c.full ? "<x2reward>{0}" : "-2 <hour>{0}") << c.name;
    const engine::Vec2 video = engine::rect_of(*view->btn_see_video).anchored_position();
    // The video button is placed by the slots alone: the second case checks its position although
    // the button is hidden there.
    EXPECT_EQ(video, c.full ? (engine::Vec2{-406.0f, 90.0f}) : (engine::Vec2{-90.0f, 175.0f})) << c.name;
    EXPECT_EQ(rewards.tutorials, std::vector<int>{4}) << c.name;
    window->set_active(false);
  }
}

}  // namespace
}  // namespace shop_test
