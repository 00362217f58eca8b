/*
 * Runs the real scenes on an engine that moves only when frames are stepped, and reads or touches
 * them from outside. The constructor installs the platform doubles first, then writes a save if
 * asked, builds the engine and loads "Main"; a restart swaps the engine but keeps the doubles and
 * the data folder. Input is turned into screen points, queued on the headless backend and followed
 * by frames. Nearly all waiting goes through run_until, which has a frame limit, so a condition
 * that never comes gives false instead of a hang.
 */
#include "tests/support/game_harness.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/event_system.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/MySceneManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ProgressBarControl.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"
#include "tests/support/input_helpers.h"

namespace testing_support {

GameHarness::GameHarness() : GameHarness(Options{}) {}

// The doubles go in before the save is written, because writing it already runs a whole game that
// may call the platform services.
GameHarness::GameHarness(Options options) : options_(options) {
  platform::set_analytics(&analytics_);
  platform::set_rewarded_videos(&videos_);
  platform::set_http(&http_);
  platform::set_app_services(&app_);
  if (options_.tutorial_over) write_save_past_tutorial();
  make_engine();
  if (options_.boot) boot();
}

GameHarness::~GameHarness() {
  // The engine goes first, while the doubles are still installed for anything its teardown calls.
  // The doubles are members, so their addresses are withdrawn before they die.
  test_engine_.reset();
  platform::set_app_services(nullptr);
  platform::set_http(nullptr);
  platform::set_rewarded_videos(nullptr);
  platform::set_analytics(nullptr);
}

void GameHarness::make_engine() {
  test_engine_ = std::make_unique<TestEngine>(options_.seed);
  platform::set_quit_handler([this] { test_engine_->engine().request_quit(); });
  scenes::register_all(engine());
  // Set before any scene loads, and set again for each engine, so a restarted game keeps the
  // options of the first.
  scenes::boot_options(engine()).test_scene = options_.test_scene;
  scenes::boot_options(engine()).developer = options_.developer;
}

void GameHarness::boot() { engine().load_scene("Main"); }

void GameHarness::write_save_past_tutorial() {
  {
    // A first start of the game over the same data folder, played up to the
    // battle (before the tutorial's first stage comes), then saved by the
    // game itself with the tutorial over.
    TestEngine scratch(options_.seed);
    scenes::register_all(scratch.engine());
    // Set whatever the harness options say, so that this first load goes straight to "Game".
    scenes::boot_options(scratch.engine()).test_scene = true;
    scratch.engine().load_scene("Main");
    for (int i = 0; i < 3000; ++i) {
      MySceneManager* loader = MySceneManager::Instance();
      if (scratch.engine().is_scene_loaded("Game") && loader && !loader->IsLoading()) break;
      scratch.step();
    }
    // One second stays short of the first stage, which comes about 2.5 seconds into the game.
    scratch.run_for(1.0);
    // The state goes in through the manager's own loading code, so the Save below writes it out
    // like any played state. Both edits must precede that Save.
    TutorialManager::Instance()->Load(
        "\t<TutorialManager>\t\t<isEnded>False</isEnded>\t\t<cur_stage>20</cur_stage>"
        "\t\t<cur_stage_tmp>-1</cur_stage_tmp>\t\t<isIndepShows_0>True</isIndepShows_0>\t</TutorialManager>");
    // The death mark's card was explained too. Every feature the onboarding
    // unlocks stands open, as it stood before the tutorial was in the game.
    GameFlowManager::Instance()->obj_count = 7;
    SaveLoadSystem::Instance()->Save();
  }
  // The preferences instance outlives the scratch engine, so it is read again before the real game
  // starts.
  platform::Preferences::instance().reload();
}

bool GameHarness::run_until(const std::function<bool()>& done, int max_frames) {
  // The condition is tested before each step and once after the last, so one that already holds
  // costs no frame. With max_frames 1 the order is test, step, test.
  for (int i = 0; i < max_frames; ++i) {
    if (done()) return true;
    step();
  }
  return done();
}

void GameHarness::background() {
  engine().send_app_focus(false);
  engine().send_app_pause(true);
}

void GameHarness::foreground() {
  engine().send_app_pause(false);
  engine().send_app_focus(true);
}

void GameHarness::quit() {
  engine().request_quit();
  step();
}

void GameHarness::restart() {
  // A test may have quit already to look at the saved files; the game is then not quit twice.
  if (!engine().has_quit()) quit();
  // The handler reaches through test_engine_, which is empty between the reset and make_engine.
  platform::set_quit_handler(nullptr);
  // The wall clock goes on from where it stood: saved times stay in the past.
  const double now = test_engine_->wall_clock().now_local();
  // Emptied explicitly: assigning the new engine in make_engine would build it while the old one
  // still lived.
  test_engine_.reset();
  // The preferences are read again from the data folder, as a new process would.
  platform::Preferences::instance().reload();
  make_engine();
  // Set between building and booting, so that the loading scenes already see the continued time.
  test_engine_->wall_clock().set(now);
  boot();
}

void GameHarness::tap(engine::Vec2 canvas_point) { tap_screen(canvas_to_screen(engine(), canvas_point)); }

void GameHarness::tap_screen(engine::Vec2 screen_point) { testing_support::tap(*test_engine_, screen_point); }

void GameHarness::hold(engine::Vec2 canvas_point, double seconds) {
  engine::Vec2 at = canvas_to_screen(engine(), canvas_point);
  testing_support::press(*test_engine_, at);
  run_for(seconds);
  testing_support::release(*test_engine_, at);
}

bool GameHarness::press(const std::string& object_name) { return press(find(object_name)); }

bool GameHarness::press(engine::Object* object) {
  engine::Vec2 at;
  // There is no hit test here, unlike in touch: the tap is sent even when something covers the
  // object, and true means only that it was sent.
  if (!object || !object->active_in_hierarchy() || !screen_point_of(*object, at)) return false;
  tap_screen(at);
  return true;
}

bool GameHarness::reachable(engine::Object& object) const {
  engine::Vec2 at;
  if (!object.active_in_hierarchy() || !screen_point_of(object, at)) return false;
  engine::Engine& e = const_cast<GameHarness*>(this)->engine();
  const engine::PointerHit hit = e.events().hit_test(e, at);
  // The topmost target may be a child, such as a label inside a button, so its parents are
  // climbed. A hit on the object's own parent does not count.
  for (engine::Object* o = hit.object; o; o = o->parent())
    if (o == &object) return true;
  return false;
}

bool GameHarness::touch(const std::string& object_name) { return touch(find(object_name)); }

bool GameHarness::touch(engine::Object* object) {
  engine::Vec2 at;
  if (!object || !reachable(*object) || !screen_point_of(*object, at)) return false;
  tap_screen(at);
  return true;
}

bool GameHarness::hold_on(const std::string& object_name, double seconds) {
  engine::Object* object = find(object_name);
  engine::Vec2 at;
  if (!object || !reachable(*object) || !screen_point_of(*object, at)) return false;
  testing_support::press(*test_engine_, at);
  run_for(seconds);
  testing_support::release(*test_engine_, at);
  return true;
}

bool GameHarness::drag_on(const std::string& object_name, engine::Vec2 canvas_delta, int steps) {
  return drag_on(find(object_name), canvas_delta, steps);
}

bool GameHarness::drag_on(engine::Object* object, engine::Vec2 canvas_delta, int steps) {
  engine::Vec2 at;
  if (!object || !reachable(*object) || !screen_point_of(*object, at)) return false;
  // Subtracting the converted origin cancels the view's offset and leaves its scale. If a unit
  // were 2 pixels and the offset c, a delta of 100 would give (200 + c) - c = 200 pixels, added to
  // the start.
  const engine::Vec2 end = canvas_to_screen(engine(), canvas_delta) - canvas_to_screen(engine(), {0.0f, 0.0f}) + at;
  testing_support::press(*test_engine_, at);
  // Zero steps would release at the end without any move. With 6 steps t runs from 1/6 to 1, so
  // the last move lies on the release point.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    testing_support::move(*test_engine_, {at.x + (end.x - at.x) * t, at.y + (end.y - at.y) * t});
  }
  testing_support::release(*test_engine_, end);
  return true;
}

