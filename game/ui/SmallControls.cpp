/*
 * Slides a panel between two heights on a button press, and edits the player's name. TogglePanel
 * starts Anim and flips closed, and isAnim drops presses until the slide ends. ChangeName cleans
 * the typed text, stores it in the user record, toggles the editor through SwitchState and then
 * updates both name labels.
 */
#include "game/ui/SmallControls.h"

#include <algorithm>

#include "engine/utf8.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/ui/GUIManager.h"

// ----- PanelControl -----

void PanelControl::start() {
  closed = true;
  if (!pos) pos = &engine::rect_of(object());
}

void PanelControl::TogglePanel() {
  if (isAnim) return;
  // The slide's first step runs at once and sees `closed` before the toggle.
  start_routine("Anim", Anim());
  closed = !closed;
}

engine::Routine PanelControl::Anim() {
  isAnim = true;
  float fraction = closed ? 0.0f : 1.0f;
  const float step = closed ? 0.1f : -0.1f;
  while (true) {
    // Scaled game time: the slide stands still while the game is paused.
    co_await engine::seconds(0.01);
    // Opening runs fraction from 0 to 1 in steps of 0.1, moving y from 90 to 570; the first step
    // gives 90 + 480 * 0.1 = 138.
    fraction += step;
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    if (auto* r = pos.get()) r->set_anchored_position({0.0f, 90.0f + (570.0f - 90.0f) * t});
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  // TogglePanel has flipped closed by now, so it holds the new state here: the arrow is upside
  // down once the panel is open.
  if (auto* a = but_arrow.get()) a->transform().local_scale = closed ? engine::Vec3{1.0f, 1.0f, 1.0f} : engine::Vec3{1.0f, -1.0f, 1.0f};
  isAnim = false;
}

// ----- UserNameController -----

void UserNameController::SwitchState() {
  if (state_objs.size() >= 2) {
    if (auto* shown = state_objs[0].get()) shown->set_active(nowEdit);
    if (auto* editor = state_objs[1].get()) editor->set_active(!nowEdit);
  }
  nowEdit = !nowEdit;
}

std::string UserNameController::CleanName(const std::string& typed) {
  std::string out;
  size_t count = 0;
  size_t i = 0;
  while (i < typed.size() && count < kMaxNameLength) {
    const size_t start = i;
    const uint32_t cp = engine::decode_utf8(typed, i);
    // decode_utf8 has already moved i past the character, so a skipped control character neither
    // stalls the loop nor uses up one of the 16 places.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
    out.append(typed, start, i - start);
    ++count;
  }
  return out;
}

void UserNameController::ChangeName() {
  const std::string name = CleanName(label_username ? label_username->text : std::string());
  if (GameManager* gm = GameManager::Instance()) gm->user.username = name;
  SwitchState();
  if (GUIManager* gui = Find<GUIManager>()) gui->SetText("L_st_username", name);
  if (GUIManager* gui = Find<GUIManager>()) gui->SetText("L_username", name);
}
