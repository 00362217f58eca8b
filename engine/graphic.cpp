/*
 * Animates the drawn opacity of interface graphics, tests whether a screen point lies on them, and
 * turns a sprite into textured quads and triangles. Fades write drawn_alpha_, which update() moves
 * along as time passes and draw_color() multiplies into the final colour, so the graphic's own
 * colour is never altered by a fade. Image::emit() takes that colour and picks one of four shapes:
 * a bordered nine-part grid, a plain quad, a cropped quad, or a triangle fan. The fan's outline
 * comes from radial_polygon() in unit coordinates, which emit() then maps to both the rect and the
 * sprite's texture area.
 */
#include "engine/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"

namespace engine {

// ----- Graphic -----

void Graphic::cross_fade_alpha(float alpha, float duration, bool ignore_time_scale) {
  // An instant change also drops a running fade, which would otherwise overwrite the value on the
  // next update. It keeps zero out of fade_duration_, by which update() divides.
  if (duration <= 0.0f) {
    drawn_alpha_ = alpha;
    fade_active_ = false;
    return;
  }
  fade_active_ = true;
  fade_real_time_ = ignore_time_scale;
  // Starts from what is drawn now, so a fade begun halfway through another continues without a
  // jump.
  fade_from_ = drawn_alpha_;
  fade_to_ = alpha;
  fade_duration_ = duration;
  fade_elapsed_ = 0.0f;
}

void Graphic::set_drawn_alpha(float alpha) {
  drawn_alpha_ = alpha;
  fade_active_ = false;
}

void Graphic::update() {
  if (!fade_active_) return;
  const Time& t = engine().time();
  fade_elapsed_ += fade_real_time_ ? t.unscaled_delta_time : t.delta_time;
  // Capping at 1 makes a long frame land on the target instead of past it. Fading 1 to 0 over 0.5
  // s, 0.1 s gives k = 0.2 and alpha 0.8.
  float k = std::min(fade_elapsed_ / fade_duration_, 1.0f);
  drawn_alpha_ = fade_from_ + (fade_to_ - fade_from_) * k;
  if (k >= 1.0f) fade_active_ = false;
}

Canvas* Graphic::canvas() const { return object().get_component_in_parent<Canvas>(); }

// The factors multiply: alpha 0.8 with a tint alpha of 0.5 and a drawn alpha of 0.5 gives 0.2.
Color Graphic::draw_color(const DrawListBuilder&) const {
  Color c{color.r * state_tint_.r, color.g * state_tint_.g, color.b * state_tint_.b, color.a * state_tint_.a};
  c.a *= drawn_alpha_;
  return c;
}

// Tests the whole rectangle as projected by the view, so transparent parts of a picture count as
// hit too.
bool Graphic::hit(Vec2 screen, const CameraView& view) const {
  Vec3 corners[4];
  rect_transform().world_corners(corners);
  Vec2 s[4];
  for (int i = 0; i < 4; ++i) {
    Vec3 p = view.world_to_screen_point(corners[i]);
    // In a perspective view a corner at or behind the camera has no usable projection, so the
    // whole graphic is refused.
    if (!view.orthographic && p.z <= 0.0f) return false;
    s[i] = p.xy();
  }
  // Inside a convex quad: the same side of every edge (either winding).
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = s[i], b = s[(i + 1) % 4];
    // The sign tells the side of edge a-b. For a square from (0,0) to (10,10), the point (5,5)
    // gives +50 on each edge, while (15,5) gives -50 on the right one. A point on an edge gives 0
    // and counts for neither side, so the border belongs to the graphic.
    float cross = (b.x - a.x) * (screen.y - a.y) - (b.y - a.y) * (screen.x - a.x);
    if (cross > 0.0f) ++positive;
    if (cross < 0.0f) ++negative;
  }
  return positive == 0 || negative == 0;
}

// ----- Image -----

