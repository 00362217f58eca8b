/*
 * Decides which tutorial stage may appear and carries it from report to close. GetTutorial and
 * GetIndependentTutorial filter a report, Show raises the flags and takes a pause, and the
 * overlay's fade in ends by starting the stage object. The stage must then call ShowContinue,
 * because Close ignores taps until block is cleared. Close turns a page, or stops the stage and
 * fades the overlay out, which gives the pause back. cur_stage and cur_stage_tmp work as a pair: a
 * suspended stage sits in the second while the first is -1.
 */
#include "game/tutorial/TutorialManager.h"

#include <algorithm>

#include "game/tutorial/TutStages.h"
#include "game/tutorial/TutorialLogic.h"
#include "game/tutorial/TutorialServices.h"
#include "game/ui/FrameServices.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

TutorialServices& Services() { return TutorialServices::Current(); }

// Counts a running overlay fade for as long as its routine lives (also when
// the routine is stopped with its owner).
struct FadeCount {
  explicit FadeCount(int& n) : n_(n) { ++n_; }
  ~FadeCount() { --n_; }
  FadeCount(const FadeCount&) = delete;
  FadeCount& operator=(const FadeCount&) = delete;
  int& n_;
};

}  // namespace

// ----- lookups -----

TutorialLogic* TutorialManager::StageObject(int stage) const {
  if (stage < 0 || stage >= static_cast<int>(objs.size())) return nullptr;
  return objs[static_cast<size_t>(stage)].get();
}

TutorialLogic* TutorialManager::IndepObject(int id) const {
  if (id < 0 || id >= static_cast<int>(indep_objs.size())) return nullptr;
  return indep_objs[static_cast<size_t>(id)].get();
}

TutorialLogic* TutorialManager::StageOnScreen() const {
  // Tested first because cur_indep_id keeps its value through the independent stage's fade out,
  // when Close has already taken the stage off screen.
  if (!nowTutorial) return nullptr;
  return cur_indep_id != -1 ? IndepObject(cur_indep_id) : StageObject(cur_stage);
}

int TutorialManager::StageIdOnScreen() const { return nowTutorial && cur_indep_id == -1 ? cur_stage : -1; }

int TutorialManager::PageOnScreen() const {
  TutorialLogic* stage = StageOnScreen();
  return stage ? stage->ShownPage() : -1;
}

bool TutorialManager::HintShown(int _id) const {
  if (_id < 0 || _id >= static_cast<int>(spec_objs.size())) return false;
  const engine::Object* hint = spec_objs[static_cast<size_t>(_id)].get();
  return hint && hint->active_self();
}

// ----- start of a game -----

void TutorialManager::Init() {
  // The suspended stage is taken back before the restart points, which compare cur_stage. A save
  // with cur_stage -1 and cur_stage_tmp 7 becomes 7 here and 6 below.
  if (cur_stage_tmp != -1) {
    cur_stage = cur_stage_tmp;
    cur_stage_tmp = -1;
  }
  // Restart points. The suspended stage stays -1 at 7 and 9: a stored 6 or 8
  // would send every later start back there, whatever stage was reached.
  if (cur_stage == 7) {
    cur_stage = 6;
    isEnded = false;
    Services().AddTabMarker(1);
  }
  // A restart at 14 keeps the giftstone: the kill that dropped it has moved
  // the onboarding past the drop, so a removed stone would never come back
  // and the giftstone list of stage 17 would hold nothing.
  if (cur_stage == 9) {
    cur_stage = 8;
    isEnded = false;
  }
  CheckTutorialStage();
  // Stage 13 waits for the sign swipe, which only hint 3 points at.
  if (cur_stage == 13) ShowSpecialAnimation(3);
}

void TutorialManager::CheckTutorialStage() {
  // Sends a start within stages 15 to 19 back to 15, so that stage, onboarding state, hint and tab
  // marker agree. With flow state 14 and cur_stage 18, the stage becomes 15 and the state 13; from
  // flow state 20 on nothing is touched.
  if (Services().FlowState() >= 20 || cur_stage < 15 || cur_stage > 19) return;
  cur_stage = 15;
  Services().SetState(13);
  ShowSpecialAnimation(5);
  Services().AddTabMarker(2);
}

// ----- showing -----

