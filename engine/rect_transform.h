// The layout rectangle of an interface object.
//
// A rect is placed inside its parent's rect by two anchors (normalised points
// of the parent rect: equal anchors pin the rect to one point, different ones
// stretch it with the parent), a pivot (the normalised point of the rect
// itself that sits at the object's position), an anchored position (the
// pivot's offset from the anchor reference point) and a size delta (the size
// beyond the anchor box). The usual relations hold:
//   size          = (anchor_max − anchor_min) × parent size + size_delta
//   local xy      = lerp(anchor box min, anchor box max, pivot) + anchored_position
//   offset_min    = anchored_position − size_delta × pivot
//   offset_max    = anchored_position + size_delta × (1 − pivot)
// The anchored position's z is the transform's local z.
//
// The transform's local_position and the anchored position stay one value:
// writing either is seen through the other. When a parent's size changes,
// children keep their anchored positions (and so move with their anchors).
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RectTransform : public Component {
 public:
  RectTransform() = default;
  ~RectTransform() override;

  Vec2 anchor_min() const { return anchor_min_; }
  Vec2 anchor_max() const { return anchor_max_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 size_delta() const { return size_delta_; }
  void set_anchor_min(Vec2 v);
  void set_anchor_max(Vec2 v);
  void set_anchors(Vec2 min, Vec2 max);
  // Keeps the anchored position: the pivot point stays where it is and the
  // rect moves around it.
  void set_pivot(Vec2 v);
  void set_size_delta(Vec2 v);

  Vec2 anchored_position() const;
  void set_anchored_position(Vec2 v);
  Vec3 anchored_position_3d() const;
  void set_anchored_position_3d(Vec3 v);

  Vec2 offset_min() const;
  Vec2 offset_max() const;
  void set_offset_min(Vec2 v);
  void set_offset_max(Vec2 v);

  // Anchors at the parent's corners, no offsets: the rect fills its parent.
  void stretch_to_parent();
  // Sets the size along one axis (0 x, 1 y) whatever the anchors.
  void set_size_with_current_anchors(int axis, float size);

  // In local space, relative to the pivot.
  Rect rect() const;
  Vec2 size() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void world_corners(Vec3 out[4]) const;

  // The parent's RectTransform, if any.
  RectTransform* parent_rect() const;

  // Brings local_position and the anchored position into agreement with the
  // current parent rect (the parent must be current). Called by the layout
  // walks; code that uses the accessors above never needs it.
  void sync() const;

 private:
  void bind() const;
  Vec2 size_of() const;
  Vec2 anchor_reference() const;
  // Applies a change of this rect's layout to local_position and to every descendant.
  void relayout();

  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_delta_{100.0f, 100.0f};
  mutable Vec2 anchored_;
  mutable Vec2 written_;     // local xy as this rect last wrote or saw it
  mutable Vec2 cached_ref_;  // the anchor reference point that went with it
  mutable bool bound_ = false;
};

// The RectTransform of an object, added when it has none.
RectTransform& rect_of(Object& object);

}  // namespace engine
