// The interface toolkit: hit testing through canvas groups, button presses
// that always end, drags, scroll views, sliders and text fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/text.h"
#include "tests/support/input_helpers.h"
#include "tests/support/test_engine.h"

namespace {

using engine::Vec2;
using testing_support::canvas_to_screen;
using testing_support::headless;

// Base fixture: one headless engine with one canvas, and helpers that place images and aim at them
// in canvas units, so the tests hold no screen pixels of their own.
class InterfaceTest : public ::testing::Test {
 public:
  // Members are constructed before this body runs, so te is already a live engine when the canvas
  // is made in it.
  InterfaceTest() { canvas = engine::create_canvas(te.engine(), "Canvas"); }

  // An image of `size` centred at `at` (canvas units) under `parent`.
  engine::Image* image(const char* name, Vec2 at, Vec2 size, engine::Object* parent = nullptr) {
    // Without a parent the image goes straight under the canvas, so the order of calls in a test
    // is also the sibling order.
    auto* o = engine::create_ui_object(te.engine(), name, parent ? parent : &canvas->object());
    auto& r = engine::rect_of(*o);
    r.set_size_delta(size);
    r.set_anchored_position(at);
    auto* img = o->add_component<engine::Image>();
    img->sprite = engine::white_sprite();
    return img;
  }
  Vec2 screen(Vec2 canvas_point) { return canvas_to_screen(te.engine(), canvas_point); }
  engine::PointerHit hit(Vec2 canvas_point) { return te->events().hit_test_ui(te.engine(), screen(canvas_point)); }

