// The spell cards: the 25 kinds, the inventory, the deck with its lock after
// every draw, the hand, the effects of a played card and the section
// "CardManager". Also the hand's busy flags, the library carousel, the card
// view of the death-mark presentation and the booster opening.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

class UserInfo;

// One card kind; a kind is identified by its position in the kinds table.
struct SkillInfo {
  int32_t id = 0;
  std::string name;
  std::string description;
  std::string effect;
  float duration = 0.0f;

  SkillInfo(std::string _effect, std::string _name, std::string _descr, float _duration)
      : name(std::move(_name)), description(std::move(_descr)), effect(std::move(_effect)), duration(_duration) {}
};

// One inventory entry: a kind, its rarity and the cards of it left.
struct SkillInv {
  int32_t id = 0;
  int32_t rare = 0;
  int32_t count = 1;

  SkillInv() = default;
  SkillInv(int32_t _id, int32_t _rare, int32_t _count) : id(_id), rare(_rare), count(_count) {}
  bool operator==(const SkillInv&) const = default;
};

enum class DeckStatus : int { Enable = 0, NotEnoughCards = 1, Disable = 2 };

class CardManager : public SingletonCrossScene<CardManager> {
 public:
  static constexpr int kKinds = 25;
  static constexpr int kHandCap = 5;
  static constexpr int kMinDeckToDraw = 10;
  static constexpr double kLockSeconds = 15.0;
  // The limits a first start gives, added to what the shop already gave.
  static constexpr int kStartHand = 3;
  static constexpr int kStartDeck = 30;
  // The gate's onboarding state.
  static constexpr int kGateState = 100;

  // Scene references.
  engine::Ref<engine::Image> deck_img;
  engine::Ref<engine::Text> deck_text;
  engine::Ref<engine::Text> death_mark_count;
  std::vector<engine::SpritePtr> deck_state_sprites;

  int32_t max_cards_in_arm = 0;
  int32_t max_card_in_deck = 0;
  int32_t death_mark_in_deck = 0;
  int32_t all_cards = 0;
  // The hand, in slot order: inventory indices.
  std::vector<int32_t> card_in_arm_ids;
  std::vector<SkillInfo> skills;
  std::vector<SkillInv> inventory;
  // The deck: inventory indices whose entries hold cards.
  std::vector<int32_t> free_card_ids;
  DeckStatus deck_status = DeckStatus::Enable;
  // The current draw lock on the monotonic clock (seconds): a clock set back
  // or a change of summer time never stretches it. Not saved.
  double start = 0.0;
  double end = 0.0;
  // The game panel is down: the hand's cards take touches.
  bool now_menu_down = true;
  // The developer entry's override of the onboarding gate; never saved.
  bool gate_override = false;

  // ----- model and deck -----
  void Init();
  bool GateOpen() const;
  bool Initialized() const { return !skills.empty(); }
  void GenerateSkills();
  void AddCard(SkillInv _card);
  void AddCard(int _id, int _rare, int _count) { AddCard(SkillInv(_id, _rare, _count)); }
  void UpdateCardStatus();
  void SwitchDeckStatus(DeckStatus _status);
  void UpMaxInCard();
  // The draw; false when refused (nothing changes then).
  bool AddCardInArm();
  // Seconds left of the draw lock (0 when none).
  double LockLeft() const;
  // The lock's caption: "MM:SS" of `seconds` and the minutes suffix.
  static std::string LockCaption(double seconds);
  // The shop's purchases: one more hand slot (false, changing nothing, at
  // the cap, so the purchase can be refused) and one more deck place.
  bool AddShopHandSlot();
  void AddShopDeckSlot() { ++max_card_in_deck; }

  // The booster's fifteen cards, in opening order.
  static const std::vector<SkillInv>& BoosterCards();
  // Puts a booster's cards into the inventory and updates the deck.
  void GrantBooster();
  // The developer entry: opens the gate (unsaved) and runs the start-up.
  void OpenGateForDeveloper();

