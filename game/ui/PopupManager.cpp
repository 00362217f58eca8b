/*
 * Keeps the open modal windows as a stack of names and shows or hides the matching objects. awake
 * fills the name map that OpenWindow and CloseWindow look up, so a window must be registered
 * before it can open. Each open takes one pause and each close releases one, while the shared
 * container stays visible as long as a name remains in win_queue.
 */
#include "game/ui/PopupManager.h"

#include <algorithm>

#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "platform/log.h"

namespace {
constexpr const char* kUrnDialog = "DropUrnDialog";
}

void PopupManager::awake() {
  for (auto& ref : popups_obj)
    if (engine::Object* o = ref.get()) PopupRegister(o->name(), o);
}

void PopupManager::PopupRegister(const std::string& name, engine::Object* window) {
  if (popups.count(name)) {
    platform::log_error("Window " + name + " is exist");
    return;
  }
  popups[name] = window;
}

engine::Object* PopupManager::cur_popup() const {
  if (win_queue.empty()) return nullptr;
  auto it = popups.find(win_queue.back());
  return it == popups.end() ? nullptr : it->second.get();
}

void PopupManager::OpenWindow(const std::string& name, bool close_before) {
  // A name already in the stack is ignored, which keeps it from holding two entries and two
  // pauses.
  if (std::find(win_queue.begin(), win_queue.end(), name) != win_queue.end()) return;
  auto it = popups.find(name);
  if (it == popups.end() || !it->second) {
    platform::log_error("Window " + name + " is not registered");
    return;
  }
  // Closes just the top window, and only once the new name was found. Closing the last one hides
  // the container, so this must precede the lines that show it.
  if (close_before) CloseWindow();
  if (engine::CanvasGroup* c = conteiner.get()) {
    c->alpha = 1.0f;
    c->blocks_raycasts = true;
  }
  win_queue.push_back(name);
  FrameServices::Current().Pause(true, false);
  it->second->set_active(true);
  if (name == kUrnDialog)
    if (engine::Object* e = effect.get()) e->set_active(true);
}

void PopupManager::CloseWindow() {
  if (win_queue.empty()) return;
  const std::string name = win_queue.back();
  // cur_popup reads the back of the queue, so the window is hidden before its name is popped.
  if (engine::Object* w = cur_popup()) w->set_active(false);
  if (name == kUrnDialog)
    if (engine::Object* e = effect.get()) e->set_active(false);
  win_queue.pop_back();
  if (win_queue.empty())
    if (engine::CanvasGroup* c = conteiner.get()) {
      c->alpha = 0.0f;
      c->blocks_raycasts = false;
    }
  FrameServices::Current().Pause(false, false);
}

void PopupManager::OpenAlert(const std::string& msg) {
  if (engine::Text* t = alert_msg.get()) t->set_text(msg);
  OpenWindow("Alert", false);
}

void PopupManager::ClearAll() {
  popups.clear();
  win_queue.clear();
}
