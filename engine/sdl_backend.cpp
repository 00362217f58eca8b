/*
 * Turns SDL events into engine input and draws the engine's frames through an SDL renderer.
 * poll_events converts mouse and finger positions to viewport coordinates and lets column_ accept
 * or refuse each one before Input hears of it. render rebuilds draw_list_, draws it and presents
 * it; the list is kept so that a screenshot can draw it again later. Both depend on what open
 * creates, and render does nothing without a renderer. Presses are tracked in mouse_down_ and
 * fingers_, which a lost focus empties along with column_.
 */
#include "engine/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/sdl_draw.h"
#include "platform/log.h"

namespace engine {

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  // The cached textures belong to the renderer, and destroying the renderer frees them, so the
  // cache has to let go of them first.
  cache_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::open(const std::string& title, int width, int height, bool hidden) {
  // Touches and the mouse are told apart here; SDL must not turn one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    platform::log_error(std::string("SDL video could not start: ") + SDL_GetError());
    return false;
  }
  // With high DPI allowed, width and height count window points while the renderer may have more
  // pixels; window_to_screen scales between the two.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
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
  // With release_pixels on, a texture drops its own pixels once the cache has uploaded them.
  cache_ = std::make_unique<SdlTextureCache>(renderer_, /*release_pixels=*/true);
  // Typed text is only wanted while a text field has the focus.
  SDL_StopTextInput();
  return true;
}

// In renderer pixels, not window points; 0 without a renderer, which compute_screen raises to 1.
int SdlBackend::window_width() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlBackend::window_height() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

Vec2 SdlBackend::window_to_screen(Engine& engine, float x, float y) const {
  // Window points → drawable pixels → viewport pixels from the lower left.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  ScreenInfo s = screen_of(engine);
  // A window 400 points wide with 800 pixels of output gives sx = 2, so an event at x = 100 lands
  // on pixel 200.
  float sx = static_cast<float>(s.window_width) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(s.window_height) / static_cast<float>(std::max(wh, 1));
  return s.window_to_screen({x * sx, y * sy});
}

// Maps SDL's finger id to the small id Input sees, or gives -1 for an unknown finger when create
// is false.
int SdlBackend::finger_for(int64_t sdl_finger, bool create) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free id from 1: finger 0 is the mouse.
  int id = 1;
  // With 1 and 3 in use, 1 is found taken and 2 is free; the break leaves before ++id could step
  // past it.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [k, v] : fingers_)
      if (v == id) taken = true;
    if (!taken) break;
  }
  fingers_[sdl_finger] = id;
  return id;
}

void SdlBackend::poll_events(Engine& engine) {
  Input& in = engine.input();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // Per event: a resize in the same batch moves the column.
    const ScreenInfo screen = screen_of(engine);
    switch (ev.type) {
      case SDL_QUIT: engine.request_quit(); break;
      // Back acts on release, so holding the key gives one press; the editing keys below act on
      // key down and so repeat while held.
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) in.press_back();
        break;
      case SDL_KEYDOWN:
        switch (ev.key.keysym.sym) {
          case SDLK_BACKSPACE: in.press_key(Key::backspace); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: in.press_key(Key::enter); break;
          case SDLK_TAB: in.press_key(Key::tab); break;
          case SDLK_LEFT: in.press_key(Key::left); break;
          case SDLK_RIGHT: in.press_key(Key::right); break;
          case SDLK_HOME: in.press_key(Key::home); break;
          case SDLK_END: in.press_key(Key::end); break;
          case SDLK_DELETE: in.press_key(Key::delete_forward); break;
          default: break;
        }
        break;
      case SDL_TEXTINPUT: in.type_text(ev.text.text); break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
          // Set even when column_ refuses the press, so that dragging from there is not reported
          // as hovering.
          mouse_down_ = true;
          Vec2 p = window_to_screen(engine, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          if (column_.accept_down(in, screen, 0, p)) in.touch_down(0, p);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) {
          Vec2 p = window_to_screen(engine, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          if (mouse_down_) {
            if (column_.accept_move(0)) in.touch_move(0, p);
          } else if (column_.accept_hover(screen, p)) {
            in.hover(p);
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release whose press was forgotten on a lost focus finds mouse_down_ false and is
        // dropped.
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT && mouse_down_) {
          mouse_down_ = false;
          Vec2 p = window_to_screen(engine, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          if (column_.accept_up(0)) in.touch_up(0, p);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives finger positions as fractions of the window, while window_to_screen takes
        // points: 0.5 in a window 400 wide becomes 200.
        Vec2 p = window_to_screen(engine, ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
        // Only a finger going down gets a new id; a motion or release of a finger forgotten on a
        // lost focus yields -1 and is skipped.
        int id = finger_for(static_cast<int64_t>(ev.tfinger.fingerId), ev.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (ev.type == SDL_FINGERDOWN) {
          if (column_.accept_down(in, screen, id, p)) in.touch_down(id, p);
        } else if (ev.type == SDL_FINGERMOTION) {
          if (column_.accept_move(id)) in.touch_move(id, p);
        } else {
          if (column_.accept_up(id)) in.touch_up(id, p);
          // Done whether or not column_ accepted the release, so the id is free for the next
          // finger.
          fingers_.erase(static_cast<int64_t>(ev.tfinger.fingerId));
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          // A minimised or hidden window is the desktop's "app in the background".
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding may both be reported; the flag lets just the first one pause
            // the game, and the matching restore resume it once.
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
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // No press survives a lost focus: every touch is cancelled.
            in.cancel_all();
            column_.clear();
            mouse_down_ = false;
            fingers_.clear();
            engine.send_app_focus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine.send_app_focus(true); break;
          default: break;
        }
        break;
      default: break;
    }
  }
  // Checked after the queue is drained, and SDL is called only on a change. The flag starts false,
  // matching the stop in open.
  if (in.text_input_active() != text_input_on_) {
    text_input_on_ = in.text_input_active();
    if (text_input_on_) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
}

void SdlBackend::render(Engine& engine) {
  if (!renderer_) return;
  build_draw_list(engine, compute_screen(window_width(), window_height()), draw_list_);
  draw_with_sdl(renderer_, draw_list_, *cache_);
  // Must come before the present, after which the back buffer's contents can no longer be relied
  // on.
  if (!pending_screenshot_.empty()) {
    save_frame(pending_screenshot_);
    pending_screenshot_.clear();
  }
  SDL_RenderPresent(renderer_);
  // Every 60th frame, textures whose source picture no longer exists are destroyed.
  if (++frames_ % 60 == 0) cache_->prune();
}

bool SdlBackend::save_frame(const std::string& path) {
  // A static, so the PNG support is initialised once, on the first save; success is judged by the
  // write itself.
  static const bool image_ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)image_ready;
  int w = window_width(), h = window_height();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // The surface and the read use the same pixel format, and a failed read skips the write.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) platform::log_error("screenshot: could not write '" + path + "': " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// Without now, true means only that the path was noted: the next render writes the file, and a
// second request before then replaces the first.
bool SdlBackend::write_screenshot(const std::string& png_path, bool now) {
  if (!now) {
    pending_screenshot_ = png_path;
    return true;
  }
  // The back buffer is gone after present: draw the kept list again.
  if (!renderer_ || draw_list_.width == 0) return false;
  // Nothing is presented here, so the redraw serves only to be read back.
  draw_with_sdl(renderer_, draw_list_, *cache_);
  return save_frame(png_path);
}

}  // namespace engine