  testing_support::TestEngine te;
  engine::Canvas* canvas;
};

// The checks build on each other: each one changes a single flag and keeps the state left by those
// before it. After the first step no frame is run, so each change has to show in the very next hit
// test.
TEST_F(InterfaceTest, HitTestPicksTheTopmostTargetAndHonoursCanvasGroups) {
  auto* below = image("below", {0, 0}, {300, 300});
  auto* above = image("above", {50, 0}, {100, 100});
  te.step();
  // The point 50, 0 lies in both images, as below spans x -150 to 150 and above spans 0 to 100.
  // The point -100, 0 is in below alone, and 300, 300 is outside both.
  EXPECT_EQ(hit({50, 0}).object, &above->object());   // the later sibling draws on top
  EXPECT_EQ(hit({-100, 0}).object, &below->object());
  EXPECT_EQ(hit({300, 300}).object, nullptr);

  // A panel over everything, under a canvas group.
  auto* panel_root = engine::create_ui_object(te.engine(), "panel", &canvas->object());
  engine::rect_of(*panel_root).stretch_to_parent();
  auto* group = panel_root->add_component<engine::CanvasGroup>();
  image("panel bg", {0, 0}, {750, 1334}, panel_root);
  // The hit names the child image and not panel_root, which has a group but no graphic.
  EXPECT_EQ(hit({50, 0}).object->name(), "panel bg");
  group->blocks_raycasts = false;
  EXPECT_EQ(hit({50, 0}).object, &above->object());
  group->blocks_raycasts = true;
  group->alpha = 0.0f;  // invisible but still blocking, as a fade overlay is
  EXPECT_EQ(hit({50, 0}).object->name(), "panel bg");
  // Hiding the panel takes it out of the hit test, so the checks that follow see the first two
  // images again.
  panel_root->set_active(false);

  above->raycast_target = false;
  EXPECT_EQ(hit({50, 0}).object, &below->object());
  // Labels do not take pointers unless asked to.
  auto* label_obj = engine::create_ui_object(te.engine(), "label", &canvas->object());
  auto* label = label_obj->add_component<engine::Text>();
  label->text = "over";
  EXPECT_EQ(hit({0, 0}).object, &below->object());
  label->raycast_target = true;
  EXPECT_EQ(hit({0, 0}).object, label_obj);
}

TEST_F(InterfaceTest, EventSystemAnswersWhetherAFingerIsOverTheInterface) {
  image("button", {0, -400}, {200, 100});
  te.step();
  auto& hb = headless(te.engine());
  hb.touch_down(0, screen({0, -400}));
  hb.touch_down(3, screen({0, 300}));
  te.step();
  EXPECT_TRUE(te->events().is_pointer_over_ui(0));
  // Finger 3 is down, but over bare canvas. Being inside the canvas is not enough; there has to be
  // a target under the finger.
  EXPECT_FALSE(te->events().is_pointer_over_ui(3));
  EXPECT_FALSE(te->events().is_pointer_over_ui(7));  // no such finger
}

struct Counts {
  int press = 0, release = 0, cancel = 0, click = 0;
};

class ButtonPressTest : public InterfaceTest {
 public:
  void SetUp() override {
    auto* img = image("button", {0, 0}, {200, 100});
    // The button shares its object with the image, whose area is what the pointer hits.
    button = img->object().add_component<engine::Button>();
    button->on_press.add_listener([this] { ++counts.press; });
    button->on_release.add_listener([this] { ++counts.release; });
    button->on_cancel.add_listener([this] { ++counts.cancel; });
    button->on_click.add_listener([this] { ++counts.click; });
    te.step();
  }
  engine::Button* button = nullptr;
  Counts counts;
};

// Each row ends the press in its own way and lists the counts it should leave. Release and cancel
// add up to 1 in every row, and a click comes only with a release over the button.
TEST_F(ButtonPressTest, APressAlwaysEndsInExactlyOneReleaseOrCancel) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they get the fixture
    // as their argument.
    void (*end)(ButtonPressTest&);
    int release, cancel, click;
  };
  const Case cases[] = {
      {"released over it", [](ButtonPressTest& t) { testing_support::release(t.te, t.screen({0, 0})); }, 1, 0, 1},
      {"pointer left, then released",
       [](ButtonPressTest& t) {
         // The button reaches 50 units up from its centre, so y 400 is well outside it. The
         // release still goes to the button, but without a click.
         testing_support::move(t.te, t.screen({0, 400}));
         testing_support::release(t.te, t.screen({0, 400}));
       },
       1, 0, 0},
      {"left and came back",
       [](ButtonPressTest& t) {
         testing_support::move(t.te, t.screen({0, 400}));
         // x 10 is back within the half width of 100, so leaving for a while does not cost the
         // click.
         testing_support::move(t.te, t.screen({10, 0}));
         testing_support::release(t.te, t.screen({10, 0}));
       },
       1, 0, 1},
      {"button hidden",
       [](ButtonPressTest& t) {
         t.button->object().set_active(false);
         t.te.step();
         testing_support::release(t.te, t.screen({0, 0}));
         // Shown again because the next row presses the same button; the other rows undo their
         // change for the same reason.
         t.button->object().set_active(true);
       },
       0, 1, 0},
      {"parent hidden",
       [](ButtonPressTest& t) {
         // The button's own active flag is untouched here; the press has to end because a parent
         // went inactive.
         t.canvas->object().set_active(false);
         testing_support::release(t.te, t.screen({0, 0}));
         t.canvas->object().set_active(true);
       },
       0, 1, 0},
      {"button disabled",
       [](ButtonPressTest& t) {
         // Only the component is switched off. The object and its image stay active, so this
         // differs from hiding it.
         t.button->set_enabled(false);
         testing_support::release(t.te, t.screen({0, 0}));
         t.button->set_enabled(true);
       },
       0, 1, 0},
      {"focus lost",
       [](ButtonPressTest& t) {
         headless(t.te.engine()).focus(false);
         t.te.step();
         testing_support::release(t.te, t.screen({0, 0}));
         headless(t.te.engine()).focus(true);
       },
       0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listeners stay attached for the whole table, so the counts must go back to zero before
    // each press.
    counts = {};
    testing_support::press(te, screen({0, 0}));
    EXPECT_EQ(counts.press, 1);
    EXPECT_TRUE(button->is_pressed());
    c.end(*this);
    // Two more frames give a late or repeated event the chance to show up in the totals.
    te.step(2);
    EXPECT_EQ(counts.release, c.release);
    EXPECT_EQ(counts.cancel, c.cancel);
    EXPECT_EQ(counts.click, c.click);
    EXPECT_FALSE(button->is_pressed());
  }
}