  // ----- lookups (bounds-checked; nothing or the empty text outside) -----
  const SkillInv* Entry(int _inv) const;
  const SkillInfo* Kind(int _kind) const;
  engine::SpritePtr GetCardSprite(int _id);
  std::string GetCardName(int _id) const;
  std::string GetCardDescr(int _id) const;
  engine::SpritePtr GetCardSprite2(int _id);
  std::string GetCardName2(int _id) const;
  std::string GetCardDescr2(int _id) const;
  // "card_skill_001" for kind 0; "skill_icon_008" for kind 7.
  static std::string CardSpriteName(int _kind);
  static std::string CardIconName(int _kind);
  // The small icon of kind `kind` (the status strip shows it while the
  // kind's timed bonus runs).
  engine::SpritePtr GetCardIcon(int kind);

  // ----- effects -----
  // Plays inventory entry `_id`; false when there is no such entry.
  bool UseSkill(int _id);
  // Runs the effect named `_effect` with rarity `_rare`; false for an
  // unknown name.
  bool RunEffect(const std::string& _effect, int _rare);
  static float HealFraction(int _kind, int _rare);
  static float BonusDuration(int _rare);
  static float BonusChance(int _rare);
  static float ExpMultiplier(int _rare);
  static float ArmorMultiplier(int _rare);
  static std::string StatusId(int _kind) { return "c" + std::to_string(_kind); }
  // Timed bonuses still running.
  struct TimedBonus {
    int kind = 0;
    int rare = 0;
    float amount = 0.0f;
    uint64_t serial = 0;
  };
  const std::vector<TimedBonus>& RunningBonuses() const { return bonuses_; }
  // A sign switch copied the sign's values over the player record: put the
  // running bonuses back on, and keep the armour within its new maximum.
  void ReapplyAfterSignChange(UserInfo& _user);
  // Undoes every running bonus now (before a rebirth copies the sets).
  void EndTimedBonuses();

  // ----- section -----
  std::string Save() const;
  // Reads a section whole into copies and keeps it only when every index
  // agrees; throws platform::Error naming the fault, changing nothing.
  void Load(const std::string& _text);
  // Back to the values of a new game.
  void ResetToStart();

  void SetCardColActive(bool active) { now_menu_down = active; }

 private:
  engine::Routine UpdateTime();
  engine::Routine DeSkill(uint64_t _serial, float _duration);
  void EffectHeal(float _fraction);
  void EffectTimedBonus(int _kind, int _rare);
  void UndoBonus(size_t _index);
  static void ApplyBonus(UserInfo& _user, int _kind, float _amount);
  void EffectSaintDust();
  void EffectSoulVessel(int _rare);
  void EffectCorruptionUrn();
  void EffectDarkEye();
  void EffectArmor(int _rare);
  void SetLockLabel(const std::string& _text);
  std::string Text(const std::string& _key, const char* _fallback) const;

  std::vector<TimedBonus> bonuses_;
  uint64_t next_serial_ = 1;
};

// The hand of spell cards; busy while any flag is set or a card is selected.
class CardArmCotroller : public SingletonCrossScene<CardArmCotroller> {
 public:
  bool isAnim = false;
  bool isAnimReverse = false;
  bool nowEnd = false;
  int32_t sel_slot = -1;

  bool Busy() const { return isAnim || isAnimReverse || nowEnd || sel_slot != -1; }
};

// The card library's carousel.
class CardCoverFlow : public engine::Behaviour {
 public:
  void UpdateCoverflowCards() {}
};

// The card widget: picture, name, description and the opacity of the whole
// card, and the moves between places in the hand.
class UICardView : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Image> illustration;
  engine::Ref<engine::CanvasGroup> alpha_control;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> descr;
  // The inventory index ChangeCard last showed (-1: none).
  int32_t id_in_inventory = -1;

  static constexpr float kMoveSeconds = 0.2f;

  void awake() override;
  void SetAlpha(float _alpha);
  void SetIllustrtion(engine::SpritePtr _sprite);
  void SetName(const std::string& _name);
  void SetDescr(const std::string& _descr);
  // Kept for callers that pass a pose; the card stays where it is.
  void SetTransform(engine::Vec3) {}
  void ChangeCard(int _id);
  // From the start pose to the end pose (Euler degrees) in 0.2 s of game time.
  void ChangePosInArm(engine::Vec3 _start_pos, engine::Vec3 _end_pos, engine::Vec3 _start_rot, engine::Vec3 _end_rot);
  void CorrectPosInArm(engine::Vec3 _end_pos, engine::Vec3 _end_rot);
  void RevertPos(engine::Vec3 _start_pos);
};

// The booster opening; its animation starts each time its object is shown.
class BoosterEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> booster_conteiner;
};
