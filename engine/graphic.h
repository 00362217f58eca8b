// Interface graphics: the base of images and texts, drawn by their canvas.
#pragma once

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/rect_transform.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine {

class Graphic : public Drawable, public ColorSource {
 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  // Takes pointers: the event system hit-tests it.
  bool raycast_target = true;

  Color get_color() const override { return color; }
  void set_color(Color c) override { color = c; }

  // The graphic alpha cross-fade: the drawn alpha (a multiplier separate from
  // the colour) goes from its current value to `alpha` over `duration`
  // seconds of real time (ignore_time_scale) or game time. A new fade replaces
  // the running one; a duration of 0 or less sets it at once.
  void cross_fade_alpha(float alpha, float duration, bool ignore_time_scale);
  float drawn_alpha() const { return drawn_alpha_; }
  void set_drawn_alpha(float alpha);
  bool is_fading() const { return fade_active_; }
  // A multiplier a control puts on its graphic for its state (pressed,
  // disabled), kept apart from the colour that tweens and scenes set.
  void set_state_tint(Color tint) { state_tint_ = tint; }
  Color state_tint() const { return state_tint_; }

  RectTransform& rect_transform() const {
    if (RectTransform* r = object().transform().rect_transform()) return *r;
    return rect_of(object());
  }
  // The canvas this graphic draws under, or nullptr.
  Canvas* canvas() const;
  // True when the screen point lies inside the graphic's rect seen through `view`.
  virtual bool hit(Vec2 screen, const CameraView& view) const;

  void update() override;

 protected:
  // The colour to draw with: colour × drawn alpha × the builder's group alpha.
  Color draw_color(const DrawListBuilder& out) const;

 private:
  float drawn_alpha_ = 1.0f;
  Color state_tint_{1.0f, 1.0f, 1.0f, 1.0f};
  bool fade_active_ = false;
  bool fade_real_time_ = false;
  float fade_from_ = 1.0f, fade_to_ = 1.0f, fade_duration_ = 0.0f, fade_elapsed_ = 0.0f;
};

enum class ImageType { simple, sliced, tiled, filled };
enum class FillMethod { horizontal, vertical, radial_90, radial_180, radial_360 };

// Fill origins by method:
//   horizontal: 0 left, 1 right;  vertical: 0 bottom, 1 top;
//   radial_90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns about);
//   radial_180: 0 bottom, 1 left, 2 top, 3 right (the edge whose centre it turns about);
//   radial_360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
// An image draws its sprite (white_sprite() for a flat colour); without one
// it draws nothing but still takes pointers (an invisible blocker).
class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::simple;
  FillMethod fill_method = FillMethod::radial_360;
  int fill_origin = 0;
  bool fill_clockwise = true;
  bool preserve_aspect = false;
  bool fill_center = true;
  std::shared_ptr<MaterialSource> material;

  float fill_amount() const { return fill_amount_; }
  // Clamped to 0..1. Drawn only by filled images.
  void set_fill_amount(float amount);
  // Sizes the rect to the sprite's native size.
  void set_native_size();

  void emit(DrawListBuilder& out) override;

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine
