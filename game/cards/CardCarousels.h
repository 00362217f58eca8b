// The three card carousels (the deck and the bestiary on the Cards panel, the
// booster's cards in its presentation) and the booster opening.
//
// Five views serve a list of any length: slot 0 is the hidden reserve at the
// far left, 1 the left neighbour, 2 the centre, 3 the right neighbour, 4 the
// hidden reserve at the far right. A step rotates the views one place and
// loads the view carried to the other end with the entry coming into reach.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "game/cards/CardTypes.h"
#include "game/cards/CardViews.h"

class CardCarousel : public engine::Behaviour {
 public:
  enum class Kind { deck, bestiary, booster };

  std::vector<engine::Ref<UICardView>> slots;
  int32_t slots_count = 5;
  std::vector<engine::Ref<engine::RectTransform>> slots_pos;
  std::vector<engine::Vec3> slots_positions;
  float multiple = 0.0f;
  engine::Vec2 start_mouse_pos;
  float fix_for_mouse = 0.0f;
  bool now_sliding = false;
  bool mouse_over = false;
  int32_t curent_value = 0;
  int32_t cards_count = 0;
  int32_t first_touch = -1;
  int32_t notEnded = 0;
  int32_t inv_id = -1;
  // The carousel's own strip of the screen: a touch is followed only when it
  // begins inside it, and leaving it ends a drag (unset: the horizontal band alone).
  engine::Ref<engine::RectTransform> touch_area;
  // Shown while the list is empty.
  engine::Ref<engine::Text> empty_text;

  static constexpr float kThreshold = 30.0f;
  static constexpr int kSlots = 5;

  explicit CardCarousel(Kind _kind) : kind_(_kind) {}
  Kind kind() const { return kind_; }
  bool IsSetUp() const { return set_up_; }

  // The set-up without the gate, after the list has changed: starts again
  // from the first entry.
  void UpdateCoverFlow();
  // Takes the list's length again (clamping the centre into it).
  void UpdateCoverflowCards();
  // Loads the shown entries again (the language changed).
  void Retext();
  void Next();
  void Preview();
  void OnMouseOut();
  // The list's length and the list entry at `index` (false outside).
  virtual int ListCount() const = 0;

  void update() override;
  void on_disable() override;

  // The steps, as a drag or an animation completes them.
  void StepBackward();
  void StepForward();
  // Ends a drag or an animation at once (leaving the panel).
  void Settle();
  // The rest positions and drawing base of this kind.
  std::array<engine::Vec3, kSlots> RestPositions() const;
  int DrawingBase() const { return kind_ == Kind::booster ? 10 : 3; }

 protected:
  // Loads list entry `index` into slot `slot`; nothing outside the list.
  virtual void LoadEntry(int _index, int _slot) = 0;
  // Whether its screen is shown (leaving it settles the carousel), and
  // whether it takes touches this frame.
  virtual bool OnScreen() const;
  virtual bool Acts() const { return true; }
  // The set-up's shared steps; `fill` loads entries 0..2 into slots 2..4.
  void SetUpSlots(bool _fill);
  void ApplyRestPositions(int _last_slot);
  void SetSlotAlpha(int _slot, float _alpha);
  void SetSlotOrder(int _slot, int _order);
  void Drag(engine::Vec2 _pos);
  void Release(int _finger);
  void ShowCentreCount();
  engine::Routine NextAnim();
  engine::Routine PreviewAnim();
  bool InBand(engine::Vec2 _pos) const;
  bool InArea(engine::Vec2 _pos) const;

  bool set_up_ = false;
  // The sibling index of the first card at the set-up.
  int first_index_ = 0;

 private:
  Kind kind_;
  // The direction of the running animated step (0 none, 1 back, 2 forward).
  int anim_dir_ = 0;
};

// The deck: the inventory entries that hold cards, with the centre's count.
class CardCoverFlow : public CardCarousel {
 public:
  CardCoverFlow() : CardCarousel(Kind::deck) {}
  // The set-up at game start, behind the onboarding gate.
  void Init();
  int ListCount() const override;

 protected:
  void LoadEntry(int _index, int _slot) override;
};

// The bestiary: every enemy kind met, its picture, name and back side.
class MonsterCardCoverFlow : public CardCarousel {
 public:
  MonsterCardCoverFlow() : CardCarousel(Kind::bestiary) {}
  void Init();
  int ListCount() const override;
  bool IsCardOpendToDetailed() const;

 protected:
  void LoadEntry(int _index, int _slot) override;
  bool Acts() const override;
};

// The cards a booster has just granted.
class BoosterCardCoverFlow : public CardCarousel {
 public:
  std::vector<SkillInv> cards;

  BoosterCardCoverFlow() : CardCarousel(Kind::booster) {}
  void awake() override;
  // Grants the cards and shows them from the first.
  void Init(const std::vector<SkillInv>& _cards);
  int ListCount() const override;

 protected:
  void LoadEntry(int _index, int _slot) override;
  bool OnScreen() const override { return true; }
};

// The booster opening; its animation starts each time its object is shown.
class BoosterEffect : public engine::Behaviour {
 public:
  std::array<engine::Ref<engine::Object>, 8> chains;
  // 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  std::array<engine::Ref<engine::Object>, 4> angles;
  std::vector<engine::Ref<engine::Object>> middle_objs;
  engine::Ref<engine::ParticleSystem> boom_effect;
  engine::Ref<engine::Object> booster_conteiner;
  engine::Ref<engine::ParticleSystem> booster_last_effect;

  static const std::array<engine::Vec3, 8> kChainStart;
  static const std::array<engine::Vec3, 8> kChainEnd;
  static const std::array<engine::Vec3, 4> kAngleStart;
  static const std::array<engine::Vec3, 4> kAngleEnd;
  static constexpr engine::Vec3 kMiddleEnd{0.0f, 0.0f, 7000.0f};

  // This opening's cards are in the inventory.
  bool Granted() const { return granted_; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void StartEffect();
  void ResetChains();
  void ResetAngles();
  void ResetMiddleObjs();
  void MoveChains();
  void MoveAngles();
  void MoveMiddleObjs();
  void HideChains();
  void HideMiddleObjs();
  // The grant and the carousel (once per opening).
  void ShowCards();

 private:
  engine::Routine DelayChains();
  engine::Routine ActivateBoosters();
  std::vector<engine::Vec3> middle_start_;
  bool burst_ = false;
  bool granted_ = false;
  bool opening_ = false;
};
