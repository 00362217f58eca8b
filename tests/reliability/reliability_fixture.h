// A save over the real section owners, in a temporary data folder, with the
// test cipher settings: what the crash-safety and tampered-save tests share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/character/RPGSignManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/GameManager.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace reliability {

// Test-only cipher settings; the game's own live in assets/settings.xml.
inline constexpr const char* kPassword = "C0FFEE00-1234-4ABC-9DEF-0123456789AB";
inline constexpr const char* kSalt = "TestSalt01";

inline void InstallTestSettings() {
  platform::Settings s;
  s.save_password = kPassword;
  s.save_salt = kSalt;
  platform::Settings::install(s);
}

inline std::string Encrypt(const std::string& plain) {
  return Crypto::RijndaelManagedEncryption::EncryptRijndael(plain, kSalt);
}
inline std::string Decrypt(const std::string& cipher) {
  return Crypto::RijndaelManagedEncryption::DecryptRijndael(cipher, kSalt);
}

// The fixture: one app run after another over the same data folder.
class RealSave : public ::testing::Test {
 protected:
  // On the disk: the kill test needs writes that take real time to land in.
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::TestEngine> t;
  SaveLoadSystem* sls = nullptr;
  // What the player was told, one reason per unreadable save.
  std::vector<std::string> told;

  void SetUp() override {
    InstallTestSettings();
    NewRun();
  }

  // A new start of the app with the real owners at their defaults.
  void NewRun() {
    told.clear();
    t.reset();
    t = std::make_unique<testing_support::TestEngine>();
    ASSERT_NE(GameManager::Instance(), nullptr);
    sls = SaveLoadSystem::Instance();
    sls->on_unreadable = [this](const std::string& reason) { told.push_back(reason); };
  }

  // A new game, then some play: every owner has something of its own to keep.
  void Play() {
    RPGSystem::Instance()->UpdateParamsCache(false);
    RPGSignManager::Instance()->FillCache();
    GameManager& gm = *GameManager::Instance();
    gm.user.cur_test_lvl = 7;
    gm.user.username = "Ash & Ember";
    gm.user.vigor = 12;
    gm.user.spirit_xp = RPG::MegaInt{120, 45, 3};
    gm.user.regen_hp = 0.1f + 0.2f;
    RPGSignManager::Instance()->cur_sign = 2;
  }

  // In the data folder of the moment (a test may install a folder per case).
  std::string SavePath() const { return platform::data_path(SaveLoadSystem::kFileName); }
  std::string FileText(const std::string& path) const { return platform::read_binary_file(path).value_or("<none>"); }
  platform::Preferences& Prefs() { return platform::Preferences::instance(); }

  // A save file as an earlier run left it, with its preferences.
  void WriteSave(const std::string& content) {
    platform::write_file_atomic(SavePath(), content);
    Prefs().set_int("save", 1);
    Prefs().set_int("app_version", 1);
  }

  // The files "sdata.kvd.unreadable-…" in the data folder.
  std::vector<std::string> KeptAside() const {
    std::vector<std::string> kept;
    for (const std::string& name : dir.entries())
      if (name.starts_with(std::string(SaveLoadSystem::kFileName) + ".unreadable-")) kept.push_back(name);
    return kept;
  }
};

}  // namespace reliability
