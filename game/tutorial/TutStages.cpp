/*
 * Gives each tutorial stage its own steps on top of TutorialLogic. StartStage and StopStage start
 * the fades, FadeInEnd and FadeOutEnd do the work at their ends, and NextStage turns a page and
 * lowers continue_count. A stage lifts interface elements into a container on the first plane,
 * keeps their sibling indexes in sibl_indexes, and later returns them to their own parent at those
 * places. The lifted_ members record what is out, so a fade-out returns only that, whichever page
 * the stage was stopped on. Along the way the stages report progress through TutorialServices and
 * show or hide numbered hints.
 */
#include "game/tutorial/TutStages.h"

#include "engine/engine.h"
#include "game/core/Managers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialServices.h"

namespace {

TutorialServices& Svc() { return TutorialServices::Current(); }

// With no tutorial manager the request is dropped.
void Hint(int id) {
  if (TutorialManager* tutorial = Find<TutorialManager>()) tutorial->ShowSpecialAnimation(id);
}

void HideHint(int id) {
  if (TutorialManager* tutorial = Find<TutorialManager>()) tutorial->HideSpecialAnimation(id);
}

// An index past the end gives an empty value instead of reading outside the list, so a scene list
// that is too short just skips the element.
template <class T>
T At(const std::vector<T>& v, size_t i) {
  return i < v.size() ? v[i] : T();
}

// Grows the list with zeros when needed: a list of 1 asked for slot 3 becomes 4 long. A later call
// that grows it again invalidates the reference, so use it at once.
int& Slot(std::vector<int>& sibl, size_t i) {
  if (sibl.size() <= i) sibl.resize(i + 1, 0);
  return sibl[i];
}

// The pointer of stages 0 and 2: to `to` and back, 0.3 s a leg, on real time.
void PingPong(const TutObj& pointer, engine::Vec3 to) {
  engine::Object* o = pointer.get();
  if (!o) return;
  o->engine().tweens().move_to(*o, to, 0.3f).ease(engine::Ease::linear).loop(engine::LoopMode::ping_pong).realtime();
}

}  // namespace

// ----- stage 0 -----

