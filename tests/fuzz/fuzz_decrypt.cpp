// Crypto::RijndaelManagedEncryption::DecryptRijndael on arbitrary bytes: it
// returns a text or throws. (Only the decryption: the key derivation costs
// more than the rest, and the round trip is the cipher tests' part.)
#include "game/core/RijndaelManagedEncryption.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  using Crypto::RijndaelManagedEncryption;
  try {
    (void)RijndaelManagedEncryption::DecryptRijndael(fuzz::Text(data, size), fuzz::kSalt);
  } catch (const std::exception&) {
  }
  return 0;
}
