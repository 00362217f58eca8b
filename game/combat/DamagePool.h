// The floating damage texts over the enemy card.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"

class DamagePool : public engine::Behaviour {
 public:
  // 0 physical, 1 critical, 2 miss, 3 fire, 4 ice, 5 poison, 6 shock.
  void AddDamage(const std::string& _dmg, int _type);

  // The texts asked for, newest last, while `record` is set (tests).
  bool record = false;
  std::vector<std::pair<std::string, int>> recorded;
};
