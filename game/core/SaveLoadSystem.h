// The save file and the game database reader.
//
// The save is one file, "sdata.kvd" in the data folder: Base64 of the AES
// cipher text of a plain container, "<save_data>\n", 24 sections in a fixed
// order, "</save_data>". Each section belongs to one owner, which writes it
// (Save) and reads it back (Load); the container hands every owner its
// section with the line breaks removed. Two integer preferences go with the
// file: "save" (a save exists) and "app_version" (1: the encrypted form).
//
// What keeps a save from being lost:
//  - the file is replaced atomically, and the preferences are written only
//    after the new file is in place;
//  - nothing is written until the save has been loaded in this run, so managers
//    created empty (before the battle scene) never write over a real save;
//  - a file that cannot be read is moved aside as
//    "sdata.kvd.unreadable-<yyyyMMdd-HHmmss>", every owner goes back to its
//    defaults, and `on_unreadable` / `unreadable_reason` tell the start-up,
//    which shows the player the alert "save_unreadable".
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
  // Why the save could not be read, and where the file was kept (empty when
  // it was read, or there was none).
  std::string unreadable_reason;
  std::string unreadable_path;
  // Called once when the save could not be read, after every owner has been
  // reset, with the reason. The start-up shows the alert "save_unreadable".
  std::function<void(const std::string& reason)> on_unreadable;

  SaveLoadSystem();

  // Writes the file and the preferences. Throws before anything is touched
  // when an owner's section cannot be built or the cipher fails, and when the
  // file cannot be written (the old file and preferences then stay).
  void Save();
  // Reads the file, if there is one, and hands the sections to their owners in
  // file order. Never throws for an unreadable file: it is kept aside (above).
  // Throws platform::Error, touching nothing, when the cipher settings are
  // missing (a broken installation stops the start-up).
  void Load();
  // Leaves the file empty, deletes the preference "save" and turns saving off
  // for the rest of the run.
  void DeleteSave();

  // The two container readers over the file's text: the encrypted one and the
  // legacy plain one (22 sections). Both throw on anything they cannot read.
  void LoadV1(const std::string& file_text);
  void LoadV0(const std::string& file_text);

  // The plain container as Save writes it (before encryption).
  std::string BuildContainer() const;

  // ----- the game database "db" -----
  // Reads the resource and runs the registered readers, each handing its
  // record list to its owner. A missing resource, malformed XML, a record without its id or one of its elements, or a value that
  // does not parse throws platform::Error naming the record and the
  // element; the lists read before it have been handed over.
  void LoadDB();
  // The same over a given text (tests, tools).
  void LoadDBText(std::string_view db_text);

 private:
  // Splits a plain container into (tag, section text) in file order.
  static std::vector<std::pair<std::string_view, std::string>> SplitSections(std::string_view plain, bool legacy);
  void Dispatch(const std::vector<std::pair<std::string_view, std::string>>& sections);
  void KeepAside(const std::string& path, const std::string& reason);
  void ResetOwners();
};

// The level records, "gameinfo/levels/level", handed to LevelSystem.
void ReadLevels(const pugi::xml_document& doc);
