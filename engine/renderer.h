// What draws: the extension point through which components put geometry into
// the frame's draw list.
//
// A Drawable emits its geometry when the draw list is built (frame step 7).
// Two kinds exist:
//   - Renderer: a world thing (sprites, particles, lines). Every camera whose
//     culling mask holds the object's layer draws it; within a camera,
//     renderers sort by sorting layer, then sorting order, then back to front.
//   - Graphic (graphic.h): an interface element under a Canvas; canvases draw
//     their elements in hierarchy order.
// A Renderer placed under a canvas draws in that canvas's hierarchy order.
//
// Geometry is given in the emitting object's local space (builder.matrix()
// maps it to world space), projected on the CPU through the pass's camera, and
// subdivided where a quad turns in depth so textures stay straight.
#pragma once

#include <memory>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace engine {

struct ScreenInfo;

// How a piece of geometry is drawn. Materials adjust it.
struct DrawParams {
  std::shared_ptr<Texture> texture;  // null draws vertex colours only
  BlendMode blend_mode = BlendMode::alpha;
  Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies every vertex colour
  // Cross-fade towards a second texture: 0 shows `texture`, 1 `blend_texture`.
  std::shared_ptr<Texture> blend_texture;
  float blend = 0.0f;
  // Applied to texture coordinates: uv × uv_scale + uv_offset.
  Vec2 uv_scale{1.0f, 1.0f};
  Vec2 uv_offset{0.0f, 0.0f};
};

// A material as the draw list sees it: something that adjusts DrawParams.
class MaterialSource {
 public:
  virtual ~MaterialSource() = default;
  virtual void apply(DrawParams& params) const = 0;
};

class DrawListBuilder {
 public:
  DrawListBuilder(DrawList& out, const ScreenInfo& screen);
  // Starts over on another frame, keeping the storage of its scratch.
  void reset(DrawList& out, const ScreenInfo& screen);

  // ----- for emitters -----
  const CameraView& view() const { return view_; }
  const ScreenInfo& screen() const { return *screen_; }
  // Local → world of the object being emitted. Emitters with world-space
  // geometry may set it to the identity.
  const Mat4& matrix() const { return matrix_; }
  void set_matrix(const Mat4& m) {
    matrix_ = m;
    model_view_ = Mat4::mul_affine(view_matrix_, m);
  }
  // The product of the canvas groups above the object (1 for world passes).
  float alpha() const { return alpha_; }
  bool interface_pass() const { return interface_pass_; }

  // Corners bottom-left, top-left, top-right, bottom-right in local space.
  void quad(const DrawParams& params, const Vec3 corners[4], const Vec2 uvs[4], const Color colors[4]);
  // A rectangle of the local xy plane; uv gives (u, v) of the bottom-left
  // corner as (uv.x, uv.y + uv.height) and top-right as (uv.x + uv.width, uv.y)
  // — i.e. Sprite::uv_rect() as it is.
  void rect(const DrawParams& params, const Rect& local, const Rect& uv, Color color);
  // The whole of `texture` spans `local_size` of local space as drawn: a
  // vector picture is made at least as many pixels as that covers on the
  // window (measured at the object's origin).
  void want_resolution(const std::shared_ptr<Texture>& texture, Vec2 local_size) const;
  // An indexed triangle list in local space (fans, fills, strips).
  void triangles(const DrawParams& params, const Vec3* positions, const Vec2* uvs, const Color* colors,
                 int vertex_count, const int* indices, int index_count);

  // ----- for the passes -----
  void begin_pass(const CameraView& view, bool interface_pass);
  void begin_item(const Object* object, const Mat4& matrix, float alpha);
  void end_item();
  void push_clip(const ClipRect& clip);
  void pop_clip();
  std::optional<ClipRect> current_clip() const;
  // A filled rectangle of the window (camera clears).
  void fill_window_rect(const ClipRect& rect, Color color);
  DrawList& out() { return *out_; }

 private:
  void emit_triangles(const std::shared_ptr<Texture>& texture, BlendMode blend, const Vertex* verts, int vcount,
                      const int* indices, int icount);
  bool project(Vec3 local, Vec2& window, float& depth) const;

  DrawList* out_;
  const ScreenInfo* screen_;
  CameraView view_;
  Mat4 matrix_;
  float alpha_ = 1.0f;
  bool interface_pass_ = false;
  const Object* item_object_ = nullptr;
  uint32_t item_first_index_ = 0;
  ClipRect column_;              // the letterboxed viewport, in window pixels
  std::vector<ClipRect> clips_;  // never empty: the column first
  // Per-pass projection constants.
  float proj_x_ = 1.0f, proj_y_ = 1.0f, screen_cx_ = 0.0f, screen_cy_ = 0.0f;
  float half_w_ = 0.0f, half_h_ = 0.0f;
  Mat4 view_matrix_;  // world → camera space
  Mat4 model_view_;   // local → camera space of the current item
  // Scratch kept between calls.
  std::vector<Vertex> scratch_vertices_;
  std::vector<int> scratch_indices_;
};

// Moves the corners of a quad whose sides lie along the pixel grid (in
// window pixels, any corner order) onto whole pixels, each edge to its
// nearest boundary; any other quad is left as it is. A quad thinner than a
// pixel keeps one pixel.
void snap_to_pixels(Vec2 corners[4]);

// Anything that puts geometry into the draw list.
class Drawable : public Behaviour {
 public:
  virtual void emit(DrawListBuilder& out) = 0;
};

// A world renderer.
class Renderer : public Drawable {
 public:
  int sorting_layer = 0;
  int sorting_order = 0;
  // The point whose depth orders renderers of equal sorting; the object's position by default.
  virtual Vec3 sort_position() const { return transform().position(); }

  // Whether the last frame drew any of it inside some camera's view.
  bool is_visible() const { return visible_; }
  // Called from the draw step when that changes.
  virtual void on_became_visible() {}
  virtual void on_became_invisible() {}

 private:
  friend void build_draw_list(Engine&, const ScreenInfo&, DrawList&);
  bool visible_ = false;
  int64_t seen_frame_ = -1;
};

// Builds the frame's draw list: every enabled camera by depth (its clear,
// then its world renderers), each canvas after its camera, canvases without
// a camera last, by sorting order.
void build_draw_list(Engine& engine, const ScreenInfo& screen, DrawList& out);

}  // namespace engine
