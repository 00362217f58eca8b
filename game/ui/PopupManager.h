// The modal windows: registered by object name, opened by name, stacked with
// the top one in front. Every open window holds one game pause.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

class PopupManager : public SingletonCrossScene<PopupManager> {
 public:
  engine::Ref<engine::CanvasGroup> conteiner;
  std::vector<engine::Ref<engine::Object>> popups_obj;
  // Shown together with "DropUrnDialog".
  engine::Ref<engine::Object> effect;
  engine::Ref<engine::Text> alert_msg;
  std::map<std::string, engine::Ref<engine::Object>, std::less<>> popups;
  // Open windows, oldest first; the last is the top.
  std::vector<std::string> win_queue;

  void PopupRegister(const std::string& name, engine::Object* window);
  void OpenWindow(const std::string& name) { OpenWindow(name, true); }
  // An unregistered name is logged and changes nothing.
  void OpenWindow(const std::string& name, bool close_before);
  void CloseWindow();
  void OpenAlert(const std::string& msg);
  bool isOpen() const { return !win_queue.empty(); }
  // The empty text when no window is open.
  std::string cur_popup_name() const { return win_queue.empty() ? std::string() : win_queue.back(); }
  engine::Object* cur_popup() const;
  void ClearAll();

  void awake() override;
};