bool GameHarness::run_until_playing(const std::function<bool()>& done, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    // A stage on screen is closed before the condition is asked, even if it already holds. Closing
    // one uses a single round of max_frames, however many frames it takes.
    if (TutorialManager* t = manager<TutorialManager>(); t && t->nowTutorial) {
      const TutorialStep played = play_tutorial_stage(1);
      if (!played.closed) return false;
      if (!played.independent) tutorial_stages_played.push_back(played.stage);
      continue;
    }
    if (done()) return true;
    step();
  }
  return done();
}

GameHarness::TutorialStep GameHarness::tutorial_close() {
  TutorialManager* t = manager<TutorialManager>();
  if (!t || !t->nowTutorial) return {};
  // One frame is enough, since the stage is already up and the wait ends on its first test.
  return play_tutorial_stage(1);
}

GameHarness::TutorialStep GameHarness::play_tutorial_stage(int max_frames) {
  TutorialStep played;
  TutorialManager* t = manager<TutorialManager>();
  // Each early return leaves closed false, while pages tells how many taps had been accepted by
  // then.
  if (!t || !run_until([&] { return t->nowTutorial; }, max_frames)) return played;
  // A stage has few pages; a stage that never closes is a fault, not a loop.
  constexpr int kMaxTaps = 12;
  while (t->nowTutorial && played.pages < kMaxTaps) {
    // The prompt starts about a second of real time after the stage is up.
    if (!run_until([&] { return !t->nowTutorial || t->AcceptsTap(); }, 300)) return played;
    // The wait also ends when the stage goes away without a tap.
    if (!t->nowTutorial) break;
    // The id is read on the first page only, as closing the stage may change the manager's fields.
    if (played.pages == 0) {
      // The stage object is up by now (the overlay has faded in).
      played.independent = t->cur_indep_id != -1;
      played.stage = played.independent ? t->cur_indep_id : t->StageIdOnScreen();
    }
    if (!tutorial_shots_folder.empty()) {
      // The page's text has faded in by the time the prompt shows; the first
      // stage can come while the scene still fades in from black.
      run_until([&] {
        engine::Object* fade = find("Fade");
        engine::Graphic* g = fade ? fade->get_component<engine::Graphic>() : nullptr;
        return !g || g->drawn_alpha() * g->color.a < 0.01f;
      }, 180);
      // Page 0 of stage 3 becomes stage_3_p0.png, and of independent stage 2 stage_indep_2_p0.png.
      const std::string id = (played.independent ? "indep_" : "") + std::to_string(played.stage);
      const std::string path = tutorial_shots_folder + "/stage_" + id + "_p" + std::to_string(played.pages) + ".png";
      if (!headless(engine()).write_screenshot(path, true)) platform::log_error("harness: screenshot not written: " + path);
    }
    if (!touch("TutFade")) return played;
    ++played.pages;
    step();
  }
  // If the taps ran out with the stage still up, the fade is not waited for and closed stays
  // false.
  played.closed = !t->nowTutorial && run_until([&] { return !t->OverlayFading(); }, 120);
  return played;
}

