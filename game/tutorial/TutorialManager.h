// The tutorial's stage machine. Subsystems report their tutorial-worthy
// events by stage number; a report shows the stage only when it is the
// current one and nothing is on screen. A shown stage dims and pauses the
// game (one nested pause level, taken at the report and released at the end
// of the overlay's fade out), lifts what it talks about above the dimming,
// and pages or closes on taps once its continue prompt runs. Saved as the
// first section, "TutorialManager".
//
// Without an overlay (`fade` unset: a scene that has no tutorial part) no
// stage is shown and no pause is taken; reports are still logged.
#pragma once

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/core/SingletonCrossScene.h"

class TutorialLogic;

class TutorialManager : public SingletonCrossScene<TutorialManager> {
 public:
  static constexpr int kStageCount = 25;     // objs: stages 0..24
  static constexpr int kHintCount = 13;      // spec_objs: hints 0..12
  static constexpr int kLastPlayedStage = 19;  // from 20 on the tutorial is over

  // A scene setting: while false no stage is ever shown.
  bool isActive = true;
  // The full-screen dimming overlay; its tap is bound to Close.
  engine::Ref<engine::CanvasGroup> fade;
  // The continue prompt; only its alpha is driven.
  engine::Ref<engine::CanvasGroup> continue_obj;
  // Hint objects by id 0..12.
  std::vector<engine::Ref<engine::Object>> spec_objs;
  // Stage objects by stage id 0..24 (TutStage_01 .. TutStage_25).
  std::vector<engine::Ref<TutorialLogic>> objs;
  // Independent stage objects (IndepTutStage_01 at 0).
  std::vector<engine::Ref<TutorialLogic>> indep_objs;
  // A stage is on screen.
  bool nowTutorial = false;
  // The suspended stage, -1 none.
  int cur_stage_tmp = -1;
  // While true no stage is shown; saved, cleared by the restart points.
  bool isEnded = false;
  // The current stage (on screen or awaited); -1 while one is suspended.
  int cur_stage = 0;
  // Taps on the overlay are ignored while true.
  bool block = false;
  // Per independent stage: shown once already.
  std::vector<bool> isIndepShows = std::vector<bool>(1, false);
  // The independent stage on screen, -1 none.
  int cur_indep_id = -1;

  // Every report received, in order, shown or not (tests read them to catch
  // a missing report): numbered stages, and independent stages by id.
  std::vector<int> offered;
  std::vector<int> offered_indep;

  void Init();
  void GetTutorial(int _stage_id, bool _save_time);
  void GetIndependentTutorial(int _id, bool _save_time);
  int GetCurrentStage() const { return cur_stage; }
  void BlockTutorial(bool _val);
  // The overlay's tap.
  void Close();
  // Called by a stage when it is fully shown: the prompt starts `time`
  // seconds of real time later, and taps are accepted from then on.
  void ShowContinue(float time);
  void ShowSpecialAnimation(int _id);
  void HideSpecialAnimation(int _id);
  std::string Save() const;
  // Reads the section whole; a value that does not parse throws
  // platform::Error and changes nothing.
  void Load(const std::string& text);
  // The values at creation (after a failed load).
  void ResetToStart();
  // Developer entries. SetCurrentStage shows a stage with no overlay and no
  // pause (it cannot be closed by a tap); TestShow shows it like a report,
  // without the guards, and puts cur_stage and cur_stage_tmp back as they
  // were when it closes (a test never moves a player's tutorial). Refused
  // with a log line while a stage is up.
  void SetCurrentStage(int _stage);
  void TestShow(int _cur_stage, bool _save_time);
  // The onboarding steps the current stage stands for: kept in step with the
  // stage reached (the stages set the onboarding state themselves).
  void CheckTutorialStage();

  // ----- queries for the scene, the harness and the tests -----
  // The stage object on screen (numbered or independent), nullptr when none.
  TutorialLogic* StageOnScreen() const;
  // The numbered stage on screen, -1 when none or an independent one is up.
  int StageIdOnScreen() const;
  // The page of the stage on screen (TutorialLogic::ShownPage), -1 when none.
  int PageOnScreen() const;
  // A tap on the overlay would reach Close now (a stage is up, its prompt runs).
  bool AcceptsTap() const { return nowTutorial && !block; }
  // The overlay fade runs (in or out).
  bool OverlayFading() const { return fades_running_ > 0; }
  // Hint `id` is shown.
  bool HintShown(int _id) const;

  engine::Routine Fade(bool reverse, int stage, int indep);

 private:
  // The guards every report passes: active, not ended, nothing on screen,
  // and an overlay to show it on (logged once when missing).
  bool CanShow();
  // Shows stage `stage` (or independent `indep`): block, nowTutorial, pause,
  // overlay fade in carrying what it was started for.
  void Show(int stage, int indep);
  void StartFade(bool reverse, int stage, int indep);
  engine::Routine Continue(float time);
  void RecordComplete();
  TutorialLogic* StageObject(int stage) const;
  TutorialLogic* IndepObject(int id) const;

  int fades_running_ = 0;
  // A stage up that holds a pause level (released at its fade-out end).
  int pauses_held_ = 0;
  engine::RoutineHandle continue_routine_;
  bool warned_no_overlay_ = false;
  // TestShow's stage is up: the values to put back at its close.
  bool test_show_ = false;
  int test_saved_stage_ = 0;
  int test_saved_tmp_ = -1;
};
