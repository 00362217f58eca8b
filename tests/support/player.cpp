/*
 * Plays the battle and the tutorial through a GameHarness, reading the managers to decide but
 * acting through touches. PlayTutorial is the main loop: it closes a stage that is on screen, and
 * otherwise lets ActFor make one small move towards the awaited stage. State is read afresh
 * between moves, because a stage or window can come up during any stepped frame. The game scene
 * must already be running, which EnterGame sees to from the intro.
 */
#include "tests/support/player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/event_system.h"
#include "game/combat/CardView.h"
#include "game/combat/GameManager.h"
#include "game/core/MegaInt.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/PopupManager.h"
#include "tests/support/input_helpers.h"

namespace testing_support {

GameManager* Battle(GameHarness& h) { return h.manager<GameManager>(); }

bool EnemyReady(GameHarness& h) {
  GameManager* gm = Battle(h);
  if (!gm) return false;
  CardView* card = gm->cur_enemy_view.get();
  // A card can exist and still not be ready: it may be dead, about to be swapped, or still in its
  // Start state.
  return card && !card->dead && !gm->isChangeEnemy && card->GetCurrentState() != NPCState::Start;
}

int WispsInTheAir(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  int n = 0;
  if (wisps)
    for (const auto& w : wisps->pool) n += w.get() && w->object().active_self();
  return n;
}

int TapWisps(GameHarness& h) {
  WispManager* wisps = h.manager<WispManager>();
  if (!wisps || !wisps->raycast_cam) return 0;
  int tapped = 0;
  for (const auto& w : wisps->pool) {
    if (!w.get() || !w->object().active_self() || w->nowEnd) continue;
    // Each tap steps frames and the wisps keep moving, so a position is worked out just before its
    // tap and not for the whole pool beforehand.
    const engine::Vec3 at = wisps->raycast_cam->world_to_screen_point(w->transform().position());
    const engine::PointerHit hit = h.engine().events().hit_test(h.engine(), {at.x, at.y});
    // Something lying over the wisp would take the tap, so it is left out. Another wisp on top is
    // accepted, so the result counts taps sent, not different wisps.
    if (!hit.object || !hit.object->get_component<WispView>()) {
      continue;
    }
    h.tap_screen({at.x, at.y});
    ++tapped;
  }
  return tapped;
}

bool CollectWisps(GameHarness& h) {
  h.run_for(0.7);
  // Those out of reach fly home by themselves after a few seconds.
  for (int i = 0; i < 20 && WispsInTheAir(h) > 0; ++i) {
    TapWisps(h);
    if (!h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 30)) continue;
  }
  return h.run_until_playing([&] { return WispsInTheAir(h) == 0; }, 60);
}

engine::Object* InWindow(GameHarness& h, const char* window, const char* name) {
  engine::Object* w = h.find(window);
  return w ? w->find_descendant(name) : nullptr;
}

bool CloseWhatCoversTheFight(GameHarness& h) {
  // One thing is dealt with per call. True means that frames have passed, so callers step by
  // themselves only on false.
  if (h.tutorial_close().stage >= 0) return true;
  for (engine::Object* o : {InWindow(h, "FullScreenEffect", "close"), h.find("PauseResume"), InWindow(h, "DropUrnDialog", "btn_wait")})
    if (o && h.reachable(*o)) {
      h.touch(o);
      h.step();
      return true;
    }
  return false;
}

bool WaitForEnemy(GameHarness& h, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    // A ready enemy ends the wait even if something still covers the fight; the strike loop clears
    // that itself.
    if (EnemyReady(h)) return true;
    if (!CloseWhatCoversTheFight(h)) h.step();
  }
  return EnemyReady(h);
}

bool StrikeUntilKill(GameHarness& h, int max_taps) {
  GameManager* gm = Battle(h);
  if (!gm || !WaitForEnemy(h)) return false;
  CardView* card = gm->cur_enemy_view.get();
  for (int taps = 0; taps < max_taps; ++taps) {
    // The pointers are compared first, so a card that has been replaced is not read. Either a new
    // card or a dead one counts as the kill, and the next enemy is then awaited.
    if (gm->cur_enemy_view.get() != card || card->dead) return WaitForEnemy(h);
    if (gm->now_kill_user || h.shown("GameBlocker")) return false;
    // Clearing the view uses up one of max_taps, so an overlay that keeps coming back cannot loop
    // forever.
    if (CloseWhatCoversTheFight(h)) continue;
    h.tap(kCardPoint);
    h.step();
  }
  return false;
}

void CloseOverlays(GameHarness& h) {
  // Three rounds, as closing one overlay can bring up the next; the 30 frames give each time to
  // appear.
  for (int i = 0; i < 3; ++i) {
    h.step(30);
    if (engine::Object* close = InWindow(h, "FullScreenEffect", "close"); close && h.reachable(*close)) h.touch(close);
    if (engine::Object* resume = h.find("PauseResume"); resume && h.reachable(*resume)) h.touch(resume);
  }
}

