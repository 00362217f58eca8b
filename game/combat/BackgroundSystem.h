// The walk in before the first enemy: two rows of scenery, one at each side
// of the fight, glide outward and toward the viewer while new pictures fade
// in behind them; the last cycle starts the battle. The portal starts it too.
#pragma once

#include <array>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "game/core/SingletonCrossScene.h"

class BackgroundSystem : public SingletonCrossScene<BackgroundSystem> {
 public:
  static constexpr int kSlots = 5;

  engine::Template portal_prefab;
  std::vector<engine::Ref<engine::Object>> anim_objs;
  std::vector<engine::Ref<engine::SpriteRenderer>> anim_materials;
  std::vector<engine::Ref<engine::Object>> anim_objs2;
  std::vector<engine::Ref<engine::SpriteRenderer>> anim_materials2;
  // COUNT_DEPTHS pictures per scenery type, nearest first.
  std::vector<engine::SpritePtr> sprites;
  std::array<engine::Vec3, kSlots> left_pos{};
  std::array<engine::Vec3, kSlots> right_pos{};
  int COUNT_DEPTHS = 3;
  engine::Ref<engine::Object> portal;
  std::vector<int> left_types = std::vector<int>(4, 0);
  std::vector<int> right_types = std::vector<int>(4, 0);

  void start() override;
  void StartMovement(int _cycles);
  engine::Routine Anim(int _count_cycles);
  void OpenPortal();
  engine::Routine ClosePortal();

  // Whether each row passed the start-up check (objects fit the slots).
  bool LeftRowUsable() const { return left_ok_; }
  bool RightRowUsable() const { return right_ok_; }

 private:
  struct Row {
    std::vector<engine::Ref<engine::Object>>& objs;
    std::vector<engine::Ref<engine::SpriteRenderer>>& renderers;
    std::array<engine::Vec3, kSlots>& pos;
    std::vector<int>& types;
  };
  void MakeSlots();
  bool CheckRow(Row row, const char* side);
  void Step(Row row, float phase);
  void Rotate(Row row);
  engine::SpritePtr SpriteAt(int index) const;
  bool slots_made_ = false;
  bool left_ok_ = true;
  bool right_ok_ = true;
};