TEST_F(ButtonPressTest, DestroyedWhilePressedCancelsOnceAndNonInteractableIgnoresPresses) {
  testing_support::press(te, screen({0, 0}));
  te->destroy(&button->object());
  // From here on button points at a destroyed object, so the rest of the test reads only counts.
  // The release that follows must add nothing: the sum stays at the 1 from the cancel.
  te.step();
  EXPECT_EQ(counts.cancel, 1);
  testing_support::release(te, screen({0, 0}));
  EXPECT_EQ(counts.release + counts.cancel, 1);

  auto* img = image("second", {0, 0}, {200, 100});
  auto* second = img->object().add_component<engine::Button>();
  int clicks = 0;
  second->on_click.add_listener([&] { ++clicks; });
  // The group sits on the canvas itself, so it governs the second button from above without
  // touching that button's own settings.
  auto* group = canvas->object().add_component<engine::CanvasGroup>();
  group->interactable = false;
  te.step();
  testing_support::tap(te, screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(img->state_tint().a, 0.4f);  // the disabled look
  group->interactable = true;
  testing_support::tap(te, screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// Writes each callback down as a word, so a test can compare the whole order of events in one go.
// The drag field is the answer given to wants_drag.
struct Recorder : engine::Behaviour, engine::PointerHandler {
  std::vector<std::string> events;
  bool drag = true;
  void on_pointer_down(const engine::PointerEvent&) override { events.push_back("down"); }
  void on_pointer_up(const engine::PointerEvent&) override { events.push_back("up"); }
  void on_pointer_click(const engine::PointerEvent&) override { events.push_back("click"); }
  void on_pointer_cancel(const engine::PointerEvent&) override { events.push_back("cancel"); }
  void on_begin_drag(const engine::PointerEvent&) override { events.push_back("begin"); }
  // The conversion cuts toward zero, so a delta of 2.5 is recorded as "drag 2".
  void on_drag(const engine::PointerEvent& e) override { events.push_back("drag " + std::to_string(int(e.delta.x))); }
  void on_end_drag(const engine::PointerEvent&) override { events.push_back("end"); }
  bool wants_drag() const override { return drag; }
};

TEST_F(InterfaceTest, DragsBeginAfterOnePixelAndTheReleaseGoesToThePressedHandler) {
  auto* img = image("card", {0, 0}, {200, 200});
  auto* rec = img->object().add_component<Recorder>();
  te.step();
  Vec2 p = screen({0, 0});
  testing_support::press(te, p);
  testing_support::move(te, {p.x + 0.5f, p.y});  // under a pixel: no drag yet
  testing_support::move(te, {p.x + 3.0f, p.y});
  testing_support::move(te, {p.x + 300.0f, p.y});  // far outside the card
  testing_support::release(te, {p.x + 300.0f, p.y});
  // Deltas run from the previous pointer position, not from the press: 3.0 - 0.5 = 2.5, cut to 2,
  // then 300 - 3 = 297. The up comes before the end, and no click follows a drag.
  std::vector<std::string> want{"down", "begin", "drag 2", "drag 297", "up", "end"};
  EXPECT_EQ(rec->events, want);
}

TEST_F(InterfaceTest, AScrollViewTakesTheDragFromAButtonInsideIt) {
  auto* view_obj = engine::create_ui_object(te.engine(), "scroll", &canvas->object());
  auto& view_rect = engine::rect_of(*view_obj);
  view_rect.set_size_delta({400, 400});
  view_obj->add_component<engine::RectMask>();
  view_obj->add_component<engine::Image>();  // no sprite: invisible, but takes the drags between rows
  auto* scroll = view_obj->add_component<engine::ScrollRect>();
  // Without inertia the content stays where the drag leaves it, which the exact positions below
  // rely on.
  scroll->inertia = false;
  auto* content_obj = engine::create_ui_object(te.engine(), "content", view_obj);
  auto& content = engine::rect_of(*content_obj);
  // Anchors and pivot at the top edge make y 0 mean that the content's top meets the view's top,
  // and y grows as the content moves up. The equal y anchors make the 1000 below the real height.
  content.set_anchors({0, 1}, {1, 1});
  content.set_pivot({0.5f, 1});
  content.set_size_delta({0, 1000});
  content.set_anchored_position({0, 0});
  scroll->content = &content;
  // The content's centre is 500 below its top, so 400 above the centre is 100 below the top.
  auto* row = image("row", {0, 400}, {300, 80}, content_obj);  // 100 below the content top
  auto* button = row->object().add_component<engine::Button>();
  int clicks = 0, releases = 0;
  button->on_click.add_listener([&] { ++clicks; });
  button->on_release.add_listener([&] { ++releases; });
  te.step();
  EXPECT_EQ(scroll->vertical_normalized_position(), 1.0f);

  Vec2 p = screen({0, 100});  // the row sits 100 below the top (at y 200 - 100)
  testing_support::press(te, p);
  // Turns canvas units into screen pixels, so the pointer travels 100 canvas units at whatever
  // scale the canvas has.
  float scale = engine::screen_of(te.engine()).scale_factor;
  testing_support::move(te, {p.x, p.y + 100 * scale});
  testing_support::release(te, {p.x, p.y + 100 * scale});
  EXPECT_NEAR(content.anchored_position().y, 100.0f, 0.5f);
  // The button still gets its release, not a cancel, but the drag costs it the click.
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);
  // Dragging far past the end holds the content at its limit.
  testing_support::press(te, p);
  // The row has moved up to y 200 and spans 160 to 240, so this press at y 100 lands on the view's
  // own image instead of the button.
  testing_support::move(te, {p.x, p.y + 2000 * scale});
  testing_support::release(te, {p.x, p.y + 2000 * scale});
  // The limit is the content height less the view height: 1000 - 400 = 600.
  EXPECT_NEAR(content.anchored_position().y, 600.0f, 0.5f);
  EXPECT_NEAR(scroll->vertical_normalized_position(), 0.0f, 1e-4f);
  // From code.
  scroll->set_vertical_normalized_position(0.5f);
  EXPECT_NEAR(content.anchored_position().y, 300.0f, 0.5f);
  scroll->set_content_position({0, -50});
  // The -50 is held at 0, which also brings the row back to y 100 for the tap below.
  EXPECT_NEAR(content.anchored_position().y, 0.0f, 0.5f);
  // A tap without movement still clicks.
  testing_support::tap(te, screen({0, 100}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(InterfaceTest, SliderSetFromCodeDoesNotNotifyButThePlayerDoes) {
  auto* img = image("slider", {0, 0}, {400, 40});
  auto* slider = img->object().add_component<engine::Slider>();
  auto* fill = image("fill", {0, 0}, {0, 0}, &img->object());
  slider->fill_rect = &engine::rect_of(fill->object());
  std::vector<float> seen;
  slider->on_value_changed.add_listener([&](float v) { seen.push_back(v); });
  slider->set_value(0.3f);
  EXPECT_TRUE(seen.empty());
  EXPECT_NEAR(slider->value(), 0.3f, 1e-6f);
  // The slider shows its value by moving the fill's right anchor, and does so at once, without a
  // frame.
  EXPECT_NEAR(engine::rect_of(fill->object()).anchor_max().x, 0.3f, 1e-6f);
  slider->set_value(7.0f);  // clamped
  EXPECT_EQ(slider->value(), 1.0f);
  te.step();
  // The slider spans x -200 to 200, so x 100 gives (100 + 200) / 400 = 0.75. The press alone sets
  // the value, before any movement.
  testing_support::press(te, screen({100, 0}));  // three quarters along
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.75f, 0.01f);
  testing_support::move(te, screen({-200, 0}));
  testing_support::release(te, screen({-200, 0}));
  EXPECT_NEAR(slider->value(), 0.0f, 1e-4f);
  // One call for the press and one for the move; the release at the same spot adds none.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InterfaceTest, InputFieldTakesTypedTextWithinItsLimitAndRefusesControlCharacters) {
  auto* img = image("field", {0, 0}, {400, 60});
  auto* field = img->object().add_component<engine::InputField>();
  auto* label_obj = engine::create_ui_object(te.engine(), "text", &img->object());
  engine::rect_of(*label_obj).stretch_to_parent();
  field->text_component = label_obj->add_component<engine::Text>();
  field->character_limit = 5;
  std::vector<std::string> ends;
  field->on_end_edit.add_listener([&](const std::string& s) { ends.push_back(s); });
  te.step();
  auto& hb = headless(te.engine());
  hb.text("ab");
  te.step();
  EXPECT_EQ(field->text(), "");  // not focused
  testing_support::tap(te, screen({0, 0}));
  EXPECT_TRUE(field->is_focused());
  EXPECT_TRUE(te->input().text_input_active());
  // The literal is split because the hex escape would otherwise swallow the b as another digit.
  // Without the control byte and the tab, seven characters are left, and the limit of 5 drops y
  // and z.
  hb.text("a\x01" "b\tc\xD0\x96xyz");  // control characters refused; Ж is one unit
  te.step();
  EXPECT_EQ(field->text(), "abc\xD0\x96x");
  // The first backspace takes the x and the second takes both bytes of Ж, leaving no half
  // character behind.
  hb.key(engine::Key::backspace);
  hb.key(engine::Key::backspace);
  te.step();
  EXPECT_EQ(field->text(), "abc");
  hb.key(engine::Key::enter);
  te.step();
  EXPECT_FALSE(field->is_focused());
  EXPECT_FALSE(te->input().text_input_active());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], "abc");
  EXPECT_EQ(field->text_component->text, "abc");
  // A press elsewhere also ends the edit.
  testing_support::tap(te, screen({0, 0}));
  EXPECT_TRUE(field->is_focused());
  // The field reaches only 30 units up from its centre, so y 500 is outside it.
  testing_support::tap(te, screen({0, 500}));
  EXPECT_FALSE(field->is_focused());
  // The end is reported even though nothing was typed in this second edit.
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
