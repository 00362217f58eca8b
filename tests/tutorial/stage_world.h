// A small world for the tutorial's stage machine: the manager with its overlay, prompt and
// hint objects, and every stage object with a few pages and a few interface
// elements that live under their normal parents (two spacers in front, so a
// recorded sibling index is not just 0) and can be lifted into the
// containers above the overlay. The other subsystems are recorders.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "game/tutorial/TutAnims.h"
#include "game/tutorial/TutStages.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialServices.h"
#include "game/ui/FrameServices.h"
#include "platform/analytics.h"
#include "tests/support/test_engine.h"

namespace tutorial_testing {

// Builds the world in which the stage tests run and offers the steps to drive it. SetUp installs
// recorders for the outside services and then fills the manager with stages numbered from 0, each
// wired to its own StageParts. A test usually calls ShowUp to open a stage, Close to turn pages
// and PlayOut to finish it, then compares the parts and the recorded calls with what it expects.
// Recorded values pile up over a whole test unless the test clears them.
class Services : public TutorialServices {
 public:
  // A test may write this directly to set the starting state; only SetState adds to the list, so
  // such a write is not recorded.
  int state = 0;
  std::vector<int> states;
  std::vector<int> objs_counts;
  std::vector<int> need_adds;
  bool panel_closed = true;
  std::vector<int> markers;
  // Optional, so a test can also play the case in which there is no answer about a stone.
  std::optional<bool> stone_broken = true;
  std::vector<int> removed;
  int fullscreen_stops = 0;
  int registered = 0;
  std::vector<int> offer_buttons;
  int essence = 0;
  int detail_refreshes = 0;
  bool lvl_complete_reached = false;

  int FlowState() override { return state; }
  // Keeps the last value for FlowState as well as the history, so code that sets a state and reads
  // it back sees its own change.
  void SetState(int s) override {
    state = s;
    states.push_back(s);
  }
  void SetObjsCount(int c) override { objs_counts.push_back(c); }
  void UpdateNeedTestLvl(int a) override { need_adds.push_back(a); }
  bool PanelClosed() override { return panel_closed; }
  void AddTabMarker(int id) override { markers.push_back(id); }
  std::optional<bool> SelectedStoneBroken() override { return stone_broken; }
  void RemoveGiftstone(int id) override { removed.push_back(id); }
  void StopFullScreenEffect() override { ++fullscreen_stops; }
  void RegisterDeviceForNotifications() override { ++registered; }
  void AddOfferButton(int id) override { offer_buttons.push_back(id); }
  void AddEssence(int n) override { essence += n; }
  int Essence() override { return essence; }
  int DustLength() override { return 2; }
  int UserLvl() override { return 4; }
  void RefreshGiftstoneDetail() override { ++detail_refreshes; }
  bool LvlCompleteReached(int, int) override { return lvl_complete_reached; }
};

// Counts pauses instead of stopping anything. The pauses still open equal those taken minus those
// released; nothing stops the number at zero, so a release without a matching pause shows as a
// negative count.
class Frame : public FrameServices {
 public:
  int held = 0;
  int taken = 0;
  int released = 0;
  void Pause(bool pause, bool) override {
    if (pause) {
      ++held;
      ++taken;
    } else {
      --held;
      ++released;
    }
  }
  int PauseCount() override { return held; }
};

// The scene parts of one stage.
struct StageParts {
  // The pointers in this struct do not own anything; the objects are created in the engine, and
  // the struct keeps them reachable after the stage has moved them to another parent.
  engine::Object* home = nullptr;   // main_conteiner (or its entry 0)
  engine::Object* home2 = nullptr;  // entry 1 of an array of main containers
  engine::Object* lift0 = nullptr;  // conteiner (or its entry 0)
  engine::Object* lift1 = nullptr;
  std::vector<engine::Object*> el;       // objs_on_first_plane
  std::vector<engine::Object*> special;  // objs_on_first_plane_special
  std::vector<engine::Object*> pages;
  std::vector<engine::Object*> glows;
  std::vector<engine::Object*> btns;
  engine::Object* pointer = nullptr;
};

class TutorialWorld : public ::testing::Test {
 protected:
  // Declared first, so the engine exists before the other members and is destroyed after them.
  testing_support::TestEngine te;
  Services svc;
  Frame frame;
  platform::RecordingAnalytics analytics;
  TutorialManager* tm = nullptr;
  engine::Canvas* canvas = nullptr;
  // Indexed by stage number, which is one less than the number in the class name: parts[7] belongs
  // to TutStage_08.
  std::array<StageParts, TutorialManager::kStageCount> parts;
  StageParts indep;
  std::vector<engine::Object*> hints;

