// A stone's title and its rarity colour, the one form the drop presentation,
// the list and the detail screen show.
#pragma once

#include <cstdint>
#include <string>

#include "engine/color.h"

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  engine::Color color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// The title colour of rarity `_rare` (common's for any other rarity).
Rgba8 RarityColor(int _rare);

struct GiftstoneTitleText {
  std::string text;
  Rgba8 color;
};

// Language 0 reads rarity, "giftstone", kind; every other language rarity,
// kind, "giftstone". A rarity or kind out of range leaves its word out.
GiftstoneTitleText GiftstoneTitle(int _rare, int _kind);

// The text key of a rarity ("common" … "epic"); empty for another rarity.
const char* RarityKey(int _rare);
