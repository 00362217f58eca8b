// The preference file on arbitrary bytes: it reads or is kept aside (once,
// under a name of its own), and a file the store writes always reads back
// with what was set.
#include <filesystem>

#include "platform/files.h"
#include "platform/preferences.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Removes the copies kept beside the file and says how many there were.
int TakeKeptCopies() {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(platform::data_dir(), ec)) {
    if (!e.path().filename().string().starts_with("prefs.xml.unreadable-")) continue;
    std::filesystem::remove(e.path(), ec);
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  static const std::string path = platform::data_path("prefs.xml");
  platform::write_file_atomic(path, std::string(fuzz::Text(data, size)));
  TakeKeptCopies();
  platform::Preferences prefs(path);
  const int kept = TakeKeptCopies();
  if (kept > 1) fuzz::Finding("one damaged file kept twice");
  if ((kept == 1) == platform::file_exists(path)) fuzz::Finding("the file is neither read nor kept aside");
  prefs.set_int("fuzz_probe", 7);
  platform::Preferences again(path);
  if (TakeKeptCopies() != 0) fuzz::Finding("a file the store wrote is unreadable");
  if (again.get_int("fuzz_probe", 0) != 7) fuzz::Finding("a value set does not read back");
  return 0;
}
