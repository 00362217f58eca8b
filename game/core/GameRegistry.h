// Where the subsystems plug into the frame. At start-up each subsystem adds
// its save sections (save, load, reset) and its game-database readers here;
// the save container and the database reader use what was added and know no
// subsystem. The list of subsystems is game/Subsystems.cpp.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/error.h"

// How the save container reaches the owner of a section.
struct SectionOwner {
  std::function<std::string()> save;
  std::function<void(const std::string&)> load;
  // Back to the defaults the owner was created with (after a failed load).
  std::function<void()> reset;
};

class GameRegistry {
 public:
  using Owners = std::map<std::string, SectionOwner, std::less<>>;
  // Reads its record list from the parsed database and hands it to its owner;
  // throws platform::Error naming the record and the element.
  using DatabaseReader = std::function<void(const pugi::xml_document&)>;

  // `tag` must be a row of the save's section table; a second owner for one
  // tag is a programming error (both throw std::logic_error).
  void AddSection(std::string_view tag, SectionOwner owner);
  // Readers run in the order of `order` (ties in the order added).
  void AddDatabaseReader(int order, DatabaseReader reader);
  // Run before the container is built, e.g. to copy live values into the
  // records that save them.
  void AddBeforeSave(std::function<void()> fn);
  // Asked before each save: any true refuses the write.
  void AddSaveBlocker(std::function<bool()> fn);

  const Owners& sections() const { return sections_; }
  void ReadDatabase(const pugi::xml_document& doc) const;
  void BeforeSave() const;
  bool SaveBlocked() const;

  // The process's registry, filled by PlugSubsystems on first use.
  static const GameRegistry& Get();

 private:
  Owners sections_;
  std::vector<std::pair<int, DatabaseReader>> readers_;
  std::vector<std::function<void()>> before_save_;
  std::vector<std::function<bool()>> blockers_;
};

// The manager a section or a record list belongs to, reached when the save is
// written or read (never captured at registration): created if needed, as the
// container and the reader bring their owners into being; an error naming
// `what` when the manager base has none.
template <class T>
T& SectionManager(const char* what) {
  T* manager = T::Instance();
  if (!manager) throw platform::Error(std::string("save: the ") + what + " is gone");
  return *manager;
}

// The section of a manager that saves itself (Save, Load, ResetToStart).
template <class T>
SectionOwner ManagerSection(const char* what) {
  return {
      [what] { return SectionManager<T>(what).Save(); },
      [what](const std::string& text) { SectionManager<T>(what).Load(text); },
      [what] { SectionManager<T>(what).ResetToStart(); },
  };
}

// Every subsystem's registration, in game/Subsystems.cpp (outside core).
void PlugSubsystems(GameRegistry& registry);
