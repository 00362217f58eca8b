// A backend connects the engine to the machine: it feeds the frame's platform
// events (step 1) and shows the frame (step 7).
#pragma once

#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/screen.h"

namespace engine {

class Engine;

// Pointers outside the letterboxed column reach nothing. A touch that begins
// there is dropped with every later event of its finger; a touch that began
// inside is followed wherever it goes, so its press still gets its release.
class ColumnTouchFilter {
 public:
  // Whether a down goes on to `input`.
  bool accept_down(const Input& input, const ScreenInfo& screen, int finger_id, Vec2 position);
  bool accept_move(int finger_id) const;
  // An up also ends what is known of the finger.
  bool accept_up(int finger_id);
  bool accept_hover(const ScreenInfo& screen, Vec2 position) const { return screen.contains(position); }
  // Every touch was cancelled.
  void clear() { dropped_.clear(); }

 private:
  std::vector<int> dropped_;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Step 1: input, focus, background and foreground, quit.
  virtual void poll_events(Engine& engine) = 0;
  // Step 7: build the draw list and show it.
  virtual void render(Engine& engine) = 0;
  virtual bool headless() const = 0;
  // The drawable size of the window, in pixels.
  virtual int window_width() const = 0;
  virtual int window_height() const = 0;
  // The last frame's draw list.
  virtual const DrawList& draw_list() const = 0;
  // Writes the frame that step 7 draws next as a PNG (the frame of the
  // call when `now` and a frame was drawn). False with a log line when it fails.
  virtual bool write_screenshot(const std::string& png_path, bool now) = 0;
};

// No window. Events come from what tests (or the app) queue; the draw list of
// every frame is kept for inspection and can be rendered with SDL's software
// renderer into a PNG.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(int width = 450, int height = 800) : width_(width), height_(height) {}

  void poll_events(Engine& engine) override;
  void render(Engine& engine) override;
  bool headless() const override { return true; }
  int window_width() const override { return width_; }
  int window_height() const override { return height_; }
  const DrawList& draw_list() const override { return draw_list_; }
  bool write_screenshot(const std::string& png_path, bool now) override;

  void set_window_size(int width, int height);
  // Skips building the draw list (tests that never look at it).
  void set_draw_enabled(bool enabled) { draw_enabled_ = enabled; }

  // ----- events for the next frame's step 1, in the order queued -----
  // Positions are screen pixels (lower-left origin of the letterboxed
  // column); a touch that begins outside the column reaches nothing.
  void touch_down(int finger_id, Vec2 position);
  void touch_move(int finger_id, Vec2 position);
  void touch_up(int finger_id, Vec2 position);
  void mouse_move(Vec2 position);
  void key(Key key);
  void back() { key(Key::back); }
  void text(std::string utf8);
  void focus(bool focused);
  void app_pause(bool paused);
  void quit();

 private:
  struct Event {
    enum class Kind { down, move, up, hover, key, text, focus, pause, quit };
    Kind kind = Kind::down;
    int finger = 0;
    Vec2 position;
    Key key = Key::back;
    std::string text;
    bool flag = false;
  };
  int width_, height_;
  bool draw_enabled_ = true;
  DrawList draw_list_;
  std::vector<Event> queue_;
  std::string pending_screenshot_;
  ColumnTouchFilter column_;
};

// Draws `list` with SDL's software renderer and writes it as a PNG.
bool render_to_png(const DrawList& list, const std::string& png_path);

}  // namespace engine
