/*
 * Stores the two ends of a line and draws them as one camera-facing quad. emit brings the points
 * into world space, ribbon widens them into four corners for the current view, and the quad goes
 * out under an identity matrix. Points are checked when set, so the drawing code does not test
 * them for NaN again.
 */
#include "engine/line_renderer.h"

#include <cmath>
#include <string>

#include "platform/log.h"

namespace engine {

void LineRenderer::set_position(int index, Vec3 position) {
  if (index < 0 || index >= kPositionCount) {
    platform::log_error("line '" + name() + "': no point " + std::to_string(index));
    return;
  }
  if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z)) {
    platform::log_error("line '" + name() + "': NaN point refused");
    return;
  }
  // Reached only by a valid index and point; a refused call leaves the old point in place.
  positions_[index] = position;
}

Vec3 LineRenderer::get_position(int index) const {
  return index >= 0 && index < kPositionCount ? positions_[index] : Vec3{};
}

// The index is not checked here; callers pass 0 or 1.
Vec3 LineRenderer::world_point(int index) const {
  return use_world_space ? positions_[index] : transform().transform_point(positions_[index]);
}

// Sorting uses the middle of the line in world space, not the object's own position.
Vec3 LineRenderer::sort_position() const { return (world_point(0) + world_point(1)) * 0.5f; }

bool LineRenderer::ribbon(const CameraView& view, Vec3 start, Vec3 end, float width, Vec3 corners[4]) {
  const Vec3 along = end - start;
  if (along.sqr_length() <= 0.0f) return false;
  // Across the line and across the line of sight, so the ribbon shows its full width.
  const Vec3 sight = view.orthographic ? view.rotation * Vec3::forward() : (start + end) * 0.5f - view.position;
  // The cross product vanishes when the line runs along the sight, which leaves no direction to
  // widen it in.
  Vec3 side = Vec3::cross(along, sight).normalized();
  if (side.sqr_length() <= 0.0f) return false;
  // Half the width goes to each side: a width of 0.1 puts the corners 0.05 from the line.
  side *= width * 0.5f;
  corners[0] = start - side;
  corners[1] = start + side;
  corners[2] = end + side;
  corners[3] = end - side;
  return true;
}

void LineRenderer::emit(DrawListBuilder& out) {
  if (width <= 0.0f) return;
  const Mat4 m = out.matrix();
  Vec3 a = positions_[0], b = positions_[1];
  if (!use_world_space) {
    a = m.transform_point_affine(a);
    b = m.transform_point_affine(b);
  }
  Vec3 corners[4];
  if (!ribbon(out.view(), a, b, width, corners)) return;
  DrawParams params;
  params.texture = texture;
  params.blend_mode = blend_mode;
  // Applied after the line's own texture is set, so a main texture in the material replaces it.
  if (const MaterialPtr& mat = material.shared_material()) mat->apply(params);
  // u runs along the line, v across it.
  static const Vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  const Color colors[4] = {color, color, color, color};
  // The corners are already in world space, and the builder's matrix would transform them a second
  // time. It is restored below for whatever is drawn next.
  out.set_matrix(Mat4::identity());
  out.quad(params, corners, uvs, colors);
  out.set_matrix(m);
}

}  // namespace engine
