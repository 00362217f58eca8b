// The statuses the player's blows put on the enemy in play: their lengths in
// ticks and the growing strength of burn and poison.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

class StatusSystem : public SingletonCrossScene<StatusSystem> {
 public:
  // 0 fire, 1 freeze, 2 poison, 3 shock, 4 stun.
  std::vector<engine::SpritePtr> status_sprites;
  float fire_perc = 0.0f;
  float fire_perc2 = 0.0f;
  float poison_perc = 0.0f;
  float poison_perc2 = 0.0f;

  // Starts or refreshes status `id` (0 burn, 1 freeze, 2 poison, 3 shock,
  // 4 stun) on the enemy card in play; other ids do nothing.
  void EnemyStatus(int id);
  RPG::MegaInt GetFireDmg(bool user);
  RPG::MegaInt GetPoisonDmg(bool user);
  // A burn (0) or poison (2) has ended: its strength starts again at 0.
  void StopEnemyStatus(int id);
  // A new enemy: no burn or poison strength carries over.
  void ResetEnemyStatuses() { fire_perc = poison_perc = 0.0f; }

  engine::SpritePtr Sprite(int id) const;
};

// One icon of the player's status strip.
class StatusView : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> alpha_control;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::RectTransform> rect;

  void awake() override;
  // "c" + a card kind shows that card's icon; "0".."4" the status sprite.
  void SetIcon(const std::string& skill_id);
  void SetPos(float x, float y);
  // Fades in (false) or out (true) on game time; a fade-out of a view already
  // transparent is skipped.
  void SetAlpha(bool reverse);
  engine::Routine AnimAlpha(bool reverse);
  // Jumps to `start` and slides to `end` in 0.2 s, linearly.
  void ChangePos(engine::Vec3 start, engine::Vec3 end);
  void ChangePosFromCurrent(engine::Vec3 end);
};

// The player's status strip: the three newest entries in view, "+N" for the
// rest. Ids "0".."3" are the player's statuses, "c" + a card kind a running
// spell-card effect.
class StatusController : public SingletonCrossScene<StatusController> {
 public:
  // Views 0..2 are the visible places, view 3 the spare; the order changes
  // as entries come and go.
  std::array<engine::Ref<StatusView>, 4> status_objs;
  // "+N": the entries not in view.
  engine::Ref<engine::Text> status_add_counter;
  std::vector<std::string> skill_ids;
  int status_count = 0;

  // False, with no change, when the id is already in the strip.
  bool AddStatus(const std::string& skill_id);
  void RemoveStatus(const std::string& skill_id);
  void RemoveStatusByStatusID(int id);

 private:
  StatusView* View(int i) const;
  // View i slides from where it stands to (x, 0).
  void SlideTo(int i, float x);
  // View i shows `skill_id`, slides from (from_x, 0) to (to_x, 0) and fades in.
  void Enter(int i, const std::string& skill_id, float from_x, float to_x);
  void FadeOut(int i);
  // "+N" for the entries out of view; hidden when there are none.
  void UpdateCounter();
};