  // The recorders go in before the manager is asked for and the stages are built, so calls made on
  // the way already reach them. If the assertion fails, googletest skips the test body but still
  // runs TearDown.
  void SetUp() override {
    TutorialServices::Install(&svc);
    FrameServices::Install(&frame);
    platform::set_analytics(&analytics);
    tm = TutorialManager::Instance();
    ASSERT_NE(tm, nullptr);
    Build();
    te.step();
  }
  // The installed pointers refer to members of this fixture, so they must be cleared before it is
  // destroyed or they would dangle in the next test.
  void TearDown() override {
    TutorialServices::Install(nullptr);
    FrameServices::Install(nullptr);
    platform::set_analytics(nullptr);
  }

  engine::Object* Ui(const std::string& name, engine::Object* parent) {
    return engine::create_ui_object(te.engine(), name, parent);
  }

  // The page counts and continue counts the paging code is built for.
  static int PagesOf(int stage) {
    // Apart from stage 3, a stage has one page more than its continue count. Stage 7 has four
    // pages and a count of 3: three taps turn to pages 1, 2 and 3, and the fourth closes it.
    // Change both tables together.
    switch (stage) {
      case 3: return 5;  // four pages and the closed-panel card
      case 4: case 10: return 3;
      case 7: case 14: case 18: case 22: case 23: case 24: return 4;
      case 12: case 13: case 16: case 17: case 21: return 2;
      default: return 1;
    }
  }
  static int CountOf(int stage) {
    switch (stage) {
      case 3: case 7: case 14: case 18: case 22: case 23: case 24: return 3;
      case 4: case 10: return 2;
      case 12: case 13: case 16: case 17: case 21: return 1;
      default: return 0;
    }
  }

