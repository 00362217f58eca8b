// The save file and the game database reader.
//
// The save is one file, "sdata.kvd" in the data folder: Base64 of the AES
// cipher text of a plain container, "<save_data>\n", 24 sections in a fixed
// order, "</save_data>". Each section belongs to one owner, which writes it
// (Save) and reads it back (Load); the container hands every owner its
// section with the line breaks removed. Two integer preferences go with the
// file: "save" (a save exists) and "app_version" (1: the encrypted form).
//
// Whether a save exists is decided by the file alone: present with content
// and read whole. The preference "save" is still kept in step with it for
// what reads it, but a lost or damaged preferences file never costs the save,
// and an empty file (what DeleteSave leaves) is no save.
//
// What keeps a save from being lost:
//  - the file is replaced atomically, and the preferences are written only
//    after the new file is in place;
//  - nothing is written until the save has been loaded in this run, so managers
//    created empty (before the battle scene) never write over a real save;
//  - a file that cannot be read (it does not decrypt, its text is not clean
//    UTF-8 text, it is no whole container, it has no "UserInfo" section, or an
//    owner cannot read its section) is moved aside as
//    "sdata.kvd.unreadable-<yyyyMMdd-HHmmss>", every owner goes back to its
//    defaults, and `on_unreadable` / `unreadable_reason` tell the start-up,
//    which shows the player the alert named by `save_warning`; where it cannot
//    be moved aside, saving stays off for the run and the alert says so;
//  - a value an owner can bound (a negative amount, a non-finite float, an
//    index or a level out of range) is brought back into range with a log
//    line (SaveBounds below) instead of costing the whole save;
//  - a save that cannot be written leaves the old file whole and tells the
//    player once per run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "game/core/GameRegistry.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

class SaveLoadSystem : public SingletonCrossScene<SaveLoadSystem> {
 public:
  // One row of the section table, in file order.
  struct SectionRow {
    std::string_view tag;  // empty: the reserved row, never written or read
    bool blank;            // an empty line follows the section's close tag
    bool legacy;           // present in the plain legacy container
  };
  static constexpr int kSectionCount = 24;
  static const std::array<SectionRow, kSectionCount> kSections;

  // How the container reaches the owner of a section.
  using SectionOwner = ::SectionOwner;

  static constexpr const char* kFileName = "sdata.kvd";

  // Used by the game-database reader.
  pugi::xml_document xml_doc;
  // Set by DeleteSave until the app restarts; Save does nothing meanwhile.
  bool notsave = false;
  // Format of the save file: 1 the encrypted container, 0 the legacy plain
  // one. It is 0 while a legacy file is being read, so that owners can
  // renumber old values (the onboarding state's reader tests it).
  int32_t app_version = 0;

  // The owners by tag: the sections the subsystems registered (GameRegistry)
  // when the manager is created; tests put their own here. A row with no owner
  // is neither written nor read.
  std::map<std::string, SectionOwner, std::less<>> owners;
  // Run before the container is built, and asked whether the game must not
  // write at all: the registry's hooks. Tests may replace them.
  std::function<void()> before_save;
  std::function<bool()> save_blocked;

  // True once Load has run in this run; Save is refused before that.
  bool loaded = false;
  // Whether a save exists: one was read by Load or written by Save in this
  // run, and DeleteSave has not emptied it. See SaveExists().
  bool save_exists = false;
  // Why the save could not be read, and where the file was kept (empty when
  // it was read, or there was none, or it could not be moved aside).
  std::string unreadable_reason;
  std::string unreadable_path;
  // The language key of the alert the start-up shows once the texts are
  // loaded, empty when there is nothing to tell: "save_unreadable" (kept
  // aside, a new game begins) or "save_not_kept" (it could not be moved aside:
  // a new game begins and is not saved).
  std::string save_warning;
  // Why Save writes nothing for the rest of the run (empty: it writes).
  std::string saving_off;
  // Called once when the save could not be read, after every owner has been
  // reset, with the reason.
  std::function<void(const std::string& reason)> on_unreadable;
  // True once the player has been told that a save could not be written:
  // once per run is enough.
  bool told_save_failed = false;

  SaveLoadSystem();

  // Whether a save exists, for every reader that tells a first start from a
  // loaded game: the manager's `save_exists` once Load has run; before that
  // (or without the manager), whether the save file is there with content.
  static bool SaveExists();

  // Writes the file and the preferences. Throws before anything is touched
  // when an owner's section cannot be built or the cipher fails, and when the
  // file cannot be written (the old file and preferences then stay); in
  // every such case the player is told once per run, through an alert while
  // the game runs or, during the quit, after the game has closed.
  void Save();
  // Reads the file, if there is one, and hands the sections to their owners in
  // file order. Never throws for an unreadable file: it is kept aside (above).
  // Throws platform::Error, touching nothing, when the cipher settings are
  // missing (a broken installation: the start-up stops).
  void Load();
  // Leaves the file empty, deletes the preference "save" and turns saving off
  // for the rest of the run. Interrupted between the two, the next start
  // still finds no save: an empty file is none.
  void DeleteSave();

  // The two container readers over the file's text: the encrypted one and the
  // legacy plain one (22 sections). Both throw on anything they cannot read.
  void LoadV1(const std::string& file_text);
  void LoadV0(const std::string& file_text);

  // The plain container as Save writes it (before encryption).
  std::string BuildContainer() const;

  // ----- the game database "db" -----
  // The start-up's read: the resource, through LoadDBText, then the check
  // that it lists levels and enemies at all. A missing resource, malformed
  // XML, a record without its id or one of its elements, a value that does
  // not parse, or an empty level or enemy list throws platform::Error naming
  // the record and the element, after reporting it as the failure that stops
  // the game (platform::report_fatal); the lists read before it have been
  // handed over.
  void LoadDB();
  // The same over a given text (tests, tools).
  void LoadDBText(std::string_view db_text);

 private:
  // Splits a plain container into (tag, section text) in file order.
  static std::vector<std::pair<std::string_view, std::string>> SplitSections(std::string_view plain, bool legacy);
  void Dispatch(const std::vector<std::pair<std::string_view, std::string>>& sections);
  void KeepAside(const std::string& path, const std::string& reason);
  void ResetOwners();
  void TellSaveFailed(const std::string& reason);
};

// Bounds for values read from a save section. A value the game can bound is
// brought back into range with one warning line, "save: clamped <where> …",
// naming the section and the field, so that one bad value never costs the
// whole save. Each returns the value to keep.
namespace SaveBounds {
// A negative amount (a group below 0) becomes `start`.
RPG::MegaInt Amount(const RPG::MegaInt& value, const RPG::MegaInt& start, std::string_view where);
// NaN or an infinity becomes `start`.
float Finite(float value, float start, std::string_view where);
// A NaN or infinity becomes `start`, then a value outside [lo, hi] the nearer bound.
float Within(float value, float lo, float hi, float start, std::string_view where);
// A value outside [lo, hi] becomes the nearer bound.
int32_t Within(int32_t value, int32_t lo, int32_t hi, std::string_view where);
// A value below `lo` becomes `start`.
int32_t AtLeast(int32_t value, int32_t lo, int32_t start, std::string_view where);
// A value outside [lo, hi] becomes `start` (an index into a fixed list).
int32_t InRange(int32_t value, int32_t lo, int32_t hi, int32_t start, std::string_view where);
}  // namespace SaveBounds

// The level records, "gameinfo/levels/level", handed to LevelSystem.
void ReadLevels(const pugi::xml_document& doc);
