// The InGameNoticeManager section owner's Load on arbitrary section text (see
// fuzz_sections.h): whatever token it reads is written back and read again
// unchanged.
#include "tests/fuzz/fuzz_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("InGameNoticeManager", data, size);
}
