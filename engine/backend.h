// A backend connects the engine to the machine: it feeds the frame's platform
// events (step 1) and shows the frame (step 7).
#pragma once

namespace engine {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Step 1: input, focus, background and foreground, quit.
  virtual void poll_events(Engine& engine) = 0;
  // Step 7: draw the frame.
  virtual void render(Engine& engine) = 0;
  virtual bool headless() const = 0;
};

// No window. Events come from what tests (or the app) queue; nothing is shown.
class HeadlessBackend : public Backend {
 public:
  void poll_events(Engine& engine) override;
  void render(Engine&) override {}
  bool headless() const override { return true; }
};

}  // namespace engine
