/*
 * Projects points between world space and screen pixels, names layers, and tracks the enabled
 * cameras of an engine. A Camera copies its fields and its transform's pose into a CameraView
 * together with a pixel rectangle cut from the screen. The view then maps through coordinates
 * running from -1 to 1 across that rectangle. Enabling a camera puts it in the engine's registry
 * and disabling takes it out; lookups sort a copy, so the registry itself stays unsorted.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

// ----- CameraView -----

namespace {
// Half the view's height at depth 1: 60° gives tan 30° ≈ 0.577.
float tan_half_fov(float fov) { return std::tan(fov * 0.5f * kDeg2Rad); }
// Keeps a divisor at least 1e-6 away from zero with its sign, so a point in the camera's own plane
// projects far away instead of to infinity. Exactly 0 becomes +1e-6.
float safe_depth(float z) { return std::fabs(z) < 1e-6f ? (z < 0.0f ? -1e-6f : 1e-6f) : z; }
}  // namespace

// In the interface view of a 450 × 800 screen, y = 667 on the canvas plane gives ny = 667 /
// (1155.27 × 0.577) = 1, the top edge at 800.
Vec3 CameraView::world_to_screen_point(Vec3 world) const {
  Vec3 v = to_view(world);
  float nx, ny;
  if (orthographic) {
    nx = v.x / (orthographic_size * aspect());
    ny = v.y / orthographic_size;
  } else {
    float th = tan_half_fov(field_of_view);
    float z = safe_depth(v.z);
    nx = v.x / (z * th * aspect());
    ny = v.y / (z * th);
  }
  // The depth is returned as it was before safe_depth. Behind the camera it is negative and x and
  // y come out mirrored, so callers must check z before using them.
  return {pixel_rect.x + (nx + 1.0f) * 0.5f * pixel_rect.width, pixel_rect.y + (ny + 1.0f) * 0.5f * pixel_rect.height,
          v.z};
}

// Needs a pixel_rect with non-zero width and height. In perspective, depth 0 gives the camera's
// position whatever x and y are.
Vec3 CameraView::screen_to_world_point(Vec3 screen) const {
  float nx = (screen.x - pixel_rect.x) / pixel_rect.width * 2.0f - 1.0f;
  float ny = (screen.y - pixel_rect.y) / pixel_rect.height * 2.0f - 1.0f;
  Vec3 v;
  if (orthographic) {
    v = {nx * orthographic_size * aspect(), ny * orthographic_size, screen.z};
  } else {
    float th = tan_half_fov(field_of_view);
    v = {nx * screen.z * th * aspect(), ny * screen.z * th, screen.z};
  }
  return from_view(v);
}

Vec3 CameraView::world_to_viewport_point(Vec3 world) const {
  Vec3 s = world_to_screen_point(world);
  return {(s.x - pixel_rect.x) / pixel_rect.width, (s.y - pixel_rect.y) / pixel_rect.height, s.z};
}

Vec3 CameraView::viewport_to_world_point(Vec3 vp) const {
  return screen_to_world_point(
      {pixel_rect.x + vp.x * pixel_rect.width, pixel_rect.y + vp.y * pixel_rect.height, vp.z});
}

Ray CameraView::screen_point_to_ray(Vec2 screen) const {
  float nx = (screen.x - pixel_rect.x) / pixel_rect.width * 2.0f - 1.0f;
  float ny = (screen.y - pixel_rect.y) / pixel_rect.height * 2.0f - 1.0f;
  Ray ray;
  if (orthographic) {
    ray.origin = from_view({nx * orthographic_size * aspect(), ny * orthographic_size, near_clip});
    ray.direction = (rotation * Vec3::forward()).normalized();
  } else {
    float th = tan_half_fov(field_of_view);
    // With z = 1, scaling by near_clip lands exactly on the near plane. Normalising first would
    // put the origin short of it away from the centre. Distances along the ray therefore start at
    // the near plane, not at the camera.
    Vec3 d{nx * th * aspect(), ny * th, 1.0f};
    ray.origin = from_view(d * near_clip);
    ray.direction = (rotation * d).normalized();
  }
  return ray;
}

// On the canvas plane of an 800 pixel high interface view this is 800 / (2 × 667) ≈ 0.6. A
// negative depth gives a negative result in perspective.
float CameraView::pixels_per_unit_at(float depth) const {
  if (orthographic) return pixel_rect.height / (2.0f * orthographic_size);
  return pixel_rect.height / (2.0f * safe_depth(depth) * tan_half_fov(field_of_view));
}

CameraView CameraView::interface_view(float screen_width, float screen_height) {
  CameraView v;
  v.position = {0.0f, 0.0f, -kInterfaceDistance};
  v.field_of_view = kInterfaceFieldOfView;
  v.near_clip = 1.0f;
  v.far_clip = 100000.0f;
  v.pixel_rect = {0.0f, 0.0f, screen_width, screen_height};
  return v;
}

// ----- layers -----

namespace {
// An empty string marks a free number. 3, 6 and 7 stay unnamed, since define_layer hands out
// numbers from 8 up.
struct LayerTable {
  std::string names[32];
  LayerTable() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};
// One table for the whole process, built on first use and shared between engines.
LayerTable& layers() {
  static LayerTable table;
  return table;
}
}  // namespace

int layer_from_name(const char* name) {
  for (int i = 0; i < 32; ++i)
    if (!layers().names[i].empty() && layers().names[i] == name) return i;
  return -1;
}

// Defining a name again returns its existing number. The 24 numbers from 8 to 31 are never given
// back; once they are used up the result is −1.
int define_layer(const char* name) {
  int existing = layer_from_name(name);
  if (existing >= 0) return existing;
  for (int i = 8; i < 32; ++i) {
    if (layers().names[i].empty()) {
      layers().names[i] = name;
      return i;
    }
  }
  return -1;
}

// Names not defined yet are skipped silently, so define layers before building masks. {"Default",
// "UI"} gives 1 | 32 = 33.
uint32_t layer_mask(std::initializer_list<const char*> names) {
  uint32_t mask = 0;
  for (const char* n : names) {
    int l = layer_from_name(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

// ----- Camera -----

namespace {
struct CameraRegistry {
  std::vector<Camera*> cameras;
  // Starts at 1 because an order_ of 0 means the camera has not been numbered yet.
  uint64_t next_order = 1;
};
CameraRegistry& registry(Engine& e) { return e.type_state<CameraRegistry>(typeid(CameraRegistry)); }
}  // namespace

// Sets the local pose, so a moved or scaled parent still shifts the camera. event_mask and
// viewport keep their values.
void Camera::setup_interface() {
  orthographic = false;
  field_of_view = kInterfaceFieldOfView;
  near_clip_plane = 1.0f;
  far_clip_plane = 100000.0f;
  clear_flags = ClearFlags::nothing;
  culling_mask = 0;
  depth = 100.0f;
  transform().local_position = {0.0f, 0.0f, -kInterfaceDistance};
  transform().local_rotation = Quat::identity();
  transform().local_scale = Vec3::one();
}

// Built afresh on each call, as are the views behind the one-line projection helpers; keep one
// view when converting many points.
CameraView Camera::view() const { return view_for(screen_of(engine())); }

CameraView Camera::view_for(const ScreenInfo& s) const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.orthographic = orthographic;
  v.field_of_view = field_of_view;
  v.orthographic_size = orthographic_size;
  v.near_clip = near_clip_plane;
  v.far_clip = far_clip_plane;
  float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
  // The viewport holds fractions of the screen: {0.5, 0, 0.5, 1} on 450 × 800 gives the right
  // half, {225, 0, 225, 800}.
  v.pixel_rect = {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
  return v;
}

int Camera::pixel_width() const { return static_cast<int>(view().pixel_rect.width); }
int Camera::pixel_height() const { return static_cast<int>(view().pixel_rect.height); }

void Camera::on_enable() {
  auto& r = registry(engine());
  // Numbered on the first enable and kept afterwards, so switching a camera off and on does not
  // change its place among cameras of equal depth.
  if (order_ == 0) order_ = r.next_order++;
  if (std::find(r.cameras.begin(), r.cameras.end(), this) == r.cameras.end()) r.cameras.push_back(this);
}

void Camera::on_disable() { std::erase(registry(engine()).cameras, this); }

std::vector<Camera*> Camera::all(Engine& engine) {
  std::vector<Camera*> out;
  all(engine, out);
  return out;
}

// Replaces what `out` held. The pointers are plain, so do not keep them past a camera's disabling
// or destruction.
void Camera::all(Engine& engine, std::vector<Camera*>& out) {
  const auto& cameras = registry(engine).cameras;
  out.assign(cameras.begin(), cameras.end());
  // Orders are unique: a plain sort is stable here, and needs no buffer.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->order_ < b->order_;
  });
}

// Searches in depth order: of several tagged cameras the one with the lowest depth wins, and so
// does the lowest depth when none is tagged. Null when no camera is enabled.
Camera* Camera::main(Engine& engine) {
  auto cams = all(engine);
  for (Camera* c : cams)
    if (c->object().tag == "MainCamera") return c;
  return cams.empty() ? nullptr : cams.front();
}

}  // namespace engine