  template <class T>
  T* MakeStage(int stage, StageParts& p, const std::string& name) {
    engine::Object* o = Ui(name, &canvas->object());
    auto* s = o->add_component<T>();
    s->alpha_control = o->add_component<engine::CanvasGroup>();
    s->alpha_control->alpha = 0.0f;
    // A negative number marks the independent stage, which gets no continue taps and a single
    // page.
    s->continue_count = stage >= 0 ? CountOf(stage) : 0;
    p.home = Ui(name + "_home", &canvas->object());
    p.home2 = Ui(name + "_home2", &canvas->object());
    for (engine::Object* h : {p.home, p.home2}) {
      Ui("spacer_a", h);
      Ui("spacer_b", h);
    }
    p.lift0 = Ui(name + "_lift0", &canvas->object());
    p.lift1 = Ui(name + "_lift1", &canvas->object());
    // These three classes are stages 4, 7 and 18. Element 0 lives in the first home and the rest
    // in the second; for the other stages all four share the first home.
    constexpr bool kTwoHomes =
        std::is_same_v<T, TutStage_05> || std::is_same_v<T, TutStage_08> || std::is_same_v<T, TutStage_19>;
    // After the two spacers the elements start at index 2. With one home they take 2 to 5; with
    // two, element 0 is at 2 in the first and elements 1 to 3 are at 2 to 4 in the second.
    for (int i = 0; i < 4; ++i) p.el.push_back(Ui("e" + std::to_string(i), kTwoHomes && i > 0 ? p.home2 : p.home));
    for (int i = 0; i < 2; ++i) p.special.push_back(Ui("sp" + std::to_string(i), p.home));
    // A closing spacer keeps the elements away from the end of the list, so an element that was
    // merely appended on its return would have the wrong index.
    for (engine::Object* h : {p.home, p.home2}) Ui("spacer_end", h);
    const int pages = stage >= 0 ? PagesOf(stage) : 1;
    for (int i = 0; i < pages; ++i) {
      engine::Object* page = Ui("page" + std::to_string(i), o);
      // Page 0 is visible from the start, except in stage 3, where every page starts hidden.
      page->set_active(i == 0 && stage != 3);
      p.pages.push_back(page);
    }
    for (int i = 0; i < 3; ++i) {
      p.glows.push_back(Ui("glow" + std::to_string(i), &canvas->object()));
      p.glows.back()->set_active(false);
    }
    for (int i = 0; i < 2; ++i) {
      p.btns.push_back(Ui("btn" + std::to_string(i), &canvas->object()));
      p.btns.back()->set_active(false);
    }
    p.pointer = Ui(name + "_pointer", o);

    // The stage classes do not all have the same fields. Each check is made at compile time and
    // wires a field only where the class has it, so one builder serves them all. A renamed field
    // is skipped without an error and simply stays unset.
    if constexpr (requires { s->objs_on_first_plane; })
      for (engine::Object* e : p.el) s->objs_on_first_plane.push_back(&engine::rect_of(*e));
    if constexpr (requires { s->objs_on_first_plane_special; })
      for (engine::Object* e : p.special) s->objs_on_first_plane_special.push_back(&engine::rect_of(*e));
    if constexpr (requires { s->main_conteiner; }) Two(s->main_conteiner, p.home, p.home2);
    if constexpr (requires { s->main_conteiners; }) Two(s->main_conteiners, p.home, p.home2);
    if constexpr (requires { s->conteiner; }) Two(s->conteiner, p.lift0, p.lift1);
    if constexpr (requires { s->conteiners; }) Two(s->conteiners, p.lift0, p.lift1);
    if constexpr (requires { s->stage_objs; })
      for (engine::Object* page : p.pages) s->stage_objs.push_back(page);
    // A single glow and the first entry of a glow array are the same object, so tests can look at
    // glows[0] in either case.
    if constexpr (requires { s->glow; }) s->glow = p.glows[0];
    if constexpr (requires { s->glows; })
      for (size_t i = 0; i < 3; ++i) s->glows[i] = p.glows[i];
    if constexpr (requires { s->btns; }) s->btns = {p.btns[0], p.btns[1]};
    // The tap picture and the arrow share one pointer object.
    if constexpr (requires { s->tap_obj; }) s->tap_obj = p.pointer;
    if constexpr (requires { s->arrow; }) s->arrow = p.pointer;
    if constexpr (requires { s->mslot1_glow; }) s->mslot1_glow = p.glows[1];
    o->set_active(false);
    return s;
  }

  // The overloads let the same call fill a single reference, a fixed array or a vector. A single
  // reference takes only the first object; a fixed array needs room for at least two.
  static void Two(TutObj& r, engine::Object* a, engine::Object*) { r = a; }
  template <size_t N>
  static void Two(std::array<TutObj, N>& r, engine::Object* a, engine::Object* b) {
    r[0] = a;
    r[1] = b;
  }
  static void Two(std::vector<TutObj>& r, engine::Object* a, engine::Object* b) { r = {a, b}; }

  template <class... T>
  void MakeAll() {
    // The stages are made in the order of the template arguments, and that order gives them their
    // numbers. A class inserted in the middle would shift every later stage away from its parts
    // entry and page table.
    int i = 0;
    // The argument is a null pointer used only to carry the type; it is never dereferenced.
    auto one = [&](auto* tag) {
      using S = std::remove_pointer_t<decltype(tag)>;
      tm->objs.push_back(MakeStage<S>(i, parts[static_cast<size_t>(i)], "stage" + std::to_string(i)));
      ++i;
    };
    (one(static_cast<T*>(nullptr)), ...);
  }

