// The preference file on arbitrary bytes: it reads or is kept aside, and a
// file the store writes always reads back with what was set.
#include "platform/files.h"
#include "platform/preferences.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  static const std::string path = platform::data_path("prefs.xml");
  static const std::string aside = path + ".unreadable";
  platform::write_file_atomic(path, std::string(fuzz::Text(data, size)));
  platform::remove_file(aside);
  platform::Preferences prefs(path);
  const bool kept_aside = platform::file_exists(aside);
  if (kept_aside == platform::file_exists(path)) fuzz::Finding("the file is neither read nor kept aside");
  prefs.set_int("fuzz_probe", 7);
  platform::remove_file(aside);
  platform::Preferences again(path);
  if (platform::file_exists(aside)) fuzz::Finding("a file the store wrote is unreadable");
  if (again.get_int("fuzz_probe", 0) != 7) fuzz::Finding("a value set does not read back");
  return 0;
}