bool PanelOpen(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return nav && !nav->isClosedGamePanel;
}

bool PanelBusy(GameHarness& h) {
  NavigationManager* nav = h.manager<NavigationManager>();
  return nav && nav->isAnimSomething();
}

void SetPanel(GameHarness& h, bool open) {
  // Nothing is done while the panel moves, so a caller that needs the state must check it or call
  // again.
  if (PanelOpen(h) == open || PanelBusy(h)) return;
  h.touch("gp_toggle");
  h.run_until([&] { return !PanelBusy(h); }, 120);
}

void Swipe(GameHarness& h) {
  auto& te = h.test_engine();
  const engine::Vec2 from = canvas_to_screen(h.engine(), {200.0f, -20.0f});
  const engine::Vec2 to = canvas_to_screen(h.engine(), {-200.0f, -20.0f});
  press(te, from);
  // The finger goes left from x 200 to -200 in canvas units: the first move is at about 133 and
  // the sixth on the release point. Both ends share one height, so y stays fixed.
  for (int i = 1; i <= 6; ++i) move(te, {from.x + (to.x - from.x) * static_cast<float>(i) / 6.0f, from.y});
  release(te, to);
}

bool TouchShown(GameHarness& h, const char* parent, const char* name) {
  engine::Object* o = InWindow(h, parent, name);
  if (!o || !h.reachable(*o)) return false;
  h.touch(o);
  h.run_for(0.5);
  return true;
}

bool EnterGame(GameHarness& h) {
  if (!h.run_until_scene("IntroMap")) return false;
  // Being found is not enough: a touch is refused while something covers the object, so the wait
  // lasts until it can be reached.
  if (!h.run_until_playing([&] { return h.find("IntroTap") && h.reachable(*h.find("IntroTap")); }, 600)) return false;
  if (!h.touch("IntroTap") || !h.run_until_scene("Game")) return false;
  // The window's first focus at start, as the desktop reports it.
  h.foreground();
  return true;
}

// With cur_stage -1 and cur_stage_tmp 3 the answer is 3, so a suspended stage still counts as
// awaited.
int Awaited(TutorialManager& t) { return t.cur_stage >= 0 ? t.cur_stage : t.cur_stage_tmp; }

namespace {

// A tab of the raised panel, raising the panel first (one step a call).
void OpenTab(GameHarness& h, const char* tab) {
  if (!PanelOpen(h)) return SetPanel(h, true);
  h.touch(tab);
  h.run_for(0.5);
}

}  // namespace

void ActFor(GameHarness& h, int awaited) {
  // The checks run from what blocks most to what blocks least: an open window, a moving panel, the
  // stage's own task, then the fight. Each path ends after a small move, so that PlayTutorial can
  // notice a new stage before the next.
  PopupManager* popups = h.manager<PopupManager>();
  engine::Object* window = popups ? popups->cur_popup() : nullptr;
  // The urn's dialog: into a waiting slot (what stage 4's last page says).
  if (window && window->name() == "DropUrnDialog") {
    if (engine::Object* wait = window->find_descendant("btn_wait"); wait && h.reachable(*wait)) h.touch(wait);
    h.step();
    return;
  }
  if (window) {
    if (engine::Object* close = window->find_descendant("close"); close && h.reachable(*close)) h.touch(close);
    h.step();
    return;
  }
  if (PanelBusy(h)) {
    h.step();
    return;
  }
  switch (awaited) {
    case 3:  // shown with the panel lowered, it waits for the panel to rise
      if (TutorialManager* t = h.manager<TutorialManager>(); t && t->cur_stage == -1) {
        if (!PanelOpen(h)) return SetPanel(h, true);
        h.step();
        return;
      }
      break;
    case 7:  // the Miracles tab
      return OpenTab(h, "tab_1");
    case 13:  // the sign swipe
      Swipe(h);
      h.run_for(0.5);
      return;
    case 15:  // the Sign tab
      return OpenTab(h, "tab_2");
    case 16:  // the glowing slot, on the sign panel
      // When the slot cannot be reached the panel or tab is not open yet; opening it takes this
      // call and the slot a later one.
      if (TouchShown(h, "SignPanel", "sign_slot_7")) return;
      return OpenTab(h, "tab_2");
    case 17:  // the stone in the list
      if (!TouchShown(h, "TalentColumn", "more")) h.step();
      return;
    case 18:  // its repair for essence
      // Whichever of the two buttons is shown gets the touch. With neither, a frame is stepped so
      // that the game moves on.
      if (!TouchShown(h, "TalentDetailsPanel", "TalentDetRepairFull") &&
          !TouchShown(h, "TalentDetailsPanel", "TalentDetRepairFullNo"))
        h.step();
      return;
    case 19:  // back to the sign panel
      // The details panel is left first and the list on a later call.
      if (!TouchShown(h, "TalentDetailsPanel", "back") && !TouchShown(h, "TalentListPanel", "back")) h.step();
      return;
    default:
      break;
  }
  // A full panel in the way of the fight: closed.
  if (PanelOpen(h)) {
    for (const char* p : {"MiraclePanel", "SignPanel"})
      if (engine::Object* close = InWindow(h, p, "close"); close && h.reachable(*close)) {
        h.touch(close);
        h.run_for(0.5);
        return;
      }
    return SetPanel(h, false);
  }
  // Dust to spend: the cheapest characteristic first (stage 3 waits for this).
  if (awaited > 3)
    for (const char* buy : {"buy_vigor", "buy_dexterity", "buy_willpower"}) h.touch(buy);
  // The gap between enemies is used to gather wisps.
  if (!EnemyReady(h)) {
    TapWisps(h);
    h.step();
    return;
  }
  h.tap(kCardPoint);
  if (GameManager* gm = Battle(h); gm && gm->cur_enemy_view && gm->cur_enemy_view->dead) {
    // After a killing blow the wisps get 0.6 seconds to come out before they are tapped.
    h.run_for(0.6);
    TapWisps(h);
  }
}

