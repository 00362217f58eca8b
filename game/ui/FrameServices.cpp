/*
 * Passes each request on to the manager that owns it, looking that manager up afresh on every call
 * and holding no state of its own. When the lookup gives null, commands do nothing and queries
 * return a neutral value: no pauses, an empty text, language 1 or no open window. Callers
 * therefore need no null checks.
 */
#include "game/ui/FrameServices.h"

#include <algorithm>

#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/PauseControl.h"
#include "game/ui/PopupManager.h"

void FrameServices::Pause(bool _pause, bool _fade) {
  if (PauseControl* pause = PauseControl::Instance()) pause->Pause(_pause, _fade);
}

int FrameServices::PauseCount() {
  PauseControl* pause = PauseControl::Instance();
  return pause ? pause->m_pauseCounter : 0;
}

void FrameServices::SetIdleCounter(int _value) {
  // Writes the counter directly and takes no pause level, unlike Pause.
  if (PauseControl* pause = PauseControl::Instance()) pause->counter = _value;
}

void FrameServices::RunSFX(int _id, float _perc) {
  if (AudioManager* audio = AudioManager::Instance()) audio->RunSFX(_id, _perc);
}

std::string FrameServices::GetLocalText(const std::string& _key) {
  LanguageSystem* lang = LanguageSystem::Instance();
  return lang ? lang->GetLocalText(_key) : std::string();
}

int FrameServices::CurLang() {
  LanguageSystem* lang = LanguageSystem::Instance();
  return lang ? lang->GetCurLang() : 1;
}

void FrameServices::OpenWindow(const std::string& _name, bool _close_before) {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenWindow(_name, _close_before);
}

void FrameServices::CloseWindow() {
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseWindow();
}

bool FrameServices::IsWindowOpen(const std::string& _name) {
  PopupManager* popups = PopupManager::Instance();
  // Searches the whole queue, so a window covered by another still counts as open.
  return popups && std::find(popups->win_queue.begin(), popups->win_queue.end(), _name) != popups->win_queue.end();
}

void FrameServices::OpenAlert(const std::string& _text) {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenAlert(_text);
}
