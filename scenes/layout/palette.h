// The interface's colours (the night-forest palette) and font sizes.
#pragma once

#include "engine/color.h"

namespace layout::palette {

constexpr engine::Color rgb(unsigned v, float a = 1.0f) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>(v & 0xFF) / 255.0f, a};
}

constexpr engine::Color kBackground = rgb(0x0E1420);
constexpr engine::Color kBackgroundTop = rgb(0x1B2638);
constexpr engine::Color kPanel = rgb(0x1F2A3D);
constexpr engine::Color kBorder = rgb(0x3A4A66);
constexpr engine::Color kText = rgb(0xE8EEF7);
constexpr engine::Color kTextSecondary = rgb(0x9FB0C8);
constexpr engine::Color kFire = rgb(0xFF7043);
constexpr engine::Color kIce = rgb(0x4FC3F7);
constexpr engine::Color kPoison = rgb(0x9CCC65);
constexpr engine::Color kShock = rgb(0xFFD54F);
constexpr engine::Color kHp = rgb(0xEF5350);
constexpr engine::Color kStamina = rgb(0x66BB6A);
constexpr engine::Color kExp = rgb(0xAB47BC);
constexpr engine::Color kArmor = rgb(0xB0BEC5);
constexpr engine::Color kDim = rgb(0x0E1420, 0.75f);
// The part of the hit-point bar that the death marks take away.
constexpr engine::Color kHpDisabled = rgb(0x5D6B80, 0.92f);
// The deaths left before the end of the run.
constexpr engine::Color kDeathMarks = rgb(0x8E3B46);

constexpr int kBody = 28;
constexpr int kTitle = 36;
constexpr int kSmall = 22;

}  // namespace layout::palette