  void Build() {
    canvas = engine::create_canvas(te.engine(), "tutorial");
    engine::Object* overlay = Ui("overlay", &canvas->object());
    tm->fade = overlay->add_component<engine::CanvasGroup>();
    // The overlay starts transparent and lets touches through, as it should be while no stage is
    // open.
    tm->fade->alpha = 0.0f;
    tm->fade->blocks_raycasts = false;
    engine::Object* prompt = Ui("prompt", &canvas->object());
    tm->continue_obj = prompt->add_component<engine::CanvasGroup>();
    tm->continue_obj->alpha = 0.0f;
    for (int i = 0; i < TutorialManager::kHintCount; ++i) {
      engine::Object* h = Ui("hint" + std::to_string(i), &canvas->object());
      h->set_active(false);
      // The same object goes into both lists at the same index, so Hint(3) looks at the object the
      // manager knows as entry 3.
      hints.push_back(h);
      tm->spec_objs.push_back(h);
    }
    MakeAll<TutStage_01, TutStage_02, TutStage_03, TutStage_04, TutStage_05, TutStage_06, TutStage_07, TutStage_08,
            TutStage_09, TutStage_10, TutStage_11, TutStage_12, TutStage_13, TutStage_14, TutStage_15, TutStage_16,
            TutStage_17, TutStage_18, TutStage_19, TutStage_20, TutStage_21, TutStage_22, TutStage_23, TutStage_24,
            TutStage_25>();
    tm->indep_objs.push_back(MakeStage<IndepTutStage_01>(-1, indep, "indep0"));
  }

  template <class T = TutorialLogic>
  T* Stage(int id) {
    // Gives null when the stage is not of the requested class. The index itself must be valid.
    return dynamic_cast<T*>(tm->objs[static_cast<size_t>(id)].get());
  }
  engine::Object& StageObj(int id) { return tm->objs[static_cast<size_t>(id)]->object(); }

  // Frames until `done` holds (at most `max`); the count taken.
  template <class F>
  int StepUntil(F done, int max = 400) {
    // The condition is tested before each frame, so 0 means it already held. A result equal to the
    // maximum is treated as a timeout, which is why callers compare with less than 400.
    int n = 0;
    while (!done() && n < max) {
      te.step();
      ++n;
    }
    return n;
  }
  // Reports `stage` and runs until its prompt accepts taps.
  void ShowUp(int stage) {
    // A failed assertion in this helper leaves only the helper, not the calling test, which goes
    // on with its next line.
    tm->GetTutorial(stage, true);
    ASSERT_TRUE(tm->nowTutorial) << "stage " << stage << " not shown";
    ASSERT_LT(StepUntil([&] { return tm->AcceptsTap(); }), 400) << "stage " << stage << " never accepts a tap";
  }
  // Taps until the stage closes, then runs out every fade.
  void PlayOut() {
    // Ten taps are more than the largest count needs, which is four, and keep a stage that never
    // closes from hanging the test.
    for (int i = 0; i < 10 && tm->nowTutorial; ++i) tm->Close();
    ASSERT_FALSE(tm->nowTutorial);
    StepUntil([&] { return !tm->OverlayFading(); });
    // Two more frames let the work done at the end of the fade finish and a chained stage open,
    // which PlayOutAll relies on when it tests for another stage.
    te.step(2);
  }
  // PlayOut, and then every stage the close chains to (5 chains to 6).
  void PlayOutAll() {
    // Does nothing when no stage is open. It waits for the prompt of each chained stage first,
    // because taps are not accepted until then.
    while (tm->nowTutorial) {
      StepUntil([&] { return tm->AcceptsTap(); });
      PlayOut();
    }
  }
  bool Hint(int id) const { return hints[static_cast<size_t>(id)]->active_self(); }
  static int Index(engine::Object* o) { return o->sibling_index(); }
};

}  // namespace tutorial_testing
