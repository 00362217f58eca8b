// The save container's line reader with the real section owners behind it, on
// arbitrary plain text. (Whether what an owner reads saves and reads back the
// same is the owner targets' check: building the whole container for every
// input would cost a hundred times the read.)
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Sections sections;
  sections.ResetAll();
  try {
    sections.sls().LoadV0(std::string(fuzz::Text(data, size)));
  } catch (const std::exception&) {
  }
  return 0;
}
