/*
 * Walks the engine's scenes once per call and turns what it finds active and enabled into
 * window-pixel triangles in a DrawList. The walk splits its finds into world renderers and
 * canvases; each camera then gets its clear, its sorted renderers and the canvases tied to it, and
 * canvases no camera has drawn follow at the end. Geometry enters through quad() or triangles(),
 * which apply tint and alpha and project local points, and ends in emit_triangles(), which merges
 * neighbours into shared commands. The builder carries state between calls, so the order is reset,
 * begin_pass, begin_item, emit, end_item. Visibility hooks run after the cameras and before the
 * leftover canvases.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/component_kind.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/screen.h"
#include "platform/log.h"

namespace engine {

namespace {

constexpr Color kDefaultBackground{0.0549f, 0.0784f, 0.1255f, 1.0f};  // #0E1420

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Keeps a scaled or offset coordinate on the texture instead of letting it wrap: u 0.8 moved by
// 0.5 gives 1.3 and ends at 1.
Vec2 clamp_uv(Vec2 uv) { return {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}; }

// Returns a value even when the two do not overlap, so push_clip can dereference the result. The
// size is then held at zero: x 0 width 100 against x 150 width 50 gives x0 150 and x1 100, hence
// width 0 rather than -50.
std::optional<ClipRect> intersect(const ClipRect& a, const ClipRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// Every pass draws inside the letterboxed column only: the world and the
// panels beyond it never show in the bars.
DrawListBuilder::DrawListBuilder(DrawList& out, const ScreenInfo& screen) { reset(out, screen); }

// Keeps pointers to both arguments, so they must outlive the building of this frame. Vectors are
// cleared rather than replaced, which keeps their storage. The column goes in as the first clip
// here, so a window fill works even before the first begin_pass.
void DrawListBuilder::reset(DrawList& out, const ScreenInfo& screen) {
  out_ = &out;
  screen_ = &screen;
  column_ = {screen.viewport_x, screen.viewport_y, screen.viewport_width, screen.viewport_height};
  view_ = CameraView{};
  matrix_ = Mat4{};
  model_view_ = Mat4{};
  view_matrix_ = Mat4{};
  alpha_ = 1.0f;
  interface_pass_ = false;
  item_object_ = nullptr;
  item_first_index_ = 0;
  proj_x_ = proj_y_ = 1.0f;
  screen_cx_ = screen_cy_ = half_w_ = half_h_ = 0.0f;
  clips_.clear();
  clips_.push_back(column_);
}

// Fixes the camera and its projection constants for the draws that follow, and drops clips left
// from the pass before.
void DrawListBuilder::begin_pass(const CameraView& view, bool interface_pass) {
  view_ = view;
  interface_pass_ = interface_pass;
  // The inverse of the camera's placement: the world is shifted so the camera sits at the origin,
  // then turned back by its rotation. The order matters, as turning first would swing the offset
  // as well.
  view_matrix_ = Mat4::rotation(view.rotation.conjugate()) * Mat4::translation(-view.position);
  model_view_ = Mat4::mul_affine(view_matrix_, matrix_);
  const float aspect = view.aspect();
  if (view.orthographic) {
    // Scales camera space so the view's edges land on -1 and 1. With orthographic_size 5 and
    // aspect 0.5 the half width is 2.5 and proj_x_ is 0.4, so x = 2.5 maps to 1.
    proj_x_ = 1.0f / (view.orthographic_size * aspect);
    proj_y_ = 1.0f / view.orthographic_size;
  } else {
    const float th = std::tan(view.field_of_view * 0.5f * kDeg2Rad);
    proj_x_ = 1.0f / (th * aspect);
    proj_y_ = 1.0f / th;
  }
  const Rect& pr = view.pixel_rect;
  half_w_ = pr.width * 0.5f;
  half_h_ = pr.height * 0.5f;
  screen_cx_ = static_cast<float>(screen_->viewport_x) + pr.x + half_w_;
  // pixel_rect counts y upwards from the bottom of the viewport, window pixels count downwards
  // from the top, hence the subtraction. For a viewport at y 0 of height 720 and a full rect, the
  // centre is 720 - 0 - 360 = 360.
  screen_cy_ = static_cast<float>(screen_->viewport_y + screen_->viewport_height) - pr.y - half_h_;
  clips_.clear();
  clips_.push_back(column_);
}

// Goes through set_matrix so that model_view_ is refreshed along with the matrix. The index count
// noted here is how end_item tells what the object added.
void DrawListBuilder::begin_item(const Object* object, const Mat4& matrix, float alpha) {
  item_object_ = object;
  set_matrix(matrix);
  alpha_ = alpha;
  item_first_index_ = static_cast<uint32_t>(out_->indices.size());
}

// Records the range of indices the object added, or nothing if it drew nothing. An item may start
// inside a command shared with earlier items or span several, so the search walks back from the
// last command: with commands starting at 0, 6 and 12 and an item starting at 6, it stops at the
// second.
void DrawListBuilder::end_item() {
  uint32_t end = static_cast<uint32_t>(out_->indices.size());
  if (end > item_first_index_ && item_object_) {
    // The command holding the item's first triangle.
    uint32_t cmd = static_cast<uint32_t>(out_->commands.size() - 1);
    while (cmd > 0 && out_->commands[cmd].first_index > item_first_index_) --cmd;
    out_->items.push_back({item_object_, item_first_index_, end - item_first_index_, cmd});
  }
  item_object_ = nullptr;
}

// Intersecting with the clip on top means a nested mask can narrow the visible area but never
// widen it.
void DrawListBuilder::push_clip(const ClipRect& clip) { clips_.push_back(*intersect(clips_.back(), clip)); }

void DrawListBuilder::pop_clip() {
  // The column stays.
  if (clips_.size() > 1) clips_.pop_back();
}

// The stack is never empty: reset and begin_pass put the column in and pop_clip leaves it there,
// so back() is valid.
std::optional<ClipRect> DrawListBuilder::current_clip() const { return clips_.back(); }

// Maps a local point to window pixels and reports its camera-space depth. False means a
// perspective point nearer than the near clip, and window is then left unset, so callers give up
// on the shape; an orthographic view rejects nothing.
inline bool DrawListBuilder::project(Vec3 local, Vec2& window, float& depth) const {
  Vec3 v = model_view_.transform_point_affine(local);
  depth = v.z;
  float nx, ny;
  if (view_.orthographic) {
    nx = v.x * proj_x_;
    ny = v.y * proj_y_;
  } else {
    if (v.z < view_.near_clip) return false;
    nx = v.x * proj_x_ / v.z;
    ny = v.y * proj_y_ / v.z;
  }
  // The y term is subtracted because ny grows upwards and window y grows downwards.
  window = {screen_cx_ + nx * half_w_, screen_cy_ - ny * half_h_};
  return true;
}

void DrawListBuilder::emit_triangles(const std::shared_ptr<Texture>& texture, BlendMode blend, const Vertex* verts,
                                     int vcount, const int* indices, int icount) {
  if (vcount <= 0 || icount <= 0) return;
  auto clip = current_clip();
  // An empty clip adds no vertices or indices, so an item wholly masked away gets no entry from
  // end_item either.
  if (clip && (clip->width <= 0 || clip->height <= 0)) return;
  DrawList& d = *out_;
  DrawCommand* cmd = d.commands.empty() ? nullptr : &d.commands.back();
  // Only the last command is tried for merging. Joining an older one with the same state would
  // draw this geometry beneath whatever came in between.
  if (!cmd || cmd->texture != texture || cmd->blend != blend || cmd->clip != clip) {
    DrawCommand c;
    c.texture = texture;
    c.blend = blend;
    c.clip = clip;
    c.first_vertex = static_cast<uint32_t>(d.vertices.size());
    c.first_index = static_cast<uint32_t>(d.indices.size());
    d.commands.push_back(std::move(c));
    cmd = &d.commands.back();
  }
  // Indices count from the command's own first vertex, not from the start of the list. If the
  // command already holds 4 vertices, a quad's 0, 1, 2 are stored as 4, 5, 6.
  const int base = static_cast<int>(cmd->vertex_count);
  d.vertices.insert(d.vertices.end(), verts, verts + vcount);
  for (int i = 0; i < icount; ++i) d.indices.push_back(base + indices[i]);
  cmd->vertex_count += static_cast<uint32_t>(vcount);
  cmd->index_count += static_cast<uint32_t>(icount);
}

void DrawListBuilder::quad(const DrawParams& params, const Vec3 corners[4], const Vec2 uvs[4], const Color colors[4]) {
  if (params.blend_texture && params.blend > 0.0f) {
    // Cross-fade: the first texture fades out under the second.
    float t = std::min(params.blend, 1.0f);
    // The copies lose their blend_texture, which ends the recursion after one level. With blend
    // 0.25 the first is drawn at 75% of the tint's alpha and the second at 25%; from 1 upwards the
    // first is skipped. alpha_ is left to the inner calls, so it is applied once.
    DrawParams a = params, b = params;
    a.blend_texture.reset();
    b.blend_texture.reset();
    b.texture = params.blend_texture;
    a.tint.a *= 1.0f - t;
    b.tint.a *= t;
    if (t < 1.0f) quad(a, corners, uvs, colors);
    quad(b, corners, uvs, colors);
    return;
  }
  Color tint = params.tint;
  tint.a *= alpha_;
  Vec2 win[4];
  float depth[4];
  // One corner nearer than the near clip drops the whole quad; it is not cut at the plane.
  for (int i = 0; i < 4; ++i)
    if (!project(corners[i], win[i], depth[i])) return;
  auto uv_of = [&](Vec2 uv) {
    return clamp_uv({uv.x * params.uv_scale.x + params.uv_offset.x, uv.y * params.uv_scale.y + params.uv_offset.y});
  };

  // A quad that turns in depth is cut into a grid so the affine texture
  // interpolation of each small cell stays close to the true perspective.
  int n = 1;
  // The grid grows with the ratio of farthest to nearest corner: a ratio of 1.1 gives ceil(0.1 ×
  // 25) = 3 cells a side, and the count is capped at 8. Up to 1.01 the quad stays whole.
  // Orthographic views have no perspective division, so they need no grid.
  if (!view_.orthographic) {
    float dmin = std::min({depth[0], depth[1], depth[2], depth[3]});
    float dmax = std::max({depth[0], depth[1], depth[2], depth[3]});
    float ratio = dmax / dmin;
    if (ratio > 1.01f) n = std::clamp(static_cast<int>(std::ceil((ratio - 1.0f) * 25.0f)), 2, 8);
  }

  scratch_vertices_.clear();
  scratch_indices_.clear();
  if (n == 1) {
    // Interface quads tile edge to edge (bars of buttons, 9-slices, panels)
    // and are snapped so they meet on whole pixels; world things keep their
    // sub-pixel places, so they move and scale smoothly.
    if (interface_pass_) snap_to_pixels(win);
    // One colour for all corners, as rect() passes, is converted once and the vertices go straight
    // from the stack, without the scratch vectors.
    if (colors[0] == colors[1] && colors[0] == colors[2] && colors[0] == colors[3]) {
      const Rgba8 c = to_rgba8(mul(colors[0], tint));
      const Vertex v[4] = {{win[0], c, uv_of(uvs[0])}, {win[1], c, uv_of(uvs[1])}, {win[2], c, uv_of(uvs[2])},
                           {win[3], c, uv_of(uvs[3])}};
      static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
      emit_triangles(params.texture, params.blend_mode, v, 4, kQuad, 6);
      return;
    }
    for (int i = 0; i < 4; ++i) scratch_vertices_.push_back({win[i], to_rgba8(mul(colors[i], tint)), uv_of(uvs[i])});
    scratch_indices_ = {0, 1, 2, 0, 2, 3};
  } else {
    // s runs bottom-left → bottom-right (corner 0 → 3), t bottom → top (0 → 1).
    for (int j = 0; j <= n; ++j) {
      float t = static_cast<float>(j) / static_cast<float>(n);
      for (int i = 0; i <= n; ++i) {
        float s = static_cast<float>(i) / static_cast<float>(n);
        // Points are blended in local space and then projected one by one, so the grid's vertices
        // sit at their true perspective places. Blending the projected corners instead would bring
        // back the distortion the grid is there to reduce.
        Vec3 p = Vec3::lerp(Vec3::lerp(corners[0], corners[3], s), Vec3::lerp(corners[1], corners[2], s), t);
        Vec2 uv = Vec2::lerp(Vec2::lerp(uvs[0], uvs[3], s), Vec2::lerp(uvs[1], uvs[2], s), t);
        auto lc = [](Color a, Color b, float k) {
          return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
        };
        Color c = lc(lc(colors[0], colors[3], s), lc(colors[1], colors[2], s), t);
        Vec2 w;
        float d;
        if (!project(p, w, d)) return;
        scratch_vertices_.push_back({w, to_rgba8(mul(c, tint)), uv_of(uv)});
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // Rows hold n + 1 vertices. For n = 2 the first cell has a = 0, b = 1, c = 3, e = 4,
        // giving triangles 0, 3, 4 and 0, 4, 1: the same corner order and winding as the undivided
        // quad.
        int a = j * (n + 1) + i, b = a + 1, c = a + (n + 1), e = c + 1;
        scratch_indices_.insert(scratch_indices_.end(), {a, c, e, a, e, b});
      }
    }
  }
  emit_triangles(params.texture, params.blend_mode, scratch_vertices_.data(), static_cast<int>(scratch_vertices_.size()),
                 scratch_indices_.data(), static_cast<int>(scratch_indices_.size()));
}

void snap_to_pixels(Vec2 corners[4]) {
  // Only a quad whose sides run along the pixel grid (bottom-left, top-left,
  // top-right, bottom-right in any quarter turn) is snapped.
  constexpr float kAligned = 1e-3f;
  auto same = [](float a, float b) { return std::fabs(a - b) <= kAligned; };
  const Vec2 *a = &corners[0], *b = &corners[1], *c = &corners[2], *d = &corners[3];
  // Upright has the side from corner 0 to 1 running vertically, turned has it horizontal; between
  // them they cover the four quarter turns and mirrored quads.
  const bool upright = same(a->x, b->x) && same(c->x, d->x) && same(b->y, c->y) && same(a->y, d->y);
  const bool turned = same(a->y, b->y) && same(c->y, d->y) && same(b->x, c->x) && same(a->x, d->x);
  if (!upright && !turned) return;
  // Each edge goes to its nearest pixel boundary, so two quads that share an
  // edge share its pixel column whatever their sizes. Rounding sizes instead
  // (or truncating positions) opens one-pixel seams between them.
  auto edges = [](float lo, float hi, float& out_lo, float& out_hi) {
    // Rounds halves up with floor, so a shared edge gives the same result for both its quads. An
    // edge pair 10.6 to 10.9 rounds to 11 and 11; its middle, 10.75, then selects pixel 10 and the
    // result is 10 to 11. A pair with no width at all stays empty.
    out_lo = std::floor(lo + 0.5f);
    out_hi = std::floor(hi + 0.5f);
    if (out_lo == out_hi && hi > lo) {
      // A hairline keeps the pixel its middle lies in rather than vanishing.
      out_lo = std::floor((lo + hi) * 0.5f);
      out_hi = out_lo + 1.0f;
    }
  };
  float x_lo = std::min({a->x, b->x, c->x, d->x}), x_hi = std::max({a->x, b->x, c->x, d->x});
  float y_lo = std::min({a->y, b->y, c->y, d->y}), y_hi = std::max({a->y, b->y, c->y, d->y});
  float sx_lo, sx_hi, sy_lo, sy_hi;
  edges(x_lo, x_hi, sx_lo, sx_hi);
  edges(y_lo, y_hi, sy_lo, sy_hi);
  const float mid_x = (x_lo + x_hi) * 0.5f, mid_y = (y_lo + y_hi) * 0.5f;
  // Corners are moved in place by the side of the middle they lie on, so their order is unchanged
  // and the caller's texture coordinates and colours still match them.
  for (int i = 0; i < 4; ++i) {
    corners[i].x = corners[i].x < mid_x ? sx_lo : sx_hi;
    corners[i].y = corners[i].y < mid_y ? sy_lo : sy_hi;
  }
}

void DrawListBuilder::rect(const DrawParams& params, const Rect& local, const Rect& uv, Color color) {
  const Vec3 corners[4] = {{local.x_min(), local.y_min(), 0.0f},
                           {local.x_min(), local.y_max(), 0.0f},
                           {local.x_max(), local.y_max(), 0.0f},
                           {local.x_max(), local.y_min(), 0.0f}};
  // The bottom corners take the larger v: texture v runs downwards while local y runs upwards.
  const Vec2 uvs[4] = {{uv.x, uv.y + uv.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}};
  const Color colors[4] = {color, color, color, color};
  quad(params, corners, uvs, colors);
}

// Tells a scalable texture how many window pixels its two sides cover under the current matrix and
// pass, so it has to be called between begin_item and end_item. Other textures, and null, are
// ignored.
void DrawListBuilder::want_resolution(const std::shared_ptr<Texture>& texture, Vec2 local_size) const {
  if (!texture || !texture->scalable()) return;
  if (view_.orthographic) {
    // Linear: the sides' lengths on the window, without projecting points.
    const Vec3 x = model_view_.transform_vector({local_size.x, 0.0f, 0.0f});
    const Vec3 y = model_view_.transform_vector({0.0f, local_size.y, 0.0f});
    // An unturned, unscaled side 2 units long with proj_x_ 0.4 and half_w_ 180 covers 2 × 0.4 ×
    // 180 = 144 pixels.
    const float sx = proj_x_ * half_w_, sy = proj_y_ * half_h_;
    texture->want_size(Vec2{x.x * sx, x.y * sy}.length(), Vec2{y.x * sx, y.y * sy}.length());
    return;
  }
  Vec2 o, ex, ey;
  float d = 0.0f;
  // In perspective the sides are measured between projected points; if one of them is nearer than
  // the near clip, no size is asked for.
  if (!project({0.0f, 0.0f, 0.0f}, o, d) || !project({local_size.x, 0.0f, 0.0f}, ex, d) ||
      !project({0.0f, local_size.y, 0.0f}, ey, d))
    return;
  texture->want_size((ex - o).length(), (ey - o).length());
}

// Like quad() with its cross-fade, tint and texture transform, but the vertices are neither
// snapped nor subdivided. uvs and colors may be null: coordinates are then zero and colours the
// default Color. Indices count from positions[0]. One point nearer than the near clip drops the
// whole list.
void DrawListBuilder::triangles(const DrawParams& params, const Vec3* positions, const Vec2* uvs, const Color* colors,
                                int vertex_count, const int* indices, int index_count) {
  if (params.blend_texture && params.blend > 0.0f) {
    float t = std::min(params.blend, 1.0f);
    DrawParams a = params, b = params;
    a.blend_texture.reset();
    b.blend_texture.reset();
    b.texture = params.blend_texture;
    a.tint.a *= 1.0f - t;
    b.tint.a *= t;
    if (t < 1.0f) triangles(a, positions, uvs, colors, vertex_count, indices, index_count);
    triangles(b, positions, uvs, colors, vertex_count, indices, index_count);
    return;
  }
  Color tint = params.tint;
  tint.a *= alpha_;
  scratch_vertices_.clear();
  for (int i = 0; i < vertex_count; ++i) {
    Vec2 w;
    float d;
    if (!project(positions[i], w, d)) return;
    Vec2 uv = uvs ? clamp_uv({uvs[i].x * params.uv_scale.x + params.uv_offset.x,
                              uvs[i].y * params.uv_scale.y + params.uv_offset.y})
                  : Vec2{};
    Color c = colors ? colors[i] : Color{};
    scratch_vertices_.push_back({w, to_rgba8(mul(c, tint)), uv});
  }
  emit_triangles(params.texture, params.blend_mode, scratch_vertices_.data(), vertex_count, indices, index_count);
}

// Takes window pixels directly, bypassing the matrix, the camera and alpha_. The current clip
// still applies, so the fill cannot reach the letterbox bars.
void DrawListBuilder::fill_window_rect(const ClipRect& r, Color color) {
  Rgba8 c = to_rgba8(color);
  float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  float x1 = x0 + static_cast<float>(r.width), y1 = y0 + static_cast<float>(r.height);
  const Vertex v[4] = {{{x0, y1}, c, {}}, {{x0, y0}, c, {}}, {{x1, y0}, c, {}}, {{x1, y1}, c, {}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  emit_triangles(nullptr, BlendMode::alpha, v, 4, idx, 6);
}

// ----- the frame's draw list -----

namespace {

struct WorldItem {
  Renderer* renderer;
  Mat4 matrix;
  // Only the low five bits of the layer count, so layer 35 shares a bit with layer 3.
  uint32_t layer_bit;
  // Measured afresh for each camera that draws the item, just before sorting.
  float depth = 0.0f;
  // Position in the walk, which settles ties between items that are otherwise equal.
  size_t sequence = 0;
};

struct CanvasItem {
  Canvas* canvas;
  Mat4 matrix;
  size_t sequence;
};

struct Collector {
  std::vector<WorldItem> world;
  std::vector<CanvasItem> canvases;

  void clear() {
    world.clear();
    canvases.clear();
  }

  // Goes depth first, parents before children, handing the accumulated world matrix down. An
  // inactive object ends its branch. Components are scanned for a canvas first, so renderers on
  // the canvas's own object are also left to the canvas pass; a disabled canvas does not stop the
  // walk, and its subtree is collected as world items.
  void visit(Object& o, const Mat4& parent) {
    if (!o.active_in_hierarchy()) return;
    // Runs before local_matrix() is read on the next line, so the matrix reflects the synced
    // rectangle.
    if (RectTransform* r = o.transform().rect_transform()) r->sync();
    Mat4 m = Mat4::mul_affine(parent, o.transform().local_matrix());
    for (const auto& c : o.components()) {
      if (component_kind(c.get()) & kKindCanvas) {
        auto* canvas = static_cast<Canvas*>(c.get());
        if (canvas->enabled()) {
          canvases.push_back({canvas, m, canvases.size()});
          return;  // its subtree is drawn by the canvas pass
        }
      }
    }
    for (const auto& c : o.components()) {
      if (!(component_kind(c.get()) & kKindRenderer)) continue;
      auto* r = static_cast<Renderer*>(c.get());
      if (r->enabled()) world.push_back({r, m, 1u << (o.layer & 31), 0.0f, world.size()});
    }
    for (Object* child : o.children()) visit(*child, m);
  }
};

// Draws an object, then its children over it, in hierarchy order. Groups and masks are gathered in
// a first loop over the components, so they affect the object's own drawables wherever they stand
// in the component list. alpha is passed by value, so a group's change does not reach siblings.
void draw_canvas_subtree(DrawListBuilder& b, Object& o, const Mat4& parent, float alpha, bool is_root) {
  if (!o.active_in_hierarchy()) return;
  if (RectTransform* r = o.transform().rect_transform()) r->sync();
  // The root's parent argument already includes the root's own local matrix; multiplying again
  // would apply it twice.
  Mat4 m = is_root ? parent : Mat4::mul_affine(parent, o.transform().local_matrix());
  bool clipped = false;
  uint8_t kinds = 0;
  for (const auto& c : o.components()) {
    const uint8_t k = component_kind(c.get());
    kinds |= k;
    if (k & kKindCanvasGroup) {
      auto* g = static_cast<CanvasGroup*>(c.get());
      // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A group that ignores its parents
      // starts from 1 instead, giving 0.5.
      alpha = (g->ignore_parent_groups ? 1.0f : alpha) * g->alpha;
    } else if (k & kKindRectMask) {
      b.push_clip(static_cast<RectMask*>(c.get())->window_rect(b.view(), b.screen()));
      clipped = true;
    }
  }
  if (alpha > 0.0f) {
    if (kinds & kKindDrawable) {
      for (const auto& c : o.components()) {
        if (!(component_kind(c.get()) & kKindDrawable)) continue;
        auto* d = static_cast<Drawable*>(c.get());
        if (!d->enabled()) continue;
        b.begin_item(&o, m, alpha);
        d->emit(b);
        b.end_item();
      }
    }
    for (Object* child : o.children()) draw_canvas_subtree(b, *child, m, alpha, false);
  }
  if (clipped) b.pop_clip();
}

void draw_canvas(DrawListBuilder& b, const CanvasItem& item, const CameraView& view) {
  item.canvas->apply_layout();
  b.begin_pass(view, true);
  Object& root = item.canvas->object();
  // The canvas's own matrix, recomputed after its layout was pinned.
  Mat4 parent = root.parent() ? root.parent()->transform().local_to_world() : Mat4::identity();
  draw_canvas_subtree(b, root, parent * root.transform().local_matrix(), 1.0f, true);
}

// What the draw step keeps between frames, so a steady frame allocates nothing.
struct DrawScratch {
  // Something for the builder's constructor to bind to before the first frame. Both must be
  // declared ahead of builder, since members are constructed in that order; reset() points the
  // builder at the real list and screen.
  DrawList unused;
  ScreenInfo unused_screen;
  DrawListBuilder builder{unused, unused_screen};
  Collector col;
  std::vector<Camera*> cameras;
  std::vector<char> canvas_done;
  std::vector<WorldItem*> visible;
  std::vector<const CanvasItem*> mine;
  std::vector<const CanvasItem*> rest;
  // seen carries over to the next frame, where it is compared with the new set. Refs are used
  // because a renderer may be destroyed in between.
  std::vector<Ref<Renderer>> seen, now;
  std::vector<Ref<Renderer>> changed;
};

}  // namespace

void build_draw_list(Engine& engine, const ScreenInfo& screen, DrawList& out) {
  out.clear();
  out.width = screen.window_width;
  out.height = screen.window_height;
  out.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
  auto& scratch = engine.type_state<DrawScratch>(typeid(DrawScratch));
  DrawListBuilder& b = scratch.builder;
  b.reset(out, screen);
  const ClipRect viewport{screen.viewport_x, screen.viewport_y, screen.viewport_width, screen.viewport_height};
  // A fill that covers the whole window is the window's clear colour, which
  // costs the renderer no blended pass.
  const bool full_window = screen.viewport_x == 0 && screen.viewport_y == 0 &&
                           screen.viewport_width == screen.window_width &&
                           screen.viewport_height == screen.window_height;
  // The clear colour can stand in for a fill only while nothing has been drawn, as it lies beneath
  // all commands. So a first camera clearing the full window simply replaces the default
  // background set before it. With letterbox bars the fill becomes a quad and the clear colour
  // stays black for the bars.
  auto clear_rect = [&](const ClipRect& r, Color c) {
    if (out.commands.empty() && full_window && r == viewport) {
      out.clear_color = c;
    } else {
      b.fill_window_rect(r, c);
    }
  };
  clear_rect(viewport, kDefaultBackground);

  Collector& col = scratch.col;
  col.clear();
  for (const auto& scene : engine.scenes())
    for (Object* root : scene->roots()) col.visit(*root, Mat4::identity());

  std::vector<Camera*>& cameras = scratch.cameras;
  Camera::all(engine, cameras);
  std::vector<char>& canvas_done = scratch.canvas_done;
  canvas_done.assign(col.canvases.size(), 0);
  auto canvas_order = [](const CanvasItem* a, const CanvasItem* b2) {
    if (a->canvas->sorting_order != b2->canvas->sorting_order) return a->canvas->sorting_order < b2->canvas->sorting_order;
    return a->sequence < b2->sequence;
  };

  std::vector<WorldItem*>& visible = scratch.visible;
  for (Camera* cam : cameras) {
    CameraView view = cam->view_for(screen);
    b.begin_pass(view, false);
    if (cam->clear_flags == ClearFlags::solid_color) {
      const Rect& pr = view.pixel_rect;
      // The rect's top edge, pr.y + pr.height, becomes the window y of the fill. In a viewport at
      // y 0 of height 720, a rect with y 360 and height 360 starts at window y 0.
      ClipRect r{screen.viewport_x + static_cast<int>(std::lrintf(pr.x)),
                 screen.viewport_y + screen.viewport_height - static_cast<int>(std::lrintf(pr.y + pr.height)),
                 static_cast<int>(std::lrintf(pr.width)), static_cast<int>(std::lrintf(pr.height))};
      Color bg = cam->background_color;
      // The fill is drawn blended, so full opacity is needed to hide what earlier cameras drew
      // there.
      bg.a = 1.0f;
      clear_rect(r, bg);
    }
    visible.clear();
    for (WorldItem& w : col.world) {
      if (!(cam->culling_mask & w.layer_bit)) continue;
      w.depth = view.to_view(w.renderer->sort_position()).z;
      visible.push_back(&w);
    }
    // Sequences are unique: a plain sort orders as a stable one would, with no buffer.
    std::sort(visible.begin(), visible.end(), [](const WorldItem* a, const WorldItem* c) {
      // Layer outranks order: layer 0 with order 5 is drawn before, and so beneath, layer 1 with
      // order 0.
      if (a->renderer->sorting_layer != c->renderer->sorting_layer)
        return a->renderer->sorting_layer < c->renderer->sorting_layer;
      if (a->renderer->sorting_order != c->renderer->sorting_order)
        return a->renderer->sorting_order < c->renderer->sorting_order;
      if (a->depth != c->depth) return a->depth > c->depth;  // back to front
      return a->sequence < c->sequence;
    });
    for (WorldItem* w : visible) {
      // Emission only appends, so the vertices from this index on belong to this renderer.
      const size_t first = out.vertices.size();
      b.begin_item(&w->renderer->object(), w->matrix, 1.0f);
      w->renderer->emit(b);
      b.end_item();
      // Seen when some of what it drew lies inside this camera's rectangle.
      const Rect& pr = view.pixel_rect;
      const float x0 = static_cast<float>(screen.viewport_x) + pr.x;
      // The bottom edge is the larger value, as window y grows downwards.
      const float y1 = static_cast<float>(screen.viewport_y + screen.viewport_height) - pr.y;
      const float x1 = x0 + pr.width, y0 = y1 - pr.height;
      for (size_t i = first; i < out.vertices.size(); ++i) {
        const Vec2 p = out.vertices[i].position;
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) {
          // The frame number serves as the mark, so nothing has to be cleared between frames, and
          // being seen by one camera is enough.
          w->renderer->seen_frame_ = engine.time().frame_count;
          break;
        }
      }
    }
    std::vector<const CanvasItem*>& mine = scratch.mine;
    mine.clear();
    for (size_t i = 0; i < col.canvases.size(); ++i) {
      if (col.canvases[i].canvas->camera.get() == cam) {
        mine.push_back(&col.canvases[i]);
        // Canvases left at 0, whether they name no camera or one outside the camera list, are
        // drawn in the last step.
        canvas_done[i] = 1;
      }
    }
    std::sort(mine.begin(), mine.end(), canvas_order);
    for (const CanvasItem* c : mine) draw_canvas(b, *c, view);
  }

  // Visibility changes, told after the cameras have drawn. Renderers that
  // were seen and are now hidden or gone from the walk become invisible too.
  std::vector<Ref<Renderer>>& now = scratch.now;
  std::vector<Ref<Renderer>>& changed = scratch.changed;
  now.clear();
  changed.clear();
  for (WorldItem& w : col.world)
    if (w.renderer->seen_frame_ == engine.time().frame_count) now.emplace_back(w.renderer);
  // Catches renderers the walk no longer reached as well as those now out of view, since neither
  // carries this frame's number. Destroyed ones resolve to null and are dropped without a hook.
  for (auto& ref : scratch.seen) {
    Renderer* r = ref.get();
    if (r && r->visible_ && r->seen_frame_ != engine.time().frame_count) {
      r->visible_ = false;
      changed.emplace_back(r);
    }
  }
  for (auto& ref : now) {
    // Needs no null check: nothing that could destroy a renderer runs between filling this list
    // and reading it.
    Renderer* r = ref.get();
    if (!r->visible_) {
      r->visible_ = true;
      changed.emplace_back(r);
    }
  }
  // This frame's set becomes the one the next frame compares against; the old vector's storage is
  // reused for now.
  scratch.seen.swap(now);
  // The hooks may build or destroy; the list they run from is their own.
  std::vector<Ref<Renderer>> changed_refs;
  // Taking the storage only when something changed means a frame without changes allocates nothing
  // here.
  if (!changed.empty()) changed_refs.swap(changed);
  for (auto& ref : changed_refs) {
    // Resolved right before its hook, because an earlier hook may have destroyed this renderer.
    // visible_ was updated for the whole list beforehand, so is_visible() already gives the new
    // state inside a hook.
    Renderer* r = ref.get();
    if (!r) continue;
    // Caught per renderer, so one failing hook does not keep the rest from being told or the
    // remaining canvases from being drawn.
    try {
      if (r->visible_) {
        r->on_became_visible();
      } else {
        r->on_became_invisible();
      }
    } catch (const std::exception& ex) {
      platform::log_error(std::string("exception in a visibility hook of '") + r->object().name() + "': " + ex.what());
    } catch (...) {
      platform::log_error("unknown exception in a visibility hook of '" + r->object().name() + "'");
    }
  }

  // Canvases without a (drawing) camera come last, through the standard interface view.
  std::vector<const CanvasItem*>& rest = scratch.rest;
  rest.clear();
  for (size_t i = 0; i < col.canvases.size(); ++i)
    if (!canvas_done[i]) rest.push_back(&col.canvases[i]);
  std::sort(rest.begin(), rest.end(), canvas_order);
  for (const CanvasItem* c : rest) draw_canvas(b, *c, c->canvas->view());
}

}  // namespace engine