TutorialRoad PlayTutorial(GameHarness& h, int goal, const std::function<void(const RoadStage&)>& seen, int max_frames) {
  TutorialRoad road;
  TutorialManager* t = h.manager<TutorialManager>();
  if (!t) {
    road.fault = "no tutorial in the game scene";
    return road;
  }
  // Stage 0 comes 2.5 s into the game and pauses it until it is closed.
  if (!h.run_until([&] { return t->nowTutorial; }, 300)) {
    road.fault = "no first stage";
    return road;
  }
  const auto listed = [&] {
    std::string s;
    for (int x : road.played) s += std::to_string(x) + " ";
    return s;
  };
  // Closing a stage numbered goal or higher is the one way out that sets no fault. If the tutorial
  // ends first or the frames run out, the message at the bottom is set.
  for (int frames = 0; frames < max_frames && !t->isEnded;) {
    if (t->nowTutorial) {
      RoadStage s;
      // Read before the stage is played, because closing it changes what is awaited.
      s.awaited = Awaited(*t);
      s.step = h.play_tutorial_stage(1);
      if (!s.step.closed) {
        road.fault = "stage " + std::to_string(s.step.stage) + " did not close; played: " + listed();
        return road;
      }
      if (s.step.independent) continue;
      // Stage 3 shown with the panel lowered is suspended, then shown again.
      s.suspended = s.step.stage == 3 && t->cur_stage == -1;
      // A suspended showing is left out, so stage 3 is listed once, when it comes again; nor does
      // it count as reaching the goal.
      if (!s.suspended) road.played.push_back(s.step.stage);
      if (seen) seen(s);
      if (!s.suspended && s.step.stage >= goal) return road;
      continue;
    }
    const int64_t before = h.engine().time().frame_count;
    ActFor(h, Awaited(*t));
    // A move can take many frames or none, as when a panel touch is refused. Counting at least one
    // keeps the loop finite. Frames spent closing stages are not counted.
    frames += static_cast<int>(std::max<int64_t>(1, h.engine().time().frame_count - before));
    if (h.shown("GameBlocker")) {
      road.fault = "the player fell while stage " + std::to_string(Awaited(*t)) + " was awaited; played: " + listed();
      if (GameManager* gm = Battle(h))
        road.fault += "(level " + std::to_string(gm->user.cur_test_lvl) + ", stage " + std::to_string(gm->cur_stage) + ", dust " +
                      gm->user.dust.ToString() + ", frames " + std::to_string(frames) + ")";
      return road;
    }
  }
  road.fault = "the road stops (awaited: " + std::to_string(Awaited(*t)) + "); played: " + listed();
  return road;
}

double Amount(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // Text without a digit gives -1. A sign before the number is skipped, so "-5" reads as 5.
  if (i == text.size()) return -1.0;
  char* end = nullptr;
  double v = std::strtod(text.c_str() + i, &end);
  size_t j = static_cast<size_t>(end - text.c_str());
  size_t k = j;
  while (k < text.size() && std::islower(static_cast<unsigned char>(text[k]))) ++k;
  const std::string suffix = text.substr(j, k - j);
  if (suffix.empty()) return v;
  // The suffix's place in the table is the power of 1000: 3.5 with the suffix at index 2 gives 3.5
  // * 1000^2 = 3500000. An unknown suffix leaves the bare number.
  for (size_t n = 1; n < RPG::MegaInt::ch_table.size(); ++n)
    if (RPG::MegaInt::ch_table[n] == suffix) return v * std::pow(1000.0, static_cast<double>(n));
  return v;
}

}  // namespace testing_support