void TutStage_01::StartStage() { StartFade(false); }
void TutStage_01::StopStage() { StartFade(true); }
void TutStage_01::FadeInEnd() {
  PingPong(tap_obj, {-143.0f, 585.0f, 0.0f});
  TutorialLogic::FadeInEnd();
}
void TutStage_01::FadeOutEnd() {
  // The pointer's tween loops without end and has to be stopped by hand.
  if (engine::Object* o = tap_obj.get()) o->engine().tweens().stop_all(*o);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 1 -----

void TutStage_02::StartStage() { StartFade(false); }
void TutStage_02::StopStage() { StartFade(true); }
void TutStage_02::FadeInEnd() {
  SetActive(glow, true);
  // The container depends on whether the panel is closed at this moment: 0 when closed, 1 when
  // open.
  LiftAll(objs_on_first_plane, conteiner[PanelClosed() ? 0 : 1], sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
// The elements go home at the fade-out's first step, not at its end as in most stages.
void TutStage_02::FadeOutFirstStep() {
  // Without the flag, a stop before the fade-in ended would return elements that were never
  // lifted, to places never recorded.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  SetActive(glow, false);
}

// ----- stage 2 -----

void TutStage_03::StartStage() { StartFade(false); }
void TutStage_03::StopStage() { StartFade(true); }
void TutStage_03::FadeInEnd() {
  PingPong(arrow, {120.0f, 80.0f, 0.0f});
  TutorialLogic::FadeInEnd();
}
void TutStage_03::FadeOutEnd() {
  // As in stage 0, the endless tween must be stopped here.
  if (engine::Object* o = arrow.get()) o->engine().tweens().stop_all(*o);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 3 -----

void TutStage_04::StartStage() {
  // The panel decides the case each time: a start with the flag left set
  // and the panel open runs the open case, which closes normally.
  const TutObj last = stage_objs.empty() ? TutObj() : stage_objs.back();
  // With the panel closed only the last card is shown, with state 1 and hint 0; with it open the
  // pages are shown from cur_stage on.
  if (PanelClosed()) {
    special_logic = true;
    SetActive(last, true);
    Svc().SetState(1);
    StartFade(false);
    Hint(0);
  } else {
    special_logic = false;
    SetActive(last, false);
    // A negative cur_stage means no page yet and counts as page 0.
    SetActive(At(stage_objs, static_cast<size_t>(cur_stage < 0 ? 0 : cur_stage)), true);
    StartFade(false);
  }
}
void TutStage_04::StopStage() { StartFade(true); }
void TutStage_04::FadeInEnd() {
  // Uses the case chosen in StartStage instead of asking the panel again, so the card and the
  // lifted elements belong together. Both cases record into the same sibl_indexes, so only one
  // list may be out at a time.
  if (special_logic) {
    LiftAll(objs_on_first_plane_special, conteiner[0], sibl_indexes);
    lifted_special_ = true;
  } else {
    LiftAll(objs_on_first_plane, conteiner[1], sibl_indexes);
    lifted_normal_ = true;
  }
  TutorialLogic::FadeInEnd();
}
void TutStage_04::NextStage() {
  const int page = PageFor(continue_count, 4);
  if (page >= 1) {
    ShowPage(stage_objs, cur_stage, page);
    // The elements belong to the first page only; turning to page 1 sends them home, and later
    // pages find the flag cleared.
    if (page == 1 && lifted_normal_) {
      ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes, 10);
      lifted_normal_ = false;
    }
  }
  // Lowered after PageFor has read it: the page is worked out from the count as it stood before
  // this tap.
  --continue_count;
}
void TutStage_04::FadeOutEnd() {
  if (lifted_special_) {
    ReturnAll(objs_on_first_plane_special, main_conteiner, sibl_indexes, 10);
    lifted_special_ = false;
    // Only the closed-panel card was shown: it goes with its case.
    if (!stage_objs.empty()) SetActive(stage_objs.back(), false);
  } else {
    if (lifted_normal_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes, 10);
    lifted_normal_ = false;
    // Only the open case moves the state on to 2; after the closed case it stays as StartStage set
    // it.
    Svc().SetState(2);
  }
  TutorialLogic::FadeOutEnd();
  if (continue_count == 3) Hint(5);
}

// ----- stage 4 -----

void TutStage_05::StartStage() {
  Svc().SetObjsCount(2);
  Svc().AddTabMarker(1);
  StartFade(false);
}
void TutStage_05::StopStage() { StartFade(true); }
void TutStage_05::FadeInEnd() {
  // Only element 0 is lifted, so its slot is reset and filled here.
  sibl_indexes.assign(objs_on_first_plane.size(), 0);
  LiftOne(At(objs_on_first_plane, 0), At(conteiner, 0), Slot(sibl_indexes, 0));
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_05::NextStage() {
  const int page = PageFor(continue_count, 3);
  if (page == 1) {
    // cur_stage still names the old page at this point, so hiding must come before ShowPage.
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    if (lifted_) ReturnOne(At(objs_on_first_plane, 0), At(main_conteiner, 0), Slot(sibl_indexes, 0));
    lifted_ = false;
    ShowPage(stage_objs, cur_stage, 1);
    // Button 0 belongs to page 1 and button 1 to page 2.
    SetActive(At(btns, 0), true);
  } else if (page == 2) {
    ShowPage(stage_objs, cur_stage, 2);
    SetActive(At(btns, 0), false);
    SetActive(At(btns, 1), true);
  }
  --continue_count;
}
void TutStage_05::FadeOutEnd() {
  // Still lifted only if the stage ended before page 1 was reached.
  if (lifted_) ReturnOne(At(objs_on_first_plane, 0), At(main_conteiner, 0), Slot(sibl_indexes, 0));
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
  // Button 1 was switched on with page 2 and is taken away once the fade is over.
  if (cur_stage == 2) SetActive(At(btns, 1), false);
}

// ----- stage 5 -----

void TutStage_06::StartStage() {
  Hint(0);
  StartFade(false);
}
void TutStage_06::StopStage() { StartFade(true); }
void TutStage_06::FadeInEnd() {
  // The containers are the other way round from stage 1: closed takes 1, open takes 0.
  LiftAll(objs_on_first_plane, conteiner[PanelClosed() ? 1 : 0], sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_06::FadeOutEnd() {
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- stage 6 -----

void TutStage_07::StartStage() { StartFade(false); }
void TutStage_07::StopStage() { StartFade(true); }
void TutStage_07::FadeOutEnd() {
  TutorialLogic::FadeOutEnd();
  // With the panel closed hint 5 comes first; when that is hidden, ShowNextAnimation can bring up
  // hint 6.
  Hint(PanelClosed() ? 5 : 6);
}

// ----- stage 7 -----

void TutStage_08::StartStage() {
  sibl_indexes.assign(objs_on_first_plane.size(), 0);
  StartFade(false);
}
void TutStage_08::StopStage() { StartFade(true); }
void TutStage_08::FadeInEnd() {
  LiftOne(At(objs_on_first_plane, 0), conteiners[0], Slot(sibl_indexes, 0));
  // A bit mask, bit i for element i: 1 is element 0, 2 is element 1, 6 is elements 1 and 2, 8 is
  // element 3.
  lifted_ = 1u;
  TutorialLogic::FadeInEnd();
}
void TutStage_08::NextStage() {
  // Each page sends the previous page's elements home before lifting its own, and sets the mask to
  // match. Element 0 has its own pair of containers, index 0; elements 1 to 3 use index 1.
  const int page = PageFor(continue_count, 4);
  auto el = [this](size_t i) { return At(objs_on_first_plane, i); };
  if (page == 1) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    ReturnOne(el(0), main_conteiners[0], Slot(sibl_indexes, 0));
    ShowPage(stage_objs, cur_stage, 1);
    LiftOne(el(1), conteiners[1], Slot(sibl_indexes, 1));
    lifted_ = 2u;
  } else if (page == 2) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    ReturnOne(el(1), main_conteiners[1], Slot(sibl_indexes, 1));
    ShowPage(stage_objs, cur_stage, 2);
    // Both indexes first, then both moved: the second keeps its own place.
    if (engine::RectTransform* r = el(1).get()) Slot(sibl_indexes, 1) = r->object().sibling_index();
    // If the two stand at 3 and 4, lifting the first before this line would make the second read 3
    // instead of 4.
    if (engine::RectTransform* r = el(2).get()) Slot(sibl_indexes, 2) = r->object().sibling_index();
    // Takes the indexes the lifts report, so the ones just recorded stay as they are.
    int ignored = 0;
    LiftOne(el(1), conteiners[1], ignored);
    LiftOne(el(2), conteiners[1], ignored);
    lifted_ = 6u;
  } else if (page == 3) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    std::vector<TutRect> pair{el(1), el(2)};
    // The pair goes back in one call, in ascending order with the indexes read before either
    // moved.
    ReturnAll(pair, main_conteiners[1], {Slot(sibl_indexes, 1), Slot(sibl_indexes, 2)});
    ShowPage(stage_objs, cur_stage, 3);
    LiftOne(el(3), conteiners[1], Slot(sibl_indexes, 3));
    lifted_ = 8u;
  }
  --continue_count;
}
void TutStage_08::FadeOutEnd() {
  // What is still lifted goes home (after the last page that is element 3).
  for (size_t i = 0; i < 4; ++i)
    if (lifted_ & (1u << i)) ReturnOne(At(objs_on_first_plane, i), main_conteiners[i == 0 ? 0 : 1], Slot(sibl_indexes, i));
  lifted_ = 0;
  Svc().SetState(4);
  // The base step is left to the routine, so the stage does not finish until the wait is over.
  start_routine(RegisterAfterFade());
}
engine::Routine TutStage_08::RegisterAfterFade() {
  co_await engine::realtime(0.4);
  Svc().RegisterDeviceForNotifications();
  // This is the stage's only call of the base step; without it the fade-out would never be
  // completed.
  TutorialLogic::FadeOutEnd();
}

// ----- stage 8 -----

void TutStage_09::StartStage() { StartFade(false); }
void TutStage_09::StopStage() {
  // Elements and glow go back before the fade-out starts, so FadeOutEnd needs no override here.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  SetActive(glow, false);
  StartFade(true);
}
void TutStage_09::FadeInEnd() {
  SetActive(glow, true);
  LiftAll(objs_on_first_plane, conteiner[PanelClosed() ? 0 : 1], sibl_indexes);
  lifted_ = true;
  // Hint 1 outlasts this stage; stage 9 hides it as it starts.
  Hint(1);
  Svc().SetState(5);
  TutorialLogic::FadeInEnd();
}

// ----- stage 9 -----

void TutStage_10::StartStage() {
  HideHint(1);
  StartFade(false);
}
void TutStage_10::StopStage() { StartFade(true); }
void TutStage_10::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_10::FadeOutEnd() {
  // Elements go home before the state moves on and the base step closes the stage.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  Svc().SetState(7);
  Svc().UpdateNeedTestLvl(1);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 10 -----

void TutStage_11::StartStage() {
  sibl_indexes.assign(objs_on_first_plane.size(), 0);
  StartFade(false);
  // The state is set as the stage starts, not at its end as in stages 9 and 11.
  Svc().SetState(8);
  Hint(2);
}
void TutStage_11::StopStage() { StartFade(true); }
void TutStage_11::NextStage() {
  // Element 0 is never lifted here, so the first tap leaves it where it is.
  const int page = PageFor(continue_count, 3);
  if (page == 1) {
    ShowPage(stage_objs, cur_stage, 1);
    // The panel is asked at the tap, since it is only now that the element needs a container.
    LiftOne(At(objs_on_first_plane, 1), conteiner[PanelClosed() ? 0 : 1], Slot(sibl_indexes, 1));
    lifted_ = true;
  } else if (page == 2) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    if (lifted_) ReturnOne(At(objs_on_first_plane, 1), main_conteiner, Slot(sibl_indexes, 1));
    lifted_ = false;
    ShowPage(stage_objs, cur_stage, 2);
  }
  --continue_count;
}
void TutStage_11::FadeOutEnd() {
  // Needed when the stage ends on page 1, where element 1 is still out.
  if (lifted_) ReturnOne(At(objs_on_first_plane, 1), main_conteiner, Slot(sibl_indexes, 1));
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- stage 11 -----

void TutStage_12::StartStage() { StartFade(false); }
void TutStage_12::StopStage() { StartFade(true); }
void TutStage_12::FadeOutEnd() {
  Svc().SetState(9);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 12 -----

void TutStage_13::StartStage() {
  Hint(3);
  StartFade(false);
}
void TutStage_13::StopStage() { StartFade(true); }
void TutStage_13::NextStage() {
  // Page 0 has nothing lifted; state 10 and the lift both come with the tap to page 1.
  if (PageFor(continue_count, 2) == 1) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    Svc().SetState(10);
    LiftAll(objs_on_first_plane, conteiner[PanelClosed() ? 0 : 1], sibl_indexes);
    lifted_ = true;
    ShowPage(stage_objs, cur_stage, 1);
  }
  --continue_count;
}
void TutStage_13::FadeOutEnd() {
  // A stop on page 0 finds the flag false and leaves the elements alone.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- stage 13 -----

void TutStage_14::StartStage() { StartFade(false); }
void TutStage_14::StopStage() { StartFade(true); }
void TutStage_14::NextStage() {
  if (PageFor(continue_count, 2) == 1) ShowPage(stage_objs, cur_stage, 1);
  --continue_count;
}
void TutStage_14::FadeOutEnd() {
  Svc().SetState(11);
  TutorialLogic::FadeOutEnd();
}

// ----- stages 14, 22, 23, 24 -----

void TutStageFourPages::StartStage() { StartFade(false); }
void TutStageFourPages::StopStage() { StartFade(true); }
void TutStageFourPages::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStageFourPages::NextStage() {
  const int page = PageFor(continue_count, 4);
  if (page >= 1) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    // The elements are out during page 0 only; pages 1 to 3 just swap the cards.
    if (page == 1 && lifted_) {
      ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
      lifted_ = false;
    }
    ShowPage(stage_objs, cur_stage, page);
  }
  --continue_count;
}
void TutStageFourPages::FadeOutEnd() {
  // Covers a stage that ends before its first page turn.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- stage 15 -----

void TutStage_16::StartStage() {
  Svc().AddTabMarker(2);
  StartFade(false);
}
void TutStage_16::StopStage() { StartFade(true); }
void TutStage_16::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_16::FadeOutEnd() {
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  // Keeps a later state from being set back: at 11 it becomes 12, at 14 it stays 14.
  if (Svc().FlowState() <= 11) Svc().SetState(12);
  TutorialLogic::FadeOutEnd();
  // Same choice as in stage 6, here with hint 7 when the panel is open.
  Hint(PanelClosed() ? 5 : 7);
}

// ----- stage 16 -----

void TutStage_17::StartStage() { StartFade(false); }
void TutStage_17::StopStage() { StartFade(true); }
void TutStage_17::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  // Two flags, as page 0 has the whole list out and page 1 only elements 1 and 2, each with its
  // own way back.
  lifted_all_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_17::NextStage() {
  if (PageFor(continue_count, 2) == 1) {
    ShowPage(stage_objs, cur_stage, 1);
    // The whole list must be home before the pair is lifted, or the indexes taken below would be
    // those within the container.
    if (lifted_all_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
    lifted_all_ = false;
    if (engine::RectTransform* r = At(objs_on_first_plane, 1).get()) r->object().set_active(true);
    // The old indexes have been used by now; the two lifts fill slots 1 and 2 anew.
    sibl_indexes.assign(objs_on_first_plane.size(), 0);
    LiftOne(At(objs_on_first_plane, 1), conteiner, Slot(sibl_indexes, 1));
    LiftOne(At(objs_on_first_plane, 2), conteiner, Slot(sibl_indexes, 2));
    lifted_pair_ = true;
  }
  --continue_count;
}
void TutStage_17::FadeOutEnd() {
  if (lifted_all_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_all_ = false;
  if (lifted_pair_) {
    // Lifted one after the other, so element 2's index was taken without
    // element 1: put back in the reverse order, each lands where it was.
    ReturnOne(At(objs_on_first_plane, 2), main_conteiner, Slot(sibl_indexes, 2));
    // With the pair at 3 and 4, both lifts record 3. Element 2 goes back to 3, then element 1
    // takes 3 and pushes it to 4 again.
    ReturnOne(At(objs_on_first_plane, 1), main_conteiner, Slot(sibl_indexes, 1));
  }
  lifted_pair_ = false;
  Svc().SetState(14);
  Hint(8);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 17 -----

void TutStage_18::StartStage() {
  if (IsActive(mslot1_glow)) SetActive(mslot1_glow, false);
  StartFade(false);
}
void TutStage_18::StopStage() { StartFade(true); }
void TutStage_18::NextStage() {
  if (PageFor(continue_count, 2) == 1) ShowPage(stage_objs, cur_stage, 1);
  --continue_count;
}
void TutStage_18::FadeOutEnd() {
  // Hint 9 stays up until stage 18 starts and hides it.
  Hint(9);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 18 -----

void TutStage_19::StartStage() {
  HideHint(9);
  // Every element's place is recorded now; the page lifts record nothing.
  sibl_indexes.assign(objs_on_first_plane.size(), 0);
  for (size_t i = 0; i < objs_on_first_plane.size(); ++i)
    if (engine::RectTransform* r = objs_on_first_plane[i].get()) sibl_indexes[i] = r->object().sibling_index();
  StartFade(false);
}
void TutStage_19::StopStage() { StartFade(true); }
void TutStage_19::FadeInEnd() {
  int ignored = 0;
  // The index goes to a throwaway variable, so that the place recorded in StartStage is kept.
  LiftOne(At(objs_on_first_plane, 0), conteiner[0], ignored);
  // Here lifted_ is the number of the one element that is out, not a mask; -1 means none.
  lifted_ = 0;
  TutorialLogic::FadeInEnd();
}
void TutStage_19::NextStage() {
  const int page = PageFor(continue_count, 4);
  int ignored = 0;
  if (page >= 1) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    if (page == 1) {
      // Element 0 returns to main container 0, elements 1 and 2 to container 1, each at its index
      // from StartStage.
      ReturnOne(At(objs_on_first_plane, 0), main_conteiner[0], Slot(sibl_indexes, 0));
      ShowPage(stage_objs, cur_stage, 1);
      LiftOne(At(objs_on_first_plane, 1), conteiner[1], ignored);
      lifted_ = 1;
    } else if (page == 2) {
      ReturnOne(At(objs_on_first_plane, 1), main_conteiner[1], Slot(sibl_indexes, 1));
      ShowPage(stage_objs, cur_stage, 2);
      LiftOne(At(objs_on_first_plane, 2), conteiner[1], ignored);
      lifted_ = 2;
    } else {
      ReturnOne(At(objs_on_first_plane, 2), main_conteiner[1], Slot(sibl_indexes, 2));
      ShowPage(stage_objs, cur_stage, 3);
      // Element 3 is only switched on, never lifted, so from page 3 on there is nothing to return.
      if (engine::RectTransform* r = At(objs_on_first_plane, 3).get()) r->object().set_active(true);
      lifted_ = -1;
    }
  }
  --continue_count;
}
void TutStage_19::FadeOutEnd() {
  // Stopped on pages 0 to 2, the page's element is still out and goes home here.
  if (lifted_ >= 0)
    ReturnOne(At(objs_on_first_plane, static_cast<size_t>(lifted_)), main_conteiner[lifted_ == 0 ? 0 : 1],
              Slot(sibl_indexes, static_cast<size_t>(lifted_)));
  lifted_ = -1;
  Hint(10);
  TutorialLogic::FadeOutEnd();
  // Switched off whichever page the stage ended on.
  if (engine::RectTransform* r = At(objs_on_first_plane, 3).get()) r->object().set_active(false);
  SetActive(glow, true);
  // Only the repair's own showing pays: the skip from 17 and replays do not.
  if (grant_essence) Svc().AddEssence(1);
  // Cleared after use, so another fade-out does not pay again unless the flag is set anew.
  grant_essence = false;
  Svc().RefreshGiftstoneDetail();
}

// ----- stage 19 -----

void TutStage_20::StartStage() {
  HideHint(10);
  Svc().AddOfferButton(1);
  Svc().AddOfferButton(2);
  StartFade(false);
}
void TutStage_20::StopStage() { StartFade(true); }
void TutStage_20::FadeInEnd() {
  if (engine::RectTransform* r = At(objs_on_first_plane, 0).get()) r->object().set_active(true);
  TutorialLogic::FadeInEnd();
}
void TutStage_20::FadeOutEnd() {
  // Read once before the glows change; it decides both hint 11 and whether glow 1 comes on. Glow 0
  // goes off either way.
  const bool third = IsActive(glows[2]);
  if (third) Hint(11);
  if (engine::RectTransform* r = At(objs_on_first_plane, 0).get()) r->object().set_active(false);
  SetActive(glows[0], false);
  if (third) SetActive(glows[1], true);
  Svc().SetState(15);
  TutorialLogic::FadeOutEnd();
}

// ----- stage 20 -----

void TutStage_21::StartStage() { StartFade(false); }
void TutStage_21::StopStage() { StartFade(true); }
void TutStage_21::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void TutStage_21::FadeOutEnd() {
  // The flag keeps a stop before the fade-in's end from moving elements that are still at home.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- stage 21 -----

void TutStage_22::StartStage() { StartFade(false); }
void TutStage_22::StopStage() { StartFade(true); }
void TutStage_22::NextStage() {
  if (PageFor(continue_count, 2) == 1) {
    if (cur_stage >= 0) SetActive(At(stage_objs, static_cast<size_t>(cur_stage)), false);
    // Containers as in stage 5: closed takes 1, open takes 0. The lift waits for the tap to page
    // 1.
    LiftAll(objs_on_first_plane, conteiner[PanelClosed() ? 1 : 0], sibl_indexes);
    lifted_ = true;
    ShowPage(stage_objs, cur_stage, 1);
  }
  --continue_count;
}
void TutStage_22::FadeOutEnd() {
  // Only a stage that reached page 1 has elements to return.
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}

// ----- independent stage 0 -----

void IndepTutStage_01::StartStage() { StartFade(false); }
void IndepTutStage_01::StopStage() { StartFade(true); }
void IndepTutStage_01::FadeInEnd() {
  LiftAll(objs_on_first_plane, conteiner, sibl_indexes);
  lifted_ = true;
  TutorialLogic::FadeInEnd();
}
void IndepTutStage_01::FadeOutEnd() {
  // Hint 4 is shown whether or not the elements had been lifted.
  Hint(4);
  if (lifted_) ReturnAll(objs_on_first_plane, main_conteiner, sibl_indexes);
  lifted_ = false;
  TutorialLogic::FadeOutEnd();
}