bool TutorialManager::CanShow() {
  if (!isActive || isEnded || nowTutorial) return false;
  if (!fade) {
    if (!warned_no_overlay_)
      platform::log_warning("tutorial: the scene has no tutorial overlay; stages are not shown");
    warned_no_overlay_ = true;
    return false;
  }
  return true;
}

void TutorialManager::GetTutorial(int _stage_id, bool /*_save_time*/) {
  offered.push_back(_stage_id);
  if (!CanShow()) return;
  // Read before _stage_id can be rewritten: a report of 18 gives true, a report of 17 that moves
  // on to 18 below gives false.
  bool by_repair = _stage_id == 18;
  if (_stage_id == 17 && cur_stage == 17) {
    const std::optional<bool> broken = Services().SelectedStoneBroken();
    // No stone to show the list's repair on: wait for a report with one.
    if (!broken) {
      platform::log_info("tutorial: stage 17 reported with no giftstone selected; dropped");
      return;
    }
    // The selected stone is whole, so this report shows stage 18 instead. cur_stage has to move as
    // well, since Close works from it.
    if (!*broken) {
      cur_stage = 18;
      _stage_id = 18;
    }
  } else if (_stage_id != cur_stage) {
    return;
  }
  if (!StageObject(_stage_id)) {
    platform::log_warning("tutorial: no object for stage " + std::to_string(_stage_id) + "; not shown");
    return;
  }
  if (auto* repair = dynamic_cast<TutStage_19*>(StageObject(_stage_id))) repair->grant_essence = by_repair;
  Show(_stage_id, -1);
}

void TutorialManager::GetIndependentTutorial(int _id, bool /*_save_time*/) {
  offered_indep.push_back(_id);
  if (!CanShow()) return;
  if (_id < 0) return;
  // An id past the end grows the list: id 3 with one entry makes four, the new ones false.
  if (static_cast<size_t>(_id) >= isIndepShows.size()) isIndepShows.resize(static_cast<size_t>(_id) + 1, false);
  if (isIndepShows[static_cast<size_t>(_id)]) return;
  if (!IndepObject(_id)) {
    platform::log_warning("tutorial: no object for independent stage " + std::to_string(_id) + "; not shown");
    return;
  }
  // Marked only once the object is known to exist, so a report that found none can still be shown
  // later.
  isIndepShows[static_cast<size_t>(_id)] = true;
  Show(-1, _id);
}

void TutorialManager::Show(int stage, int indep) {
  block = true;
  nowTutorial = true;
  // A numbered stage on screen is never taken for the independent one whose
  // overlay may still be fading out.
  cur_indep_id = indep;
  FrameServices::Current().Pause(true, false);
  // A count, not a flag: Close clears nowTutorial before the fade out, so the next stage can take
  // its own pause level while the closing one still holds its level.
  ++pauses_held_;
  StartFade(false, stage, indep);
}

void TutorialManager::StartFade(bool reverse, int stage, int indep) {
  if (!is_active_and_enabled()) {
    platform::log_warning("tutorial: the manager is inactive; the overlay fade does not run");
    return;
  }
  start_routine(Fade(reverse, stage, indep));
}

// The stage and id travel as arguments because cur_stage may have moved on by the time the loop
// ends. The waits use real time, as the game is paused.
engine::Routine TutorialManager::Fade(bool reverse, int stage, int indep) {
  FadeCount counting(fades_running_);
  float d = reverse ? 1.0f : 0.0f;
  const float m = reverse ? -0.1f : 0.1f;
  if (engine::CanvasGroup* group = fade.get()) {
    group->alpha = d;
    // Switched before the first step: the overlay catches taps from the start of the fade in and
    // lets them through as soon as the fade out begins.
    group->blocks_raycasts = !reverse;
  }
  while (true) {
    co_await engine::realtime(0.01);
    d += m;
    // Ten additions of 0.1f need not give exactly 1, so the alpha is clamped and the end test uses
    // >= and <= instead of equality.
    if (engine::CanvasGroup* group = fade.get()) group->alpha = std::clamp(d, 0.0f, 1.0f);
    if (reverse ? d <= 0.0f : d >= 1.0f) break;
  }
  if (!reverse) {
    TutorialLogic* logic = indep != -1 ? IndepObject(indep) : StageObject(stage);
    if (!logic) {
      platform::log_warning("tutorial: the stage object went away before it was shown");
      co_return;
    }
    logic->object().set_active(true);
    logic->StartStage();
    co_return;
  }
  if (pauses_held_ > 0) {
    --pauses_held_;
    FrameServices::Current().Pause(false, false);
  }
  if (indep != -1) {
    // A stage shown during this fade out has written its own value here, so the id is cleared only
    // while it is still this one.
    if (cur_indep_id == indep) cur_indep_id = -1;
  } else if (stage == 5 && cur_stage == 6) {
    // Stage 6 follows stage 5 without a report from outside, once the pause of 5 is released. If
    // closing 5 did not lead to 6, nothing is offered.
    GetTutorial(6, true);
  }
}

