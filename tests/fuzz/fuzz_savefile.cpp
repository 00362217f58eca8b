// The whole read of the save file, as the start-up does it, over the real
// section owners: the input is the plain text, encrypted as the game writes
// it, then read from the data folder. Whatever it holds, Load never throws,
// and it ends one of two ways: read (the file left as it was, and what was
// read saves and reads back the same), or unreadable (the file kept aside
// byte for byte and every owner at a new game's defaults).
#include "game/core/RijndaelManagedEncryption.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

// The first line where `got` leaves `want`, for the finding's message.
std::string FirstDifference(const std::string& want, const std::string& got) {
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const size_t line = want.rfind('\n', at) == std::string::npos ? 0 : want.rfind('\n', at) + 1;
  return "want '" + want.substr(line, want.find('\n', at) - line) + "', got '" +
         got.substr(line, got.find('\n', at) - line) + "'";
}

void ExpectNewGame(SaveLoadSystem& sls, const std::string& defaults) {
  const std::string now = sls.BuildContainer();
  if (now != defaults) fuzz::Finding("the owners are not at a new game: " + FirstDifference(defaults, now));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Sections& sections = fuzz::TheSections();
  SaveLoadSystem& sls = sections.sls();
  static const std::string defaults = [&] {
    sections.ResetAll();
    return sls.BuildContainer();
  }();
  const std::string path = platform::data_path(SaveLoadSystem::kFileName);
  // Nothing to encrypt: the empty file DeleteSave leaves, which is no save.
  const std::string file =
      size == 0 ? std::string()
                : Crypto::RijndaelManagedEncryption::EncryptRijndael(std::string(fuzz::Text(data, size)), fuzz::kSalt);
  platform::write_file_atomic(path, file);

  sections.ResetAll();
  sls.loaded = false;
  sls.save_exists = false;
  sls.unreadable_reason.clear();
  sls.unreadable_path.clear();
  sls.save_warning.clear();
  sls.saving_off.clear();
  try {
    sls.Load();
  } catch (const std::exception& e) {
    fuzz::Finding(std::string("Load threw: ") + e.what());
  }
  if (!sls.loaded) fuzz::Finding("Load left the save unloaded");
  if (file.empty()) {
    if (!sls.unreadable_reason.empty() || sls.save_exists) fuzz::Finding("the empty file is taken for a save");
    ExpectNewGame(sls, defaults);
  } else if (sls.unreadable_reason.empty()) {
    if (!sls.save_exists) fuzz::Finding("a save was read but does not exist");
    if (platform::read_binary_file(path) != file) fuzz::Finding("a save that was read was changed on disk");
    sections.CheckSaveReadsBack("a read save");
  } else {
    if (platform::file_exists(path)) fuzz::Finding("an unreadable save stayed where the next save would go");
    if (platform::read_binary_file(sls.unreadable_path) != file) fuzz::Finding("not kept aside byte for byte");
    if (sls.save_warning != "save_unreadable") fuzz::Finding("the player is not told");
    ExpectNewGame(sls, defaults);
    platform::remove_file(sls.unreadable_path);
  }
  return 0;
}
