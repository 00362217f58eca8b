// The settings reader (assets/settings.xml) on arbitrary text.
#include "platform/settings.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input as settings, then reads each balance entry back as a number by name; a
// std::exception from either step merely rejects the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  try {
    platform::Settings s = platform::Settings::parse(fuzz::Text(data, size));
    for (const auto& [name, text] : s.balance) (void)s.balance_number(name);
  } catch (const std::exception&) {
  }
  return 0;
}