void TutorialManager::ShowContinue(float time) {
  if (!is_active_and_enabled()) {
    // The prompt routine is not started on an inactive manager, so taps are opened at once;
    // otherwise block would stay set and the stage could not be closed.
    block = false;
    return;
  }
  stop_routine(continue_routine_);
  continue_routine_ = start_routine(Continue(time));
}

engine::Routine TutorialManager::Continue(float time) {
  co_await engine::realtime(time);
  // Taps count from here, before the prompt is visible. Its alpha then moves by 0.025 a step,
  // about 40 steps from 0 to 1, and turns round at either end until the stage closes.
  block = false;
  float d = 0.0f;
  float m = 0.025f;
  while (nowTutorial) {
    co_await engine::realtime(0.002);
    d += m;
    if (engine::CanvasGroup* prompt = continue_obj.get()) prompt->alpha = d;
    if (d >= 1.0f || d <= 0.0f) m = -m;
  }
  if (engine::CanvasGroup* prompt = continue_obj.get()) prompt->alpha = 0.0f;
}

// ----- closing -----

void TutorialManager::Close() {
  // Only a stage on screen closes, and only once: a second tap before the
  // fade out (two thumbs) would skip the next stage or release a pause twice.
  if (!nowTutorial || block) return;
  if (cur_indep_id != -1) {
    TutorialLogic* indep = IndepObject(cur_indep_id);
    nowTutorial = false;
    block = true;
    stop_routine(continue_routine_);
    if (engine::CanvasGroup* prompt = continue_obj.get()) prompt->alpha = 0.0f;
    if (indep) indep->StopStage();
    StartFade(true, -1, cur_indep_id);
    return;
  }
  const int closed = cur_stage;
  TutorialLogic* s = StageObject(closed);
  // While pages are left the pause, the prompt and nowTutorial stay as they are, and the next tap
  // comes back here. NextStage has to bring continue_count down to 0, or the stage never closes.
  if (s && s->continue_count != 0 && !s->special_logic) {
    s->NextStage();
    return;
  }
  nowTutorial = false;
  block = true;
  stop_routine(continue_routine_);
  if (engine::CanvasGroup* prompt = continue_obj.get()) prompt->alpha = 0.0f;
  if (s) s->StopStage();
  StartFade(true, closed, -1);
  if (test_show_) {
    // A developer showing leaves the player's tutorial where it was.
    test_show_ = false;
    if (s) s->special_logic = false;
    cur_stage = test_saved_stage_;
    cur_stage_tmp = test_saved_tmp_;
    return;
  }
  // Closing stage 9 normally makes 10 current. With special_logic set, 9 goes to cur_stage_tmp and
  // cur_stage becomes -1, which no stage object answers to, until BlockTutorial(false) resumes it.
  if (s && s->special_logic) {
    cur_stage_tmp = closed;
    cur_stage = -1;
  } else {
    cur_stage = closed + 1;
    if (closed == 14) Services().StopFullScreenEffect();
  }
  RecordComplete();
}

// Runs after Close has moved the stage, so "stage" is the one now awaited: closing 4 records 5,
// and a close that suspends records -1.
void TutorialManager::RecordComplete() {
  TutorialServices& services = Services();
  platform::analytics().record("CompleteTutorial", {{"stage", static_cast<int64_t>(cur_stage)},
                                                    {"game_flow_state", static_cast<int64_t>(services.FlowState())},
                                                    {"dust", std::to_string(services.DustLength())},
                                                    {"essence", static_cast<int64_t>(services.Essence())},
                                                    {"user_lvl", static_cast<int64_t>(services.UserLvl())}});
}