void GameHarness::back_key() {
  headless(engine()).back();
  step();
}

engine::Object* GameHarness::find(const std::string& object_name) const {
  return const_cast<GameHarness*>(this)->engine().find_object(object_name);
}

bool GameHarness::screen_point_of(const std::string& object_name, engine::Vec2& out) const {
  engine::Object* o = find(object_name);
  return o && screen_point_of(*o, out);
}

bool GameHarness::screen_point_of(engine::Object& object, engine::Vec2& out) const {
  engine::Object* o = &object;
  engine::Canvas* canvas = o->get_component_in_parent<engine::Canvas>();
  if (!canvas) return false;
  engine::Vec3 corners[4];
  engine::rect_of(*o).world_corners(corners);
  // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even of a rotated
  // rectangle.
  engine::Vec3 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f,
                      (corners[0].z + corners[2].z) / 2.0f};
  out = canvas->root_canvas()->view().world_to_screen_point(centre).xy();
  return true;
}

std::string GameHarness::label(const std::string& name) const {
  if (auto* gui = manager<GUIManager>())
    if (engine::Text* text = gui->FindLabel(name)) return text->text;
  if (engine::Object* o = find(name))
    if (auto* text = o->get_component<engine::Text>()) return text->text;
  return {};
}

float GameHarness::bar(const std::string& name) const {
  if (auto* gui = manager<GUIManager>())
    if (ProgressBarControl* pb = gui->FindPB(name)) return pb->value;
  if (engine::Object* o = find(name))
    if (auto* pb = o->get_component<ProgressBarControl>()) return pb->value;
  return -1.0f;
}

std::vector<std::string> GameHarness::open_windows() const {
  std::vector<std::string> names;
  auto visit = [&](auto&& self, engine::Object* o) -> void {
    if (!o->active_in_hierarchy()) return;
    const std::string& n = o->name();
    // "Window" alone passes the first test; the length check only keeps the second to names with
    // something before the ending. The walk goes on below a match, so nested windows are listed
    // too.
    if (n.starts_with("Window") || (n.size() > 6 && n.ends_with("Window"))) names.push_back(n);
    for (engine::Object* c : o->children()) self(self, c);
  };
  for (const auto& scene : const_cast<GameHarness*>(this)->engine().scenes())
    for (engine::Object* root : scene->roots()) visit(visit, root);
  return names;
}

bool GameHarness::run_until_scene(const std::string& name, int max_frames) {
  return run_until(
      [&] {
        auto* loader = manager<MySceneManager>();
        // A missing loader counts as idle.
        return engine().is_scene_loaded(name) && (!loader || !loader->IsLoading());
      },
      max_frames);
}

}  // namespace testing_support
