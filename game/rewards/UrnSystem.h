// The urns: four slots that hold dropped urns on wall-clock timers, the drop
// roll, the drop dialog's three choices, the contents and the "UrnSystem"
// save section. Urns and slots survive rebirth.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/sprite.h"
#include "game/combat/DropChanceLogic.h"
#include "game/core/SingletonCrossScene.h"

class UIUrnView;

// One slot. Dates are local wall-clock seconds.
class Urn {
 public:
  int32_t id = -1;  // -1 empty, 0 bronze, 1 silver, 2 gold
  double start = 0.0;
  double end = 0.0;
  int32_t skip_cost = 0;

  Urn();
  Urn(int _id, double _start, int _video);
  // A known kind also takes its price and an end of now + its timer.
  void ChangeUrn(int _id, double _start, int _video);

  // The kinds' table; 0 for an unknown kind.
  static int32_t SkipCost(int _id);
  static double TimerSeconds(int _id, int _video);
  static float SecToPrice(int _id);
  static const char* NameKey(int _id);
  static bool IsKind(int _id) { return _id >= 0 && _id <= 2; }
};

class UrnSystem : public SingletonCrossScene<UrnSystem> {
 public:
  static constexpr int kSlots = 4;

  // 0-2 the urn pictures by kind, 3 a locked slot, 4 an empty open slot.
  std::vector<engine::SpritePtr> sprites;
  std::array<Urn, kSlots> urns;
  int32_t cur_urn_count = 0;
  int32_t cur_drop = 0;
  std::vector<engine::Ref<UIUrnView>> urn_views;
  bool notEnoughSlots = false;
  // Urns dropped since the app started; not saved.
  int32_t m_UrnDropped = 0;

  void awake() override;

  bool isDroped();
  void AddUrn(int _id, int _video);
  void RemoveUrn(int _slot_id);
  void OpenUrn(int _slot_id);
  void OpenUrnSlot();
  void GetReward(int _rare);
  // Pays one content of an urn of kind `_rare`.
  void PayContent(DropFromUrn _content, int _rare);
  // The drop dialog's buttons; each acts only while "DropUrnDialog" is on top.
  void OpenNow();
  void AddToWait();
  void SeeVideo();
  void RewardForVideo();
  // Opens a waiting urn for the price its remaining time is worth now.
  void PremiumOpen(int _slot_id);
  int GetDrop() const { return cur_drop; }
  void ChangeCurDrop(int _drop) { cur_drop = _drop; }
  void RegisterUrnView(UIUrnView* _view);
  void UpdateUrnContent();
  void Remove(int /*_id_in_inv*/) {}
  void StartNewGame() {}
  void OpenUrnNow(int /*_slot_id*/) {}

  // Whether a slot is free to store one more urn.
  bool HasFreeSlot() const;
  // The open slots (the player's urn_slots, 2 to 4).
  int OpenSlots() const;
  // An urn's end, never further than its kind's timer from `_now` (a clock
  // set back cannot hold an urn for longer than its timer).
  static double CappedEnd(const Urn& _urn, double _now);
  // The essence an urn waiting in its slot costs at `_now`: its skip_cost
  // prorated by the time left, never above skip_cost, 0 once ready.
  static int PremiumPrice(const Urn& _urn, double _now);
  // "hh:mm:ss" of the time left at `_now` (hours count whole days).
  static std::string TimeLeftText(const Urn& _urn, double _now);

  std::string Save() const;
  void Load(const std::string& _text);
  void ResetToStart();

 private:
  bool DialogOnTop() const;
  void PayDust(float _factor);
};
