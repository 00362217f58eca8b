/*
 * Switches the game's language from a row of buttons and repaints them. SwitchState rejects an
 * unknown id, gives the old button the plain look, passes the id to LanguageSystem and then marks
 * the new button.
 */
#include "game/ui/UISwitchControl.h"

#include "engine/engine.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "platform/log.h"

namespace {
void Show(std::vector<engine::Ref<engine::Image>>& states, int index, const std::vector<engine::SpritePtr>& sprites,
          size_t look) {
  if (index < 0 || index >= static_cast<int>(states.size()) || look >= sprites.size()) return;
  if (engine::Image* image = states[static_cast<size_t>(index)].get()) image->sprite = sprites[look];
}
}  // namespace

void UISwitchControl::awake() {
  if (LanguageSystem* ls = Find<LanguageSystem>(); ls && !ls->ui_control) ls->ui_control = this;
}

void UISwitchControl::SwitchState(int id) {
  if (id < 0 || id >= LanguageSystem::kLanguageCount) {
    platform::log_error("UISwitchControl: no language " + std::to_string(id));
    return;
  }
  // Unmarking comes first, so choosing the current language again still ends with its button
  // marked; -1 means none was chosen yet.
  if (cur_state != -1) Show(states, cur_state, btn_sprites, 1);
  cur_state = id;
  if (LanguageSystem* ls = LanguageSystem::Instance()) ls->SwitchLang(id);
  Show(states, id, btn_sprites, 0);
}
