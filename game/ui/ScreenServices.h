// What the screens call in the frame's managers (pause, sound, texts) and in
// the battle manager's operations that the screens trigger, gathered in one
// place. The pause, the sound and the texts go to PauseControl, AudioManager
// and LanguageSystem once those are part of the build; until then a nested
// pause counter of our own drives the time scale, sounds are silent and a key
// reads as the empty text. The battle manager's operations are hooks that
// its code sets; unset, they do nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace ScreenServices {

// A manager of another subsystem if its scene has one; never creates it (the
// screens only read or notify these).
template <class T>
T* Find() {
  return engine::Engine::current().find_first_active<T>();
}

// PauseControl.Pause(pause, fade): one nested pause taken or released.
void Pause(bool pause, bool fade);
// The pauses held now (PauseControl.m_pauseCounter).
int PauseCount();
// PauseControl.counter: the idle-pause counter.
void SetIdleCounter(int value);
// AudioManager.RunSFX(id, perc).
void RunSFX(int id, float perc);
// LanguageSystem.GetLocalText(key); LanguageSystem.GetCurLang().
std::string Text(const std::string& key);
int CurLang();

// Operations of the battle manager and the death marks that the screens call.
struct Hooks {
  std::function<void(int)> change_toggle_sprite;    // GameManager.ChangeToggleSprite
  std::function<void()> restore_user_hp;            // GameManager.RestoreUserHP
  std::function<void()> restore_user_stamina;       // GameManager.RestoreUserStamina
  std::function<int()> max_death_marks;             // DeadController.max_death_marks
  std::function<int()> count_death_marks;           // DeadController.count_death_marks
  std::function<int()> obj_count;                   // GameFlowManager.obj_count
  std::function<void(int)> set_objs_count;          // GameFlowManager.SetObjsCount
  std::function<void(bool)> set_now_sign_switch;    // GameManager.nowSignSwitch (set)
};
// The hooks of the current engine (a new engine starts with none set).
Hooks& hooks();

}  // namespace ScreenServices