void TutorialManager::BlockTutorial(bool _val) {
  if (_val) {
    // A second suspension would copy -1 over the remembered stage and lose it.
    if (cur_stage == -1) {
      platform::log_warning("tutorial: a stage is suspended already; the suspension is ignored");
      return;
    }
    cur_stage_tmp = cur_stage;
    cur_stage = -1;
    return;
  }
  if (cur_stage != -1 || cur_stage_tmp == -1) return;
  cur_stage = cur_stage_tmp;
  cur_stage_tmp = -1;
  // Cleared before the stage is offered again, or its next close would suspend it once more. The
  // offer passes the usual guards; if refused, the stage stays current and waits for its next
  // report.
  if (TutorialLogic* s = StageObject(cur_stage)) s->special_logic = false;
  GetTutorial(cur_stage, false);
}

// ----- hints -----

void TutorialManager::ShowSpecialAnimation(int _id) {
  if (_id < 0 || _id >= static_cast<int>(spec_objs.size())) return;
  if (engine::Object* hint = spec_objs[static_cast<size_t>(_id)].get()) hint->set_active(true);
}

void TutorialManager::HideSpecialAnimation(int _id) {
  if (_id < 0 || _id >= static_cast<int>(spec_objs.size())) return;
  engine::Object* hint = spec_objs[static_cast<size_t>(_id)].get();
  if (hint && hint->active_self()) hint->set_active(false);
}

// ----- developer entries -----

void TutorialManager::SetCurrentStage(int _stage) {
  TutorialLogic* s = StageObject(_stage);
  if (!s || nowTutorial) {
    platform::log_warning("tutorial: stage " + std::to_string(_stage) + " cannot be started now");
    return;
  }
  cur_stage = _stage;
  s->object().set_active(true);
  s->StartStage();
}

void TutorialManager::TestShow(int _cur_stage, bool /*_save_time*/) {
  if (nowTutorial || !fade || !StageObject(_cur_stage)) {
    platform::log_warning("tutorial: stage " + std::to_string(_cur_stage) + " cannot be tested now");
    return;
  }
  // Both values are saved before cur_stage is overwritten, and Close puts them back when it sees
  // test_show_.
  test_show_ = true;
  test_saved_stage_ = cur_stage;
  test_saved_tmp_ = cur_stage_tmp;
  cur_stage = _cur_stage;
  if (auto* repair = dynamic_cast<TutStage_19*>(StageObject(_cur_stage))) repair->grant_essence = false;
  Show(_cur_stage, -1);
}

// ----- save section -----

std::string TutorialManager::Save() const {
  std::string out = "\t<TutorialManager>\n";
  out += "\t\t<isEnded>" + platform::format_bool(isEnded) + "</isEnded>\n";
  out += "\t\t<cur_stage>" + std::to_string(cur_stage) + "</cur_stage>\n";
  out += "\t\t<cur_stage_tmp>" + std::to_string(cur_stage_tmp) + "</cur_stage_tmp>\n";
  out += "\t\t<isIndepShows_0>" + platform::format_bool(!isIndepShows.empty() && isIndepShows[0]) +
         "</isIndepShows_0>\n";
  out += "\t</TutorialManager>\n\n";
  return out;
}

// Values are gathered in locals and copied to the members after the whole walk. A tag absent from
// the text keeps the member's present value, and `current` is cleared at each end tag so that text
// between elements is not taken for a value.
void TutorialManager::Load(const std::string& text) {
  bool l_ended = isEnded;
  int l_stage = cur_stage;
  int l_tmp = cur_stage_tmp;
  bool l_indep0 = !isIndepShows.empty() && isIndepShows[0];
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = std::string(name); };
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view value) {
    if (current == "isEnded")
      l_ended = platform::parse_bool(value);
    else if (current == "cur_stage")
      l_stage = platform::parse_int(value);
    else if (current == "cur_stage_tmp")
      l_tmp = platform::parse_int(value);
    else if (current == "isIndepShows_0")
      l_indep0 = platform::parse_bool(value);
  };
  platform::walk_xml(text, walker);
  isEnded = l_ended;
  cur_stage = l_stage;
  cur_stage_tmp = l_tmp;
  if (isIndepShows.empty()) isIndepShows.resize(1, false);
  isIndepShows[0] = l_indep0;
}

// Resets the saved values and every independent mark. What belongs to a stage on screen, such as
// nowTutorial, block and the held pauses, is left alone.
void TutorialManager::ResetToStart() {
  isEnded = false;
  cur_stage = 0;
  cur_stage_tmp = -1;
  std::fill(isIndepShows.begin(), isIndepShows.end(), false);
  if (isIndepShows.empty()) isIndepShows.resize(1, false);
}
