/*
 * Queues scripted input, replays it into Input and the Engine, and turns draw lists into PNG files
 * without a window. The input methods only append an Event; nothing reaches the engine until
 * poll_events takes the queue and passes touches through ColumnTouchFilter, which holds back those
 * that start outside the screen area. render builds the frame's draw list from the same window
 * size that poll_events uses for its screen, and writes a screenshot if one is pending. A
 * screenshot taken at once instead reuses the list of the last render.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/sdl_draw.h"
#include "platform/log.h"

namespace engine {

// Each side is kept at 1 or more, so a window of 0 x 600 becomes 1 x 600 and compute_screen gets
// no empty size.
void HeadlessBackend::set_window_size(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

namespace {
template <class E>
E make_event(typename E::Kind kind, int finger = 0, Vec2 position = {}) {
  // Value-initialising first leaves the fields that this event kind does not use at their
  // defaults; callers then fill in key, text or flag.
  E e{};
  e.kind = kind;
  e.finger = finger;
  e.position = position;
  return e;
}
}  // namespace

void HeadlessBackend::touch_down(int finger_id, Vec2 position) {
  queue_.push_back(make_event<Event>(Event::Kind::down, finger_id, position));
}
void HeadlessBackend::touch_move(int finger_id, Vec2 position) {
  queue_.push_back(make_event<Event>(Event::Kind::move, finger_id, position));
}
void HeadlessBackend::touch_up(int finger_id, Vec2 position) {
  queue_.push_back(make_event<Event>(Event::Kind::up, finger_id, position));
}
void HeadlessBackend::mouse_move(Vec2 position) {
  queue_.push_back(make_event<Event>(Event::Kind::hover, 0, position));
}

void HeadlessBackend::key(Key k) {
  Event e = make_event<Event>(Event::Kind::key);
  e.key = k;
  queue_.push_back(e);
}

void HeadlessBackend::text(std::string utf8) {
  Event e = make_event<Event>(Event::Kind::text);
  e.text = std::move(utf8);
  queue_.push_back(std::move(e));
}

void HeadlessBackend::focus(bool focused) {
  Event e = make_event<Event>(Event::Kind::focus);
  e.flag = focused;
  queue_.push_back(e);
}

void HeadlessBackend::app_pause(bool paused) {
  Event e = make_event<Event>(Event::Kind::pause);
  e.flag = paused;
  queue_.push_back(e);
}

void HeadlessBackend::quit() { queue_.push_back(make_event<Event>(Event::Kind::quit)); }

// A touch belongs to the game or not from its down to its up. If finger 2 lands outside the
// screen, it goes into dropped_, and its later moves are refused even when they enter the screen;
// its up is refused too and ends the entry.
bool ColumnTouchFilter::accept_down(const Input& input, const ScreenInfo& screen, int finger_id, Vec2 position) {
  auto it = std::find(dropped_.begin(), dropped_.end(), finger_id);
  if (screen.contains(position)) {
    // A down inside the screen readmits a finger still listed from an earlier down whose up never
    // came; otherwise its moves would stay blocked.
    if (it != dropped_.end()) dropped_.erase(it);
    return true;
  }
  // A second down of a live touch (its up was lost) moves it: it goes on.
  const Touch* live = input.find_touch(finger_id);
  if (live && live->phase != TouchPhase::ended && live->phase != TouchPhase::cancelled && it == dropped_.end())
    return true;
  // The finger is listed once at most, so the single erase in accept_up or above forgets it
  // completely.
  if (it == dropped_.end()) dropped_.push_back(finger_id);
  return false;
}

bool ColumnTouchFilter::accept_move(int finger_id) const {
  return std::find(dropped_.begin(), dropped_.end(), finger_id) == dropped_.end();
}

// The up that ends a dropped touch also removes its entry, so the next touch with the same finger
// id is judged afresh.
bool ColumnTouchFilter::accept_up(int finger_id) {
  auto it = std::find(dropped_.begin(), dropped_.end(), finger_id);
  if (it == dropped_.end()) return true;
  dropped_.erase(it);
  return false;
}

void HeadlessBackend::poll_events(Engine& engine) {
  std::vector<Event> batch;
  // Swapping empties the queue before any handler runs: events queued while this batch is handled
  // wait for the next poll, and the loop never walks a vector that is growing.
  batch.swap(queue_);
  Input& in = engine.input();
  const ScreenInfo screen = compute_screen(width_, height_);
  for (Event& e : batch) {
    switch (e.kind) {
      case Event::Kind::down:
        if (column_.accept_down(in, screen, e.finger, e.position)) in.touch_down(e.finger, e.position);
        break;
      case Event::Kind::move:
        if (column_.accept_move(e.finger)) in.touch_move(e.finger, e.position);
        break;
      case Event::Kind::up:
        if (column_.accept_up(e.finger)) in.touch_up(e.finger, e.position);
        break;
      case Event::Kind::hover:
        if (column_.accept_hover(screen, e.position)) in.hover(e.position);
        break;
      case Event::Kind::key: in.press_key(e.key); break;
      case Event::Kind::text: in.type_text(e.text); break;
      case Event::Kind::focus:
        // Losing focus cancels every touch: no press is left hanging.
        if (!e.flag) {
          in.cancel_all();
          column_.clear();
        }
        // Sent after the touches are cancelled, so whatever reacts to the lost focus already finds
        // no live touch in Input.
        engine.send_app_focus(e.flag);
        break;
      case Event::Kind::pause: engine.send_app_pause(e.flag); break;
      case Event::Kind::quit: engine.request_quit(); break;
    }
  }
}

void HeadlessBackend::render(Engine& engine) {
  // With drawing off, a frame is still built when a screenshot is waiting for it.
  if (!draw_enabled_ && pending_screenshot_.empty()) {
    draw_list_.clear();
    return;
  }
  build_draw_list(engine, compute_screen(width_, height_), draw_list_);
  if (!pending_screenshot_.empty()) {
    render_to_png(draw_list_, pending_screenshot_);
    // Cleared even if the write failed, so a bad path is logged once and not retried each frame.
    pending_screenshot_.clear();
  }
}

bool HeadlessBackend::write_screenshot(const std::string& png_path, bool now) {
  // A deferred request only stores the path: true means accepted, not written. A second request
  // before the next render replaces the first.
  if (!now) {
    pending_screenshot_ = png_path;
    return true;
  }
  if (draw_list_.width == 0) {
    platform::log_error("screenshot: no frame has been drawn");
    return false;
  }
  return render_to_png(draw_list_, png_path);
}

bool render_to_png(const DrawList& list, const std::string& png_path) {
  // A function-local static runs its initialiser once, so repeated screenshots do not initialise
  // the PNG support again.
  static const bool image_ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)image_ready;
  int w = std::max(list.width, 1), h = std::max(list.height, 1);
  // SDL's software renderer can write one pixel past a triangle's right and
  // bottom edges: draw onto a surface one pixel larger and keep the frame.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w + 1, h + 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas || !surface) {
    platform::log_error(std::string("screenshot: no surface: ") + SDL_GetError());
    if (canvas) SDL_FreeSurface(canvas);
    if (surface) SDL_FreeSurface(surface);
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
  if (!renderer) {
    platform::log_error(std::string("screenshot: no software renderer: ") + SDL_GetError());
    SDL_FreeSurface(canvas);
    SDL_FreeSurface(surface);
    return false;
  }
  {
    // The inner scope ends the cache's life before SDL_DestroyRenderer, which frees the textures
    // that belong to the renderer.
    SdlTextureCache cache(renderer);
    SDL_Rect frame{0, 0, w, h};
    SDL_RenderSetViewport(renderer, &frame);
    draw_with_sdl(renderer, list, cache, /*clip_to_target=*/true);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_Rect frame{0, 0, w, h};
  // Without blending the blit copies the pixels as they are, alpha included, instead of mixing
  // them with the empty target surface.
  SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(canvas, &frame, surface, nullptr);
  SDL_FreeSurface(canvas);
  bool ok = IMG_SavePNG(surface, png_path.c_str()) == 0;
  if (!ok) platform::log_error("screenshot: could not write '" + png_path + "': " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
