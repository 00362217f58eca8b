// A straight line between two points, drawn as a ribbon that faces the camera.
#pragma once

#include <memory>

#include "engine/color.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  static constexpr int kPositionCount = 2;

  // World points, or points of the object's space when use_world_space is off.
  bool use_world_space = true;
  float width = 0.1f;  // world units
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<Texture> texture;  // none draws the colour alone
  BlendMode blend_mode = BlendMode::alpha;
  MaterialSlot material;

  int position_count() const { return kPositionCount; }
  // An index other than 0 or 1, or a NaN, is refused with a log line.
  void set_position(int index, Vec3 position);
  Vec3 get_position(int index) const;
  void set_positions(Vec3 start, Vec3 end) {
    set_position(0, start);
    set_position(1, end);
  }

  Vec3 sort_position() const override;
  void emit(DrawListBuilder& out) override;

  // The ribbon's corners (bottom-left, top-left, top-right, bottom-right:
  // start side first) for world points seen from `view`; false when the line
  // has no length on screen (zero length, or pointing at the camera).
  static bool ribbon(const CameraView& view, Vec3 start, Vec3 end, float width, Vec3 corners[4]);

 private:
  Vec3 world_point(int index) const;
  Vec3 positions_[kPositionCount];
};

}  // namespace engine
