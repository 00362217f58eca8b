// The desktop backend: a real SDL window, its events and its drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlTextureCache;

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens a resizable window with an accelerated renderer (software when none
  // is available); false (with a log line) when there is no display.
  bool open(const std::string& title, int width, int height, bool hidden = false);

  void poll_events(Engine& engine) override;
  void render(Engine& engine) override;
  bool headless() const override { return false; }
  int window_width() const override;
  int window_height() const override;
  const DrawList& draw_list() const override { return draw_list_; }
  bool write_screenshot(const std::string& png_path, bool now) override;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  Vec2 window_to_screen(Engine& engine, float x, float y) const;
  int finger_for(int64_t sdl_finger, bool create);
  bool save_frame(const std::string& path);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlTextureCache> cache_;
  DrawList draw_list_;
  bool in_background_ = false;
  bool mouse_down_ = false;
  bool text_input_on_ = false;
  std::unordered_map<int64_t, int> fingers_;
  ColumnTouchFilter column_;
  std::string pending_screenshot_;
  int frames_ = 0;
};

}  // namespace engine
