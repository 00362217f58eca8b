// One urn slot of the miracle panel: its face (waiting, ready, empty,
// locked), the urn's picture and name, the time left and the price of
// opening it at once, refreshed every real-time second.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/text.h"
#include "game/rewards/UrnSystem.h"

class UIUrnView : public engine::Behaviour {
 public:
  int32_t id = 0;  // the slot, 0-3
  // 0 waiting, 1 ready, 2 empty, 3 locked.
  std::array<engine::Ref<engine::Object>, 4> states;
  // 0 the buy button (first locked slot), 1 the lock sign (the others).
  std::array<engine::Ref<engine::Object>, 2> btns;
  std::vector<engine::Ref<engine::Text>> name;
  engine::Ref<engine::Text> time_left;
  engine::Ref<engine::Text> cost;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> slot_bg;
  Urn urn;
  int32_t cur_state = 3;
  float sec_to_price = 10800.0f;

  void awake() override;
  void start() override;
  // The engine ends an object's routines when it hides: the refresh starts
  // again each time the slot is shown.
  void on_enable() override;

  void UpdateContent();
  void ChangeState(int _id);
  void PremiumOpen();
  engine::Routine UpdateTime();
  // One tick of the refresh.
  void Tick();

 private:
  bool started_ = false;
};
