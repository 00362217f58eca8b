// Death marks: each death on the location adds one (at most 10) with a lasting
// effect on enemy hit points, the player's hit-point cap or damage; the tenth
// opens the end-of-run choice with the soul shards of the run. Saved as the
// 16th section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

class UICardView;

class DeadController : public SingletonCrossScene<DeadController> {
 public:
  std::vector<engine::SpritePtr> dead_mark_sprites;
  // The card that describes the newest mark.
  engine::Ref<UICardView> card_view;
  engine::Ref<engine::Text> death_count_text;
  engine::Ref<engine::RectTransform> hp_splitter;
  engine::Ref<engine::Image> hp_disable_texture;
  float reduce_mnstr_hp = 1.0f;
  float reduce_user_hp = 1.0f;
  float up_user_dmg = 1.0f;
  int32_t count_death_marks = 0;
  int32_t max_death_marks = 10;
  std::vector<std::string> death_mark_descr;
  int32_t cache_lvl_end = 0;
  bool isChooseStartFromBegining = false;

  // What the newest mark's card shows (also without a card view).
  std::string card_text;
  int card_picture = -1;

  void awake() override { max_death_marks = 10; }

  void Init();
  void AddDeathMark();
  void DestroyDeathMark();
  void AddShardsToNewGame();
  int GetShardsByLevel() const;
  int GetShardsByCharacteristic() const;
  // The rebirth: a new run may make its own end-of-run choice.
  void StartNewGame() { isChooseStartFromBegining = false; }

  std::string Save() const;
  void Load(const std::string& _text);
  void ResetToStart();

  static int ShardsByLevel(int _lvl, int _cache_lvl_end);
  static int ShardsByCharacteristic(int _count);

  // The grey part and the divider of the hit-point bar (tests read them).
  float GreyFill() const;
  float DividerX() const;
  bool DividerShown() const;

 private:
  void SetBar(float _fill, float _divider_x, bool _show_divider);
  void SetCounterText();
  void FillShardLabels();
  void UpdateMarksBar();
  float grey_fill_ = 0.0f;
  float divider_x_ = 340.0f;
  bool divider_shown_ = false;
};
