// The base of every tutorial stage object: a card laid over the dimmed game.
// The manager activates the object when its overlay has faded in and calls
// StartStage; NextStage for each tap while pages are left; StopStage for the
// closing tap. The shared mechanics live here: the stage's own alpha fade on
// real time (the game is paused while a stage is up), lifting interface
// elements above the overlay and putting them back, and paging.
#pragma once

#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/routine.h"

class TutorialLogic : public engine::Behaviour {
 public:
  // Further pages to show; set by the scene, counted down by NextStage and
  // never reset (not saved).
  int continue_count = 0;
  // Set by a stage whose close suspends it instead of advancing; cleared by
  // the resume.
  bool special_logic = false;
  // Every stage object has one: the canvas group its own fade drives.
  engine::Ref<engine::CanvasGroup> alpha_control;

  virtual void StartStage() {}
  virtual void StopStage() {}
  virtual void NextStage() {}

  // The page on screen (the index into the stage's pages), 0 for stages
  // without pages: for the scene's checks and the tests.
  virtual int ShownPage() const { return 0; }
  // The stage's own fade runs now.
  bool Fading() const { return fading_; }

 protected:
  // Starts the stage fade (ten steps of 0.1 every 0.01 s of real time); at
  // its end FadeInEnd or FadeOutEnd runs. A new fade replaces a running one.
  void StartFade(bool reverse);
  engine::Routine Fade(bool reverse);
  // Default ends: the continue prompt; deactivate.
  virtual void FadeInEnd();
  virtual void FadeOutEnd();
  // The first step of the fade out (stage 1 puts its elements back there).
  virtual void FadeOutFirstStep() {}

  // Lift: records the element's sibling index in `slot` and re-parents it
  // into `container` keeping its local placement. Unset refs are skipped
  // with a log line.
  static void LiftOne(const engine::Ref<engine::RectTransform>& element, const engine::Ref<engine::Object>& container,
                      int& slot);
  // Return: re-parents into `parent` keeping local placement, then restores
  // the sibling index `index` (clamped to the last position).
  static void ReturnOne(const engine::Ref<engine::RectTransform>& element, const engine::Ref<engine::Object>& parent,
                        int index);
  // All elements: a fresh `sibl` the length of `elements`, every index
  // recorded first, then every element re-parented, in array order.
  static void LiftAll(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                      const engine::Ref<engine::Object>& container, std::vector<int>& sibl);
  // All elements back, each at its recorded index plus `add`.
  static void ReturnAll(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                        const engine::Ref<engine::Object>& parent, const std::vector<int>& sibl, int add = 0);
  static void SetActive(const engine::Ref<engine::Object>& o, bool active);
  static bool IsActive(const engine::Ref<engine::Object>& o);
  // NavigationManager.isClosedGamePanel (true without a navigation).
  static bool PanelClosed();
  // The page step shared by the paged stages: hide the page shown (when
  // `cur` is not -1), show `stage_objs[page]`, `cur` = page.
  static void ShowPage(const std::vector<engine::Ref<engine::Object>>& pages, int& cur, int page);
  // The page of a `continue_count` value in a stage of `pages` pages
  // (4: 3→1, 2→2, 1→3; 3: 2→1, 1→2; 2: 1→1), -1 for a value not handled.
  static int PageFor(int count, int pages);

  bool fading_ = false;

 private:
  engine::RoutineHandle fade_routine_;
};
