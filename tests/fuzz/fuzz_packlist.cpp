// The pack list (bundles_info.xml, or its cached copy) on arbitrary text: the
// names it yields are plain file names whose cache stays in the data folder,
// one version each.
#include <filesystem>

#include "game/core/BundleManager.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  std::vector<std::string> names{"kept"};
  std::vector<int> versions{1};
  try {
    BundleManager::ReadPackList(std::string(fuzz::Text(data, size)), names, versions);
  } catch (const std::exception&) {
    // A list that does not read adds nothing.
    if (names.size() != 1 || versions.size() != 1) fuzz::Finding("a rejected list changed the lists");
    return 0;
  }
  if (names.size() != versions.size()) fuzz::Finding("names and versions differ in number");
  const std::filesystem::path folder = std::filesystem::path(platform::data_path("x")).parent_path();
  for (const std::string& name : names) {
    if (!BundleManager::IsSafePackName(name)) fuzz::Finding("an unsafe pack name was accepted: " + name);
    const std::filesystem::path cache = std::filesystem::path(BundleManager::CachePath(name)).lexically_normal();
    if (cache.parent_path() != folder.lexically_normal()) fuzz::Finding("a pack's cache leaves the data folder: " + name);
  }
  return 0;
}
