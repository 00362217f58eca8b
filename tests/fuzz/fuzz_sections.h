// The save's real section owners, bound as the container binds them, in one
// world that lives for the whole process.
#pragma once

#include <string>

#include "game/combat/GameManager.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

class Sections {
 public:
  Sections() {
    (void)GameManager::Instance();
    sls_ = SaveLoadSystem::Instance();
    if (!sls_ || sls_->owners.empty()) Finding("no save container");
  }
  SaveLoadSystem& sls() { return *sls_; }
  SaveLoadSystem::SectionOwner& owner(const std::string& tag) {
    auto it = sls_->owners.find(tag);
    if (it == sls_->owners.end()) Finding("no owner for " + tag);
    return it->second;
  }
  // Every owner back to the defaults of a new game, as after an unreadable save.
  void ResetAll() {
    for (auto& [tag, o] : sls_->owners)
      if (o.reset) o.reset();
  }
  // A save built from what was read must read back and build the same text:
  // whatever loads once keeps loading after the next save.
  void CheckSaveReadsBack(const char* what) {
    std::string first;
    try {
      first = sls_->BuildContainer();
    } catch (const std::exception& e) {
      Finding(std::string(what) + ": loaded state does not build a container: " + e.what());
    }
    ResetAll();
    try {
      // As the game reads its saves: the encrypted container, every row
      // (the plain legacy one lacks the last two).
      sls_->LoadV1(Crypto::RijndaelManagedEncryption::EncryptRijndael(first, platform::Settings::get().save_salt));
    } catch (const std::exception& e) {
      Finding(std::string(what) + ": a built container does not read back: " + e.what());
    }
    if (sls_->BuildContainer() != first) Finding(std::string(what) + ": a built container reads back different");
  }

 private:
  World world_;
  SaveLoadSystem* sls_ = nullptr;
};

// The one world of the process.
inline Sections& TheSections() {
  static Sections sections;
  return sections;
}

// Nothing to do around an owner whose state is all in its section.
inline void Nothing() {}

// One owner's Load on arbitrary section text. `fresh` puts what the owner's
// reset leaves alone back as a new game has it (a scene view's routines and
// panel); `use` exercises what a read value drives, once a load succeeds.
template <class Fresh = void (*)(), class Use = void (*)()>
int FuzzOwner(const char* tag, const uint8_t* data, size_t size, Fresh fresh = Nothing, Use use = Nothing) {
  Sections& sections = TheSections();
  SaveLoadSystem::SectionOwner& owner = sections.owner(tag);
  sections.ResetAll();
  fresh();
  try {
    owner.load(std::string(Text(data, size)));
  } catch (const std::exception&) {
    return 0;
  }
  use();
  const std::string saved = owner.save();
  owner.reset();
  try {
    owner.load(OneLine(saved));
  } catch (const std::exception& e) {
    Finding(std::string(tag) + ": its own save does not read back: " + e.what());
  }
  if (owner.save() != saved) Finding(std::string(tag) + ": its own save reads back different");
  sections.CheckSaveReadsBack(tag);
  return 0;
}

}  // namespace fuzz
