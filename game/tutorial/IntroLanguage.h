// The language of the intro scene's texts: the player's saved choice when the
// save holds one, else the device's.
//
// The intro plays before the language manager exists (it comes with "Game"),
// so the choice is read from the save file itself: read only, never written,
// never moved aside; a file it cannot read simply leaves the device language.
#pragma once

#include <string>
#include <string_view>

class IntroLanguage {
 public:
  // The language manager's choice when one runs, else the saved one, else the
  // device's (English when the device's is none of ours). Read once per engine.
  static int Current();
  // The key table's text in that language; empty for a key it lacks.
  static std::string Text(std::string_view key);
  // The font family of that language.
  static std::string Font();

  // The choice in the save file of the data folder, or -1 (no save, no
  // choice made, or a file that cannot be read).
  static int Saved();
  // The choice in a plain save container, or -1.
  static int FromContainer(std::string_view plain);
};