void Image::set_fill_amount(float amount) { fill_amount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::set_native_size() {
  if (!sprite) return;
  RectTransform& r = rect_transform();
  Vec2 n = sprite->native_size();
  r.set_size_with_current_anchors(0, n.x);
  r.set_size_with_current_anchors(1, n.y);
}

namespace {

// The part of `r` that keeps the sprite's aspect, centred.
Rect fit_aspect(const Rect& r, const Sprite& s) {
  // Empty sizes would divide by zero below, so the rect is returned unchanged.
  if (s.rect.width <= 0.0f || s.rect.height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
  float sprite_aspect = s.rect.width / s.rect.height;
  float rect_aspect = r.width / r.height;
  if (sprite_aspect > rect_aspect) {
    float h = r.width / sprite_aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
  }
  // A square sprite in a 200 by 100 rect becomes 100 wide, moved right by 50.
  float w = r.height * sprite_aspect;
  return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

struct Fan {
  std::vector<Vec2> unit;  // points in the unit square of the rect (s right, t up)
};

// The region swept from `start` degrees by `sweep` degrees (negative:
// clockwise) around `pivot` (unit-square coordinates), measured in a space
// where unit coordinates are multiplied by `scale` so the swept region is
// square. Returns a polygon whose first point is the pivot.
std::vector<Vec2> radial_polygon(Vec2 pivot, Vec2 scale, float start, float sweep) {
  std::vector<Vec2> pts;
  pts.push_back(pivot);
  if (sweep == 0.0f) return pts;
  // The box in work space, relative to the pivot.
  const float bx0 = -pivot.x * scale.x, bx1 = (1.0f - pivot.x) * scale.x;
  const float by0 = -pivot.y * scale.y, by1 = (1.0f - pivot.y) * scale.y;
  auto boundary = [&](float deg) {
    double a = deg * (3.14159265358979323846 / 180.0);
    double dx = std::cos(a), dy = std::sin(a);
    // Rounding leaves cos(-90°) slightly above zero. With the pivot on the right edge bx1 is 0, so
    // that remnant would make t 0 and collapse the point onto the pivot.
    if (std::fabs(dx) < 1e-9) dx = 0.0;
    if (std::fabs(dy) < 1e-9) dy = 0.0;
    double t = 1e30;
    if (dx > 0.0) t = std::min(t, bx1 / dx);
    if (dx < 0.0) t = std::min(t, bx0 / dx);
    if (dy > 0.0) t = std::min(t, by1 / dy);
    if (dy < 0.0) t = std::min(t, by0 / dy);
    if (t > 1e29) t = 0.0;
    Vec2 w{static_cast<float>(dx * t), static_cast<float>(dy * t)};
    return Vec2{pivot.x + w.x / scale.x, pivot.y + w.y / scale.y};
  };
  // Corner directions, as angles.
  std::vector<float> corners;
  for (Vec2 c : {Vec2{bx0, by0}, Vec2{bx1, by0}, Vec2{bx1, by1}, Vec2{bx0, by1}}) {
    // A corner that is the pivot itself has no direction.
    if (std::fabs(c.x) < 1e-9f && std::fabs(c.y) < 1e-9f) continue;
    corners.push_back(std::atan2(c.y, c.x) * kRad2Deg);
  }
  const float end = start + sweep;
  pts.push_back(boundary(start));
  // Corners strictly inside the sweep, in sweep order.
  std::vector<float> inside;
  for (float c : corners) {
    // Sweeps run outside atan2's -180 to 180 range, for example from -90 down towards -450, so
    // each corner is tried at several whole turns.
    for (int k = -2; k <= 2; ++k) {
      float a = c + 360.0f * static_cast<float>(k);
      // The margin keeps a corner that coincides with the start or end from being added twice.
      bool in = sweep > 0.0f ? (a > start + 1e-4f && a < end - 1e-4f) : (a < start - 1e-4f && a > end + 1e-4f);
      if (in) inside.push_back(a);
    }
  }
  std::sort(inside.begin(), inside.end());
  if (sweep < 0.0f) std::reverse(inside.begin(), inside.end());
  for (float a : inside) pts.push_back(boundary(a));
  pts.push_back(boundary(end));
  return pts;
}

}  // namespace

void Image::emit(DrawListBuilder& out) {
  Rect r = rect_transform().rect();
  if (r.width == 0.0f || r.height == 0.0f) return;
  // No sprite (never set, or a missing one) draws nothing; the rect still takes pointers.
  if (!sprite || !sprite->texture) return;
  DrawParams p;
  p.texture = sprite->texture;
  Rect uv = sprite->uv_rect();
  if (material) material->apply(p);
  const Color c = draw_color(out);

  const bool sliced = (type == ImageType::sliced || type == ImageType::tiled) &&
                      (sprite->border.x > 0.0f || sprite->border.y > 0.0f || sprite->border.z > 0.0f ||
                       sprite->border.w > 0.0f);
  if (sliced) {
    // Border insets in rect units; shrunk together when the rect is smaller than both.
    const float k = 100.0f / sprite->pixels_per_unit;
    // Borders are ordered left, bottom, right, top. At 200 pixels per unit k is 0.5, so a 20 pixel
    // border takes 10 rect units.
    float l = sprite->border.x * k, b = sprite->border.y * k, rr = sprite->border.z * k, t = sprite->border.w * k;
    if (l + rr > r.width && l + rr > 0.0f) {
      // Borders of 30 and 10 in a width of 20 become 15 and 5; the middle column is then empty and
      // gets skipped below.
      float f = r.width / (l + rr);
      l *= f;
      rr *= f;
    }
    if (b + t > r.height && b + t > 0.0f) {
      float f = r.height / (b + t);
      b *= f;
      t *= f;
    }
    const float tw = static_cast<float>(sprite->texture ? sprite->texture->width() : 1);
    const float th = static_cast<float>(sprite->texture ? sprite->texture->height() : 1);
    // The corners keep the picture's own scale; the stretched parts need no more pixels.
    const float fx = sprite->border.x + sprite->border.z > 0.0f ? (l + rr) / ((sprite->border.x + sprite->border.z) * k) : 1.0f;
    const float fy = sprite->border.y + sprite->border.w > 0.0f ? (b + t) / ((sprite->border.y + sprite->border.w) * k) : 1.0f;
    out.want_resolution(p.texture, {tw * k * fx, th * k * fy});
    const float xs[4] = {r.x_min(), r.x_min() + l, r.x_max() - rr, r.x_max()};
    const float ys[4] = {r.y_min(), r.y_min() + b, r.y_max() - t, r.y_max()};
    const float us[4] = {uv.x, uv.x + sprite->border.x / tw, uv.x + uv.width - sprite->border.z / tw, uv.x + uv.width};
    // Texture v runs down: the bottom of the rect is the bottom of the sprite rect.
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height - sprite->border.y / th, uv.y + sprite->border.w / th, uv.y};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !fill_center) continue;
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        out.rect(p, Rect::min_max({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                 Rect::min_max({us[i], vs[j + 1]}, {us[i + 1], vs[j]}), c);
      }
    }
    return;
  }

  if (preserve_aspect) r = fit_aspect(r, *sprite);
  // Asks for the size the whole texture would have at this scale: a sprite covering a quarter of
  // its width, drawn 100 wide, asks for 400.
  if (uv.width != 0.0f && uv.height != 0.0f)
    out.want_resolution(p.texture, {r.width / std::fabs(uv.width), r.height / std::fabs(uv.height)});

  if (type != ImageType::filled || fill_amount_ >= 1.0f) {
    out.rect(p, r, uv, c);
    return;
  }
  if (fill_amount_ <= 0.0f) return;

  const float a = fill_amount_;
  auto to_local = [&](Vec2 unit) { return Vec3{r.x + unit.x * r.width, r.y + unit.y * r.height, 0.0f}; };
  auto to_uv = [&](Vec2 unit) { return Vec2{uv.x + unit.x * uv.width, uv.y + (1.0f - unit.y) * uv.height}; };

  if (fill_method == FillMethod::horizontal || fill_method == FillMethod::vertical) {
    Rect part{0.0f, 0.0f, 1.0f, 1.0f};
    if (fill_method == FillMethod::horizontal) {
      part = fill_origin == 1 ? Rect{1.0f - a, 0.0f, a, 1.0f} : Rect{0.0f, 0.0f, a, 1.0f};
    } else {
      part = fill_origin == 1 ? Rect{0.0f, 1.0f - a, 1.0f, a} : Rect{0.0f, 0.0f, 1.0f, a};
    }
    Rect local{r.x + part.x * r.width, r.y + part.y * r.height, part.width * r.width, part.height * r.height};
    // Crops the texture by the same fraction, so the picture is revealed rather than squeezed. The
    // vertical part is flipped because v runs down.
    Rect puv{uv.x + part.x * uv.width, uv.y + (1.0f - part.y - part.height) * uv.height, part.width * uv.width,
             part.height * uv.height};
    out.rect(p, local, puv, c);
    return;
  }

  Vec2 pivot;
  Vec2 scale{1.0f, 1.0f};
  float start = 0.0f, full = 0.0f;
  // Wraps any origin, negative ones included, into 0 to 3 so it can index the pivot tables; -1
  // becomes 3.
  const int o = ((fill_origin % 4) + 4) % 4;
  switch (fill_method) {
    case FillMethod::radial_90: {
      const Vec2 pivots[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
      pivot = pivots[o];
      full = 90.0f;
      start = fill_clockwise ? 90.0f - 90.0f * static_cast<float>(o) : -90.0f * static_cast<float>(o);
      break;
    }
    case FillMethod::radial_180: {
      const Vec2 pivots[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
      pivot = pivots[o];
      // Doubling the side that the pivot halves puts the far corners at 45° from the axes,
      // whatever the rect's proportions.
      scale = (o % 2 == 0) ? Vec2{2.0f, 1.0f} : Vec2{1.0f, 2.0f};
      full = 180.0f;
      start = fill_clockwise ? 180.0f - 90.0f * static_cast<float>(o) : -90.0f * static_cast<float>(o);
      break;
    }
    default: {
      pivot = {0.5f, 0.5f};
      scale = {2.0f, 2.0f};
      full = 360.0f;
      start = -90.0f + 90.0f * static_cast<float>(o);
      break;
    }
  }
  // With radial_90, origin 0, clockwise and a fill of 0.75, the sweep runs from 90° to 22.5° and
  // yields (0,0), (0,1), (1,1) and about (1,0.41).
  std::vector<Vec2> poly = radial_polygon(pivot, scale, start, (fill_clockwise ? -full : full) * a);
  std::vector<Vec3> pos;
  std::vector<Vec2> uvs;
  std::vector<Color> cols(poly.size(), c);
  for (Vec2 u : poly) {
    pos.push_back(to_local(u));
    uvs.push_back(to_uv(u));
  }
  std::vector<int> idx;
  // Every triangle shares the pivot at index 0, which also covers sweeps over 180°, where the
  // outline is not convex. Four points give triangles 0-1-2 and 0-2-3.
  for (size_t i = 1; i + 1 < poly.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
  out.triangles(p, pos.data(), uvs.data(), cols.data(), static_cast<int>(pos.size()), idx.data(),
                static_cast<int>(idx.size()));
}

}  // namespace engine
