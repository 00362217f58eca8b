/*
 * Moves the interface panels and decides when they pause the game. Public calls check the current
 * state and then start coroutines that step a fraction between 0 and 1 and place the panels from
 * it. The game panel and its tabs run as a chain: raising moves the panel and then the tabs,
 * lowering moves the tabs and then the panel. Full panels grow out of the game panel while their
 * content cross-fades, and side panels follow a state per panel from parked through sliding to
 * shown. Covers raised by full and side panels are combined into one pause decision, while the
 * raised game panel holds a separate pause. UIPanelHelper fades the content of a side panel once
 * it has arrived.
 */
#include "game/ui/NavigationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/screen.h"
#include "game/cards/CardManager.h"
#include "game/character/SignCoverFlow.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UrnSystem.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/TabControl.h"
#include "platform/log.h"

namespace {

// A step of every interface movement: in practice one frame.
constexpr float kStepWait = 0.005f;
// Fraction added per step, so a movement takes about ten steps from end to end.
constexpr float kStep = 0.1f;

// Offsets for fraction 0 and fraction 1. The panel and content pairs below both span 365, so the
// two keep a distance of 610 while moving: halfway they stand at -182.5 and 427.5.
constexpr float kTabsHidden = -110.0f, kTabsShown = -5.0f;
constexpr float kPanelLowered = -365.0f, kPanelRaised = 0.0f;
constexpr float kContentLowered = 245.0f, kContentRaised = 610.0f;
// Height of the game panel before it grows into a full panel; the grown height is ui_scale_height.
constexpr float kPanelHeight = 556.0f;

// The clamp lets the loops overshoot: repeated float steps need not land exactly on 0 or 1, yet
// the last position is still the exact end value.
float Lerp(float a, float b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

TutorialManager* Tutorial() { return Find<TutorialManager>(); }
// Returns -1 without a tutorial manager, which matches none of the stage numbers compared against,
// so tutorial restrictions fall away.
int TutorialStage() {
  TutorialManager* t = Tutorial();
  return t ? t->GetCurrentStage() : -1;
}
int WispsCollected() {
  WispManager* w = Find<WispManager>();
  return w ? w->count_collect_wisp : 0;
}
void CollectWisps() {
  if (WispManager* w = Find<WispManager>()) w->CollectWisps();
}
void HideHint(int id) {
  if (TutorialManager* t = Tutorial()) t->HideSpecialAnimation(id);
}
void GetTutorial(int id) {
  if (TutorialManager* t = Tutorial()) t->GetTutorial(id, true);
}
// Counts as not shown when the GameManager or its blocker is absent.
bool LockShown() {
  GameManager* gm = Find<GameManager>();
  const GameBlocker* lock = gm ? gm->m_GameBlocker.get() : nullptr;
  return lock && lock->Shown();
}
void SetCardCol(bool active) {
  if (CardManager* c = Find<CardManager>()) c->SetCardColActive(active);
}
void RefreshShop() {
  if (UrnSystem* u = Find<UrnSystem>()) u->UpdateUrnContent();
  if (ShopManager* s = Find<ShopManager>()) s->UpdateItems();
}

}  // namespace

// ----- the property and the covers -----

void NavigationManager::nowGameScreen(bool value) {
  // Pause is called only on a real change, so repeated refreshes with the same result do not send
  // the same request twice.
  if (value == now_game_screen) return;
  now_game_screen = value;
  FrameServices::Current().Pause(!value, false);
}

// The game screen counts as visible only when no cover is left. If a full panel and side panel 2
// both cover it, removing one changes nothing and the second removal resumes the game.
void NavigationManager::RefreshGameScreen() {
  bool covered = full_cover_;
  for (bool c : side_cover_) covered = covered || c;
  nowGameScreen(!covered);
}

// Counts overlapping runs of one kind of animation. With two fades running the count goes 1, 2, 1,
// 0, and the flag drops only at 0; a plain bool would be cleared by the first fade to finish. Each
// routine must therefore pair one true call with one false call.
void NavigationManager::SetFlag(bool& flag, int& count, bool running) {
  count += running ? 1 : -1;
  if (count < 0) count = 0;
  flag = count > 0;
}

bool NavigationManager::isAnimSomething() const { return isAnimTab || isAnimGP || isAnimFP || isAnimContent || isAnimSide; }

// Measures the canvas in its own units and parks the side panels one screen width to the left.
// Slides use these sizes as their distances, so this has to run before a panel opens.
void NavigationManager::start() {
  float w = engine::kReferenceWidth, h = engine::kReferenceHeight;
  if (engine::Canvas* c = ui_canvas.get()) {
    const float scale = c->scale_factor();
    // A zero scale would divide by zero; the reference size is kept instead.
    if (scale > 0.0f) {
      w = c->pixel_rect().width / scale;
      h = c->pixel_rect().height / scale;
    }
  }
  // The extra unit keeps the offset beyond the measured size even when rounding goes down: 720.4
  // becomes 721.
  ui_scale_width = std::nearbyint(w) + 1.0f;
  ui_scale_height = std::nearbyint(h) + 1.0f;
  for (auto& ref : side_panels) {
    UIPanelHelper* p = ref.get();
    if (!p) continue;
    if (auto* r = p->rect.get()) r->set_anchored_position({-ui_scale_width, 0.0f});
    // The panel is activated only after it has been moved off screen, so it does not appear in the
    // middle first.
    p->object().set_active(true);
  }
}

// Ignores ids outside the list and clamps the alpha, so the fade loops may pass values slightly
// beyond 0 and 1.
void NavigationManager::SetContentAlpha(int id, float alpha) {
  if (id < 0 || id >= static_cast<int>(content.size())) return;
  if (engine::CanvasGroup* g = content[static_cast<size_t>(id)].get()) g->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

// ----- full panels -----

void NavigationManager::OpenPanel(int id) {
  if (id < 0 || id > static_cast<int>(PanelName::Seed)) return;
  CollectWisps();
  new_panel = static_cast<PanelName>(id);
  if (TabControl* tc = tab_control.get()) tc->RemoveMarker(id);
  switch (new_panel) {
    case PanelName::Miracle: HideHint(6); break;
    case PanelName::Sign:
      HideHint(7);
      // The bonuses may have changed (or been loaded) since it last drew.
      if (SignCoverFlow* cf = Find<SignCoverFlow>()) cf->RedrawParams();
      break;
    case PanelName::Adventure:
      if (AdventureSystem* a = Find<AdventureSystem>()) a->UpdateItemContent();
      break;
    case PanelName::Cards: Require<GUIManager>().card_screen.InitUI(); break;
    default: break;
  }
  if (cur_panel == PanelName::Info) {
    OpenFullPanel();
    return;
  }
  if (new_panel == PanelName::Info) {
    SwitchFullPanel();
    return;
  }
  // From one full panel to another: at once, no movement, no pause change.
  const int from = static_cast<int>(cur_panel);
  // The old group must lose its raycasts as well as its alpha, or an invisible panel would still
  // take the touches meant for the new one.
  SetContentAlpha(from, 0.0f);
  if (from < static_cast<int>(content.size()))
    if (auto* g = content[static_cast<size_t>(from)].get()) g->blocks_raycasts = false;
  SetContentAlpha(id, 1.0f);
  if (auto* g = content[static_cast<size_t>(id)].get()) g->blocks_raycasts = true;
  cur_panel = new_panel;
  if (cur_panel == PanelName::Miracle) {
    RefreshShop();
    if (TutorialManager* t = Tutorial()) t->GetTutorial(7, true);
  } else if (cur_panel == PanelName::Sign) {
    GetTutorial(15);
    GetTutorial(19);
  }
}

// Refused while another movement runs, since two movements would write the same rectangles.
void NavigationManager::OpenFullPanel() {
  if (isAnimSomething()) return;
  start_routine("AnimFullPanel", AnimFullPanel(false));
}

void NavigationManager::SwitchFullPanel() {
  if (isAnimSomething()) return;
  start_routine("AnimFullPanel", AnimFullPanel(true));
}

// Closes the full panel and, if the game panel is still raised, lowers that too. Onboarding states
// 13 and 14 hold the panel open.
void NavigationManager::CloseFullPanel() {
  const int state = OnboardingState();
  if (state == 13 || state == 14) return;
  // Nothing to close: no full panel shows, or it is moving already.
  if (isAnimFP || cur_panel == PanelName::Info) return;
  // The flag is set as the lowering starts, not when it ends, so it tells the direction of the
  // last request.
  if (!isClosedGamePanel) {
    HideTabsPanel();
    isClosedGamePanel = true;
  }
  new_panel = PanelName::Info;
  start_routine("AnimFullPanel", AnimFullPanel(true));
}

// Grows the game panel to screen height, or shrinks it when reverse is true. The outgoing content
// fades during the movement and the incoming content starts once the size is final. cur_panel
// still names the outgoing panel at the start, so its content id is taken then, before the fade
// overwrites it.
engine::Routine NavigationManager::AnimFullPanel(bool reverse) {
  isAnimFP = true;
  fp_closing_ = reverse;
  float fraction = 0.0f, step = kStep;
  if (new_panel == PanelName::Miracle) RefreshShop();
  if (cur_panel == PanelName::Cards) Require<GUIManager>().card_screen.InitUI();
  if (reverse) {
    fraction = 1.0f;
    step = -kStep;
    start_routine("ShowHideContent", ShowHideContent(static_cast<int>(cur_panel), false));
  } else {
    FrameServices::Current().RunSFX(3, -1.0f);
    // Gives wisps that are being collected 0.3 seconds before the cover goes up and the game
    // screen is reported hidden.
    if (WispsCollected() >= 1) co_await CoroutineUtil::WaitForRealTime(0.3f);
    // The cover is raised before growing and dropped only after shrinking, so the game stays
    // paused through the whole movement.
    full_cover_ = true;
    RefreshGameScreen();
    start_routine("ShowHideContent", ShowHideContent(static_cast<int>(PanelName::Info), false));
  }
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    fraction += step;
    // At fraction 0.5 with a screen height of 1281 this gives 918.5, halfway from 556. The border
    // is positioned by the same height so that it rides on the top edge.
    const float height = Lerp(kPanelHeight, ui_scale_height, fraction);
    if (auto* r = pos_gp_bg.get()) r->set_size_delta({0.0f, height});
    if (auto* r = pos_gp_bgfade.get()) r->set_size_delta({0.0f, height});
    if (auto* r = pos_gp_bgborder.get()) r->set_anchored_position({0.0f, height});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  if (reverse) {
    start_routine("ShowHideContent", ShowHideContent(static_cast<int>(PanelName::Info), true));
    full_cover_ = false;
    RefreshGameScreen();
  } else {
    start_routine("ShowHideContent", ShowHideContent(static_cast<int>(new_panel), true));
    if (new_panel == PanelName::Miracle) {
      GetTutorial(7);
    } else if (new_panel == PanelName::Sign) {
      GetTutorial(15);
      GetTutorial(19);
    }
  }
  isAnimFP = false;
  fp_closing_ = false;
  cur_panel = new_panel;
}

// Fades one content group in or out. Touches are switched on at the start of a fade in and off at
// the start of a fade out, so a disappearing panel stops reacting at once.
engine::Routine NavigationManager::ShowHideContent(int id, bool show) {
  SetFlag(isAnimContent, content_runs_, true);
  float alpha = 1.0f, step = -kStep;
  engine::CanvasGroup* group = id >= 0 && id < static_cast<int>(content.size()) ? content[static_cast<size_t>(id)].get() : nullptr;
  if (show) {
    alpha = 0.0f;
    step = kStep;
    if (group) group->blocks_raycasts = true;
  } else if (group) {
    group->blocks_raycasts = false;
  }
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    // Twice the movement step, so a fade takes about five steps, half as long as the panel
    // movement.
    alpha += 2.0f * step;
    SetContentAlpha(id, alpha);
    if (alpha >= 1.0f || alpha <= 0.0f) break;
  }
  // Either fade settles cur_panel, so it can already name the new panel while the full panel is
  // still moving.
  cur_panel = new_panel;
  SetFlag(isAnimContent, content_runs_, false);
}

// Swaps two contents without a fade, leaving a gap of 0.025 seconds in which neither shows. It
// changes alpha only.
engine::Routine NavigationManager::SwitchPanel(PanelName new_id) {
  new_panel = new_id;
  SetContentAlpha(static_cast<int>(cur_panel), 0.0f);
  co_await CoroutineUtil::WaitForRealTime(0.025f);
  SetContentAlpha(static_cast<int>(new_panel), 1.0f);
}

// ----- the game panel and the tabs -----

void NavigationManager::GamePanelToggle() {
  if (isAnimSomething()) return;
  // The lock after death covers the game: the panel stays down under it.
  if (isClosedGamePanel && LockShown()) return;
  CollectWisps();
  HideHint(0);
  HideHint(5);
  TabControl* tc = tab_control.get();
  if (isClosedGamePanel) {
    // The tab selection is reset before the panel rises, so the tabs come into view already reset.
    if (tc) tc->ResetTabID();
    GamePanelUp();
    if (TutorialManager* t = Tutorial()) {
      if (tc && tc->CheckMarkerWithArrow(1) && t->GetCurrentStage() == 7) t->ShowSpecialAnimation(6);
      if (tc && tc->CheckMarkerWithArrow(2)) t->ShowSpecialAnimation(7);
    }
  } else {
    HideTabsPanel();
    HideHint(6);
    HideHint(7);
    HideHint(8);
    const int stage = TutorialStage();
    if (stage == 7 || stage == 15) start_routine(ShowSpecialAnimationWithDelay(5));
  }
  isClosedGamePanel = !isClosedGamePanel;
}

void NavigationManager::GamePanelUp() { start_routine("AnimGP", AnimGP(false)); }
// Only the tabs are started here; AnimTab starts the panel's own descent when they are hidden.
void NavigationManager::GamePanelDown() { HideTabsPanel(); }
void NavigationManager::ShowTabsPanel() { start_routine("AnimTab", AnimTab(false)); }
void NavigationManager::HideTabsPanel() { start_routine("AnimTab", AnimTab(true)); }

// The tutorial manager is looked up after the wait, so one that vanished during that second is
// handled.
engine::Routine NavigationManager::ShowSpecialAnimationWithDelay(int id) {
  co_await CoroutineUtil::WaitForRealTime(1.0f);
  if (TutorialManager* t = Tutorial()) t->ShowSpecialAnimation(id);
}

// Moves the game panel and its content together. At the top it flips the arrow, brings out the
// tabs and pauses; at the bottom it restores the arrow and the card colliders and releases the
// pause.
engine::Routine NavigationManager::AnimGP(bool reverse) {
  isAnimGP = true;
  if (WispsCollected() >= 1) co_await CoroutineUtil::WaitForRealTime(0.2f);
  float fraction = 0.0f, step = kStep;
  if (reverse) {
    FrameServices::Current().RunSFX(4, -1.0f);
    fraction = 1.0f;
    step = -kStep;
  } else {
    FrameServices::Current().RunSFX(3, -1.0f);
    // Card colliders go off before the panel rises and return only after it is fully down.
    SetCardCol(false);
  }
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    fraction += step;
    if (auto* r = pos_gp_bg.get()) r->set_anchored_position({0.0f, Lerp(kPanelLowered, kPanelRaised, fraction)});
    if (auto* r = pos_gp_content.get()) r->set_anchored_position({0.0f, Lerp(kContentLowered, kContentRaised, fraction)});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  isAnimGP = false;
  if (reverse) {
    if (auto* a = btn_gp_arrow.get()) a->transform().local_scale = {1.0f, 1.0f, 1.0f};
    SetCardCol(true);
    // gp_pause_ records that this panel asked for the pause, so one request is matched by one
    // release, even if the panel is lowered when it was not holding a pause.
    if (gp_pause_) {
      gp_pause_ = false;
      FrameServices::Current().Pause(false, true);
    }
  } else {
    if (auto* a = btn_gp_arrow.get()) a->transform().local_scale = {1.0f, -1.0f, 1.0f};
    ShowTabsPanel();
    if (!gp_pause_) {
      gp_pause_ = true;
      FrameServices::Current().Pause(true, true);
    }
  }
}

// Slides the tabs and continues the chain: once hidden they start the panel's descent, once shown
// they may unblock the tutorial.
engine::Routine NavigationManager::AnimTab(bool reverse) {
  isAnimTab = true;
  float fraction = reverse ? 1.0f : 0.0f;
  const float step = reverse ? -kStep : kStep;
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    fraction += step;
    if (auto* r = pos_tabs.get()) r->set_anchored_position({0.0f, Lerp(kTabsHidden, kTabsShown, fraction)});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  isAnimTab = false;
  if (reverse) {
    // The panel goes down after the tabs.
    start_routine("AnimGP", AnimGP(true));
  } else if (TutorialManager* t = Tutorial(); t && t->cur_stage_tmp == 3) {
    t->BlockTutorial(false);
  }
}

// ----- side panels -----

bool NavigationManager::SidePanelBusyOrShown(int id) const {
  // True in every state but parked, so a panel already on its way in or out counts as taken. Ids
  // out of range give false.
  return id >= 0 && id < kSidePanels && side_[static_cast<size_t>(id)] != Side::parked;
}

// The state changes before the routine starts, so a second call during the slide or its opening
// wait is ignored.
void NavigationManager::SlideIn(int id) {
  if (id < 0 || id >= kSidePanels || id >= static_cast<int>(side_panels.size())) return;
  if (side_[static_cast<size_t>(id)] != Side::parked) return;
  side_[static_cast<size_t>(id)] = Side::sliding_in;
  start_routine("AnimSide", AnimSide(id, false));
}

// Sends a panel back to the left. Only a fully shown panel qualifies, so a request made during a
// slide is dropped rather than queued.
void NavigationManager::SlideBack(int id) {
  if (id < 0 || id >= kSidePanels || side_[static_cast<size_t>(id)] != Side::shown) return;
  side_[static_cast<size_t>(id)] = Side::sliding_out;
  start_routine("AnimSide", AnimSide(id, true));
}

// Sends a shown panel off the bottom instead, as the closing calls do, in contrast to the back
// calls.
void NavigationManager::SlideDown(int id) {
  if (id < 0 || id >= kSidePanels || side_[static_cast<size_t>(id)] != Side::shown) return;
  side_[static_cast<size_t>(id)] = Side::sliding_out;
  start_routine("AnimSide2", AnimSide2(id, false));
}

// Slides a side panel in from the left or back out. Its content is hidden before it leaves and
// shown only after it arrives, and the cover lasts from before the entry until after the exit.
engine::Routine NavigationManager::AnimSide(int id, bool back) {
  // The panel is re-read after every wait: it may be destroyed meanwhile.
  const engine::Ref<UIPanelHelper> panel_ref = side_panels[static_cast<size_t>(id)];
  FrameServices::Current().RunSFX(back ? 4 : 3, -1.0f);
  if (!back) {
    if (WispsCollected() >= 1) co_await CoroutineUtil::WaitForRealTime(0.3f);
    side_cover_[static_cast<size_t>(id)] = true;
    RefreshGameScreen();
  }
  SetFlag(isAnimSide, side_runs_, true);
  float fraction = 0.0f, step = kStep;
  if (back) {
    fraction = 1.0f;
    step = -kStep;
    if (UIPanelHelper* panel = panel_ref.get()) panel->HideContent();
  }
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    fraction += step;
    if (UIPanelHelper* panel = panel_ref.get(); panel && panel->rect)
      panel->rect->set_anchored_position({Lerp(-ui_scale_width, 0.0f, fraction), 0.0f});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  if (back) {
    side_[static_cast<size_t>(id)] = Side::parked;
    side_cover_[static_cast<size_t>(id)] = false;
    RefreshGameScreen();
    if (id == 2) GetTutorial(19);
  } else {
    side_[static_cast<size_t>(id)] = Side::shown;
    if (UIPanelHelper* panel = panel_ref.get()) panel->ShowContent();
  }
  SetFlag(isAnimSide, side_runs_, false);
}

// Drops a panel below the screen and marks it parked. It stays down there; the first step of the
// next AnimSide sets the vertical offset back to 0 and starts again from the left.
engine::Routine NavigationManager::AnimSide2(int id, bool reverse) {
  const engine::Ref<UIPanelHelper> panel_ref = side_panels[static_cast<size_t>(id)];
  SetFlag(isAnimSide, side_runs_, true);
  float fraction = reverse ? 1.0f : 0.0f;
  const float step = reverse ? -kStep : kStep;
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(kStepWait);
    fraction += step;
    if (UIPanelHelper* panel = panel_ref.get(); panel && panel->rect)
      panel->rect->set_anchored_position({0.0f, Lerp(0.0f, -ui_scale_height, fraction)});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  SetFlag(isAnimSide, side_runs_, false);
  side_[static_cast<size_t>(id)] = Side::parked;
  side_cover_[static_cast<size_t>(id)] = false;
  RefreshGameScreen();
}

void NavigationManager::OpenUserPanel() {
  HideHint(12);
  CollectWisps();
  if (SidePanelBusyOrShown(0) || side_panels.empty()) return;
  // CloseUserPanel lowers this panel without hiding its content, so the content is switched off
  // here and comes back through ShowContent after the slide.
  if (UIPanelHelper* p = side_panels[0].get())
    if (auto* c = p->content.get()) c->set_active(false);
  SlideIn(0);
}

void NavigationManager::BackUserPanel() { SlideBack(0); }

void NavigationManager::CloseUserPanel() {
  if (!isClosedGamePanel) {
    HideTabsPanel();
    isClosedGamePanel = true;
  }
  SlideDown(0);
}

void NavigationManager::OpenSettingsPanel() {
  CollectWisps();
  SlideIn(1);
}

void NavigationManager::BackSettingsPanel() { SlideBack(1); }

// Up to onboarding state 14 only slot 7 opens the list. The slot is stored before the items are
// generated, so that reads of curent_slot during generation see the new choice.
void NavigationManager::OpenTalentList(int slot) {
  if (slot != 7 && OnboardingState() <= 14) return;
  if (SidePanelBusyOrShown(2)) return;
  HideHint(8);
  if (TalentsSystem* t = TalentsSystem::Instance()) t->curent_slot = slot;
  if (GUIManager* gui = Find<GUIManager>()) gui->talent_screen.GenerateItems();
  SlideIn(2);
}

// Tutorial stage 17 keeps the list open, for this call and for CloseTalentList.
void NavigationManager::BackTalentList() {
  if (TutorialStage() == 17) return;
  SlideBack(2);
}

// Leaves the list and the full panel beneath it together, with tab 0 selected to match the return
// to the game.
void NavigationManager::CloseTalentList() {
  if (TutorialStage() == 17) return;
  if (TabControl* tc = tab_control.get()) tc->ChangeOnlyTab(0);
  CloseFullPanel();
  SlideDown(2);
}

void NavigationManager::OpenTalentDetails() { SlideIn(3); }

void NavigationManager::BackTalentDetails() {
  if (TutorialStage() == 18) return;
  // The list underneath is rebuilt before the details slide away and uncover it.
  if (GUIManager* gui = Find<GUIManager>()) gui->talent_screen.GenerateItems();
  SlideBack(3);
}

void NavigationManager::OpenAchivements() {
  if (SidePanelBusyOrShown(4)) return;
  if (GUIManager* gui = Find<GUIManager>()) gui->achiv_screen.UpdateItems();
  SlideIn(4);
}

void NavigationManager::BackAchivements() { SlideBack(4); }

// ----- UIPanelHelper -----

void UIPanelHelper::ShowContent() {
  if (TutorialManager* t = Tutorial()) t->HideSpecialAnimation(9);
  start_routine("AnimContent", AnimContent(false));
}

void UIPanelHelper::HideContent() {
  // A fade still under way would bring the content back after the panel left.
  stop_routines("AnimContent");
  if (auto* g = content_alpha.get()) g->alpha = 0.0f;
  if (auto* c = content.get()) c->set_active(false);
}

// Fades the content in, or out when reverse is true. It continues from the present alpha rather
// than from a fixed end, and the fade in fills the content before it becomes visible.
engine::Routine UIPanelHelper::AnimContent(bool reverse) {
  const int fps = std::max(1, engine().time().target_frame_rate);
  // At 60 frames per second the step is 4/60, so a full fade takes about 15 steps. The lower bound
  // of 1 covers a zero or negative target rate, where the step becomes 4 and the fade finishes at
  // once.
  const float step = 4.0f / static_cast<float>(fps);
  if (!reverse) {
    co_await CoroutineUtil::WaitForRealTime(0.05f);
    // The object is activated before UpdateContent fills it, and the alpha rises only afterwards.
    if (auto* c = content.get()) c->set_active(true);
    if (GUIManager* gui = Find<GUIManager>()) gui->UpdateContent(id);
  }
  // The group is re-read after every wait (content_alpha is a Ref).
  float alpha = content_alpha ? content_alpha->alpha : 0.0f;
  if (!reverse) {
    while (alpha < 1.0f) {
      co_await CoroutineUtil::WaitForRealTime(0.01f);
      alpha += step;
      if (engine::CanvasGroup* group = content_alpha.get()) group->alpha = std::min(alpha, 1.0f);
    }
    // The giftstone list opened from a sign slot, after the sign panel's stage.
    if (id == 6 && OnboardingState() <= 14) GetTutorial(16);
    if (id == 7) GetTutorial(17);
  } else {
    while (alpha > 0.0f) {
      co_await CoroutineUtil::WaitForRealTime(0.01f);
      alpha -= step;
      if (engine::CanvasGroup* group = content_alpha.get()) group->alpha = std::max(alpha, 0.0f);
    }
    if (auto* c = content.get()) c->set_active(false);
  }
}

void UIPanelHelper::test() {
  if (auto* c = content.get()) c->set_active(true);
}

void UIPanelHelper::SetAlpha(float value) { platform::log_info(std::to_string(value)); }
