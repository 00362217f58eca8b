// The desktop backend: a real SDL window, its events and its drawing.
#pragma once

#include <string>

#include "engine/backend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens a resizable window; false (with a log line) when there is no display.
  bool open(const std::string& title, int width, int height);

  void poll_events(Engine& engine) override;
  void render(Engine& engine) override;
  bool headless() const override { return false; }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool in_background_ = false;
};

}  // namespace engine
