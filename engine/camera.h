// Cameras: projections between world space and the screen, rays, and which
// world renderers they draw.
//
// CameraView is the pure geometry (a pose, a projection, a pixel rectangle)
// and works without an engine; Camera is the scene component that builds one
// from its transform and the engine's screen. Cameras look along their local
// +z with +y up. A screen point's z is the depth along the camera's forward
// axis, in world units.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace engine {

class Engine;

// The interface camera: vertical field of view 60°, the canvas plane at a
// distance D where the reference height fills the view, so a point at depth z
// shows scaled by D / (D + z).
inline constexpr float kInterfaceFieldOfView = 60.0f;
inline constexpr float kInterfaceDistance = 667.0f * 1.7320508075688772f;  // 667 / tan 30° ≈ 1155.27

struct CameraView {
  Vec3 position;
  Quat rotation;
  bool orthographic = false;
  float field_of_view = 60.0f;     // vertical, degrees
  float orthographic_size = 5.0f;  // half the view height, world units
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  Rect pixel_rect;  // screen pixels (lower-left origin)

  float aspect() const { return pixel_rect.height > 0.0f ? pixel_rect.width / pixel_rect.height : 1.0f; }
  // World → camera space (no scale), camera looking along +z.
  Vec3 to_view(Vec3 world) const { return rotation.conjugate() * (world - position); }
  Vec3 from_view(Vec3 view) const { return position + rotation * view; }

  // (x, y) in screen pixels, z the depth in front of the camera.
  Vec3 world_to_screen_point(Vec3 world) const;
  // The inverse: z is the depth in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen) const;
  // Normalised viewport coordinates (0..1 across the camera's rect), z the depth.
  Vec3 world_to_viewport_point(Vec3 world) const;
  Vec3 viewport_to_world_point(Vec3 viewport) const;
  // From the near plane through the screen point, unit direction.
  Ray screen_point_to_ray(Vec2 screen) const;
  // Screen pixels per world unit at that depth (perspective), or everywhere (orthographic).
  float pixels_per_unit_at(float depth) const;

  // The interface camera for a screen of that size (its viewport is the whole screen).
  static CameraView interface_view(float screen_width, float screen_height);
};

enum class ClearFlags { solid_color, depth_only, nothing };

// Named layers for cameras' culling and ray casts. Built in: "Default" 0,
// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5; others are given
// the next free number (8 and up) the first time they are defined.
int define_layer(const char* name);
// −1 for a name never defined.
int layer_from_name(const char* name);
uint32_t layer_mask(std::initializer_list<const char*> names);
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kUiLayer = 5;

class Camera : public Behaviour {
 public:
  bool orthographic = false;
  float field_of_view = 60.0f;
  float orthographic_size = 5.0f;
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000.0f;
  // Lower depths draw first.
  float depth = 0.0f;
  ClearFlags clear_flags = ClearFlags::solid_color;
  Color background_color{0.0549f, 0.0784f, 0.1255f, 1.0f};  // #0E1420
  // World renderers on these layers draw through this camera.
  uint32_t culling_mask = kAllLayers;
  // Colliders on these layers take pointer events through this camera.
  uint32_t event_mask = kAllLayers;
  // Normalised part of the screen it draws into.
  Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};

  // Makes this the interface camera: the projection above, placed at
  // (0, 0, −D) looking at the canvas plane, clearing nothing, drawing no
  // world layers, drawing after the world cameras.
  void setup_interface();

  CameraView view() const;
  // The same for a given screen (the draw list build passes its own).
  CameraView view_for(const ScreenInfo& screen) const;
  Vec3 world_to_screen_point(Vec3 world) const { return view().world_to_screen_point(world); }
  Vec3 screen_to_world_point(Vec3 screen) const { return view().screen_to_world_point(screen); }
  Vec3 world_to_viewport_point(Vec3 world) const { return view().world_to_viewport_point(world); }
  Vec3 viewport_to_world_point(Vec3 viewport) const { return view().viewport_to_world_point(viewport); }
  Ray screen_point_to_ray(Vec2 screen) const { return view().screen_point_to_ray(screen); }
  int pixel_width() const;
  int pixel_height() const;

  // The enabled camera tagged "MainCamera", else the first enabled camera.
  static Camera* main(Engine& engine);
  // Enabled cameras by depth (creation order among equals).
  static std::vector<Camera*> all(Engine& engine);
  // The same into `out`, reusing its storage (the draw step, every frame).
  static void all(Engine& engine, std::vector<Camera*>& out);

  void on_enable() override;
  void on_disable() override;

 private:
  uint64_t order_ = 0;
};

}  // namespace engine
