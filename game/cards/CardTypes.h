// The inventory entry, shared by the card manager and the carousels.
#pragma once

#include <cstdint>

// One inventory entry: a kind, its rarity and the cards of it left.
struct SkillInv {
  int32_t id = 0;
  int32_t rare = 0;
  int32_t count = 1;

  SkillInv() = default;
  SkillInv(int32_t _id, int32_t _rare, int32_t _count) : id(_id), rare(_rare), count(_count) {}
  bool operator==(const SkillInv&) const = default;
};
