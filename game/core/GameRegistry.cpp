/*
 * Collects the callbacks that the subsystems hand over and runs them for the save container and
 * the database reader. All registration happens inside the first Get; later callers hold a const
 * registry, so they can read the sections and run the callbacks but not add any.
 */
#include "game/core/GameRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "game/core/SaveLoadSystem.h"

void GameRegistry::AddSection(std::string_view tag, SectionOwner owner) {
  // An empty tag is refused even if some row of the table has an empty one.
  const bool known = std::any_of(SaveLoadSystem::kSections.begin(), SaveLoadSystem::kSections.end(),
                                 [&](const SaveLoadSystem::SectionRow& row) { return !tag.empty() && row.tag == tag; });
  if (!known) throw std::logic_error("save section \"" + std::string(tag) + "\" is not a row of the container");
  if (!sections_.emplace(std::string(tag), std::move(owner)).second)
    throw std::logic_error("save section \"" + std::string(tag) + "\" has two owners");
}

void GameRegistry::AddDatabaseReader(int order, DatabaseReader reader) {
  // upper_bound lands past equal orders: adding 5 to 1, 5, 9 inserts before the 9.
  auto at = std::upper_bound(readers_.begin(), readers_.end(), order,
                             [](int o, const std::pair<int, DatabaseReader>& r) { return o < r.first; });
  readers_.insert(at, {order, std::move(reader)});
}

void GameRegistry::AddBeforeSave(std::function<void()> fn) { before_save_.push_back(std::move(fn)); }

void GameRegistry::AddSaveBlocker(std::function<bool()> fn) { blockers_.push_back(std::move(fn)); }

void GameRegistry::ReadDatabase(const pugi::xml_document& doc) const {
  for (const auto& [order, reader] : readers_) reader(doc);
}

void GameRegistry::BeforeSave() const {
  for (const auto& fn : before_save_) fn();
}

bool GameRegistry::SaveBlocked() const {
  // Stops at the first true, so later blockers may not be asked.
  return std::any_of(blockers_.begin(), blockers_.end(), [](const auto& fn) { return fn(); });
}

const GameRegistry& GameRegistry::Get() {
  // PlugSubsystems must work on the reference it is given: calling Get from inside it would
  // re-enter this initialisation.
  static const GameRegistry registry = [] {
    GameRegistry r;
    PlugSubsystems(r);
    return r;
  }();
  return registry;
}
