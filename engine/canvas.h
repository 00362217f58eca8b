// The interface canvas and canvas groups.
//
// A root Canvas lays its subtree out for the reference resolution (750 × 1334,
// origin at the centre, y up) and draws it through its camera — an interface
// camera (Camera::setup_interface) — or, when it has none, through the
// standard interface view over the whole screen. Its elements draw in
// hierarchy order (later siblings on top). Root canvases draw after the world,
// by sorting order.
#pragma once

#include <string>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  Ref<Camera> camera;
  int sorting_order = 0;
  Vec2 reference_resolution{kReferenceWidth, kReferenceHeight};

  // The view its elements are drawn and hit-tested through.
  CameraView view() const;
  // Screen pixels per canvas unit on the canvas plane.
  float scale_factor() const;
  // The canvas in screen pixels: (0, 0, screen width, screen height).
  Rect pixel_rect() const;
  // Not nested in another canvas.
  bool is_root() const;
  // The root canvas above (or at) this one.
  Canvas* root_canvas();

  // Pins the root canvas's rect: reference size, centred, at the origin.
  void apply_layout();

  void awake() override;
};

// Multiplies the alpha of its subtree; decides whether the subtree takes
// pointers (blocks_raycasts) and whether its controls react (interactable).
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
  // The groups above do not apply to this subtree.
  bool ignore_parent_groups = false;
};

// Clips the drawing and hit testing of its subtree to its rect (axis-aligned
// on screen): scroll views' viewports.
class RectMask : public Component {
 public:
  // The rect on screen through `view`, in window pixels.
  ClipRect window_rect(const CameraView& view, const ScreenInfo& screen) const;
};

// A new root canvas (its layout applied at once, so children can be laid out
// inside it while the scene is still being built).
Canvas* create_canvas(Engine& engine, std::string name, Object* parent = nullptr);
// A new interface object with a RectTransform.
Object* create_ui_object(Engine& engine, std::string name, Object* parent);

// The state the groups above an object give it.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
};
GroupState group_state_of(const Object& object);

}  // namespace engine
