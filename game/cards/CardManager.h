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
#include "game/cards/CardCarousels.h"
#include "game/cards/CardTypes.h"
#include "game/cards/CardViews.h"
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
  // The deck's death-mark badge, shown with its count when the deck holds any.
  void ShowDeathMarkCount();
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

  // ----- the hand on the battle screen -----
  // One view and one touch area (an object on the layer "cards" named
  // "<prefix>_<slot>") per hand slot.
  std::vector<engine::Ref<UICardView>> cards_in_arm;
  // The hand with its deck button; shown once the gate is open.
  engine::Ref<engine::Object> hand_root;
  std::vector<engine::Ref<engine::RectTransform>> card_in_arm_cols;
  std::vector<int32_t> sibling_indexes;
  std::array<engine::Vec3, kHandCap> cards_pos{}, cards_rot{}, cards_pos_old{}, cards_rot_old{};
  engine::Vec3 start_pos{280.0f, -200.0f, 360.0f};
  engine::Vec3 start_rot{0.0f, 0.0f, -60.0f};

  struct HandPose {
    engine::Vec3 pos;
    float tilt = 0.0f;
    engine::Vec3 col;
  };
  // The pose of slot `slot` in a hand of `n` (1..5) cards.
  static HandPose LayoutRow(int n, int slot);
  // Writes the poses of a hand of `n` and moves the touch areas; nothing for
  // 0 or more than 5.
  void LayOut(int n);
  // The presentation's set-up and the saved hand shown at the start-up.
  void SetUpHand();
  void ShowSavedHand();
  // A drawn card flies in; the hand re-fans.
  void ShowDrawnCard();
  // Plays the card in hand slot `_id`.
  void UseCard(int _id);
  // The game panel started rising (false) or came down (true).
  void SetCardColActive(bool _active);
  // The deck button: a draw, shown in the hand.
  bool DrawToHand();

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

// The hand's touches: raises the touched card, lets it be pulled out and
// follows the finger, plays it above the play line or lowers it back.
//
// The selection runs once a frame (the engine has no fixed step) and, like a
// fixed step, does nothing while the game is paused or something covers the
// hand (a window, the tutorial, the death lock, a presentation).
//
// Created by the accessor, it lives for the run like the card manager whose
// hand it moves; the hand's scene hands it its canvas at each load.
class CardArmCotroller : public SingletonCrossScene<CardArmCotroller> {
 public:
  engine::Ref<engine::Canvas> raycast_cam;
  bool isAnim = false;
  bool isAnimReverse = false;
  bool nowEnd = false;
  int32_t cur_slot = -1;
  int32_t sel_slot = -1;
  uint32_t card_layer = 0;
  engine::Vec2 start_mouse_pos;
  float mult_height = 0.0f;
  bool isCardSelected = false;
  engine::Vec3 scan_pos, screen_point, cur_screen_point, cur_pos;
  engine::Vec3 buf_start, buf_end, buf_start_rot, buf_end_rot;
  int32_t buf_sibl_index = 0;

  static constexpr float kPullOut = 70.0f;
  static constexpr float kRaisedY = 500.0f;
  static constexpr float kRaisedZ = 80.0f;
  static constexpr const char* kLayer = "cards";

  bool Busy() const { return isAnim || isAnimReverse || nowEnd || sel_slot != -1; }

  void awake() override;
  void update() override;
  void on_disable() override;

  // The raise (false) or the lowering (true) of the selected card.
  engine::Routine SelectCard(bool _reverse);
  engine::Routine EndSelect();
  // Whether the hand takes touches now.
  bool HandFree() const;
  // The slot of the touch area under the pointer, or -1.
  int TouchedSlot(engine::Vec2 _pointer) const;
  // Back to idle at once: every card rests in the hand.
  void Reset();

 private:
  void StartSelect(bool _reverse);
  void StartEndSelect();
  bool end_select_running_ = false;
};
