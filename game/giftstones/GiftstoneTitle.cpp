/*
 * Builds a stone's title and picks its colour from two tables indexed by rarity; the word order
 * depends on the current language.
 */
#include "game/giftstones/GiftstoneTitle.h"

#include <array>

#include "game/ui/FrameServices.h"

namespace {

// Must stay in the same order as kRarityKeys, since one rarity number indexes both.
constexpr std::array<Rgba8, 6> kRarityColors = {{
    {172, 172, 173, 255},
    {177, 221, 139, 255},
    {179, 225, 246, 255},
    {35, 135, 219, 255},
    {229, 143, 39, 255},
    {175, 43, 231, 255},
}};

constexpr std::array<const char*, 6> kRarityKeys = {"common", "uncommon", "rare", "mystical", "legendary", "epic"};

}  // namespace

Rgba8 RarityColor(int _rare) {
  return kRarityColors[_rare >= 0 && _rare < 6 ? static_cast<size_t>(_rare) : 0];
}

const char* RarityKey(int _rare) { return _rare >= 0 && _rare < 6 ? kRarityKeys[static_cast<size_t>(_rare)] : ""; }

GiftstoneTitleText GiftstoneTitle(int _rare, int _kind) {
  FrameServices& frame = FrameServices::Current();
  GiftstoneTitleText title;
  title.color = RarityColor(_rare);
  if (_rare >= 0 && _rare < 6) title.text = frame.GetLocalText(RarityKey(_rare)) + " ";
  const bool first_language = frame.CurLang() == 0;
  if (first_language) title.text += frame.GetLocalText("giftstone") + " ";
  // The text keys count from 1: kind 0 reads "gift_01" and kind 7 reads "gift_08". The single zero
  // in the prefix fits because the number stays below 10.
  if (_kind >= 0 && _kind <= 7) title.text += frame.GetLocalText("gift_0" + std::to_string(_kind + 1));
  if (!first_language) title.text += " " + frame.GetLocalText("giftstone");
  return title;
}
