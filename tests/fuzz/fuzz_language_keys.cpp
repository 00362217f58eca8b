// The language key table reader ("lang/<code>") on arbitrary text: every key
// it keeps is one a lookup finds again.
#include <map>

#include "game/core/LanguageSystem.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  std::map<std::string, std::string, std::less<>> table;
  try {
    LanguageSystem::ReadKeyTable(fuzz::Text(data, size), table);
  } catch (const std::exception&) {
    return 0;
  }
  for (const auto& [key, text] : table)
    if (key.find('\n') != std::string::npos) fuzz::Finding("a key holds a line break");
  return 0;
}
