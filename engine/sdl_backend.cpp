#include "engine/sdl_backend.h"

#include <SDL.h>

#include "engine/engine.h"
#include "platform/log.h"

namespace engine {

SdlBackend::~SdlBackend() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::open(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    platform::log_error(std::string("SDL video could not start: ") + SDL_GetError());
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    platform::log_error(std::string("no window: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    platform::log_error(std::string("no renderer: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlBackend::poll_events(Engine& engine) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: engine.request_quit(); break;
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) engine.input().press_back();
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          // A minimised or hidden window is the desktop's "app in the background".
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            if (!in_background_) {
              in_background_ = true;
              engine.send_app_pause(true);
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (in_background_) {
              in_background_ = false;
              engine.send_app_pause(false);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: engine.send_app_focus(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine.send_app_focus(true); break;
          default: break;
        }
        break;
      default: break;
    }
  }
}

void SdlBackend::render(Engine&) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0x0E, 0x14, 0x20, 0xFF);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
