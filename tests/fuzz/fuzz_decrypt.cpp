// Crypto::RijndaelManagedEncryption::DecryptRijndael on arbitrary bytes: it
// returns a text or throws, and a text it returns encrypts back to a cipher
// text that decrypts to it.
#include "game/core/RijndaelManagedEncryption.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  using Crypto::RijndaelManagedEncryption;
  std::string plain;
  try {
    plain = RijndaelManagedEncryption::DecryptRijndael(fuzz::Text(data, size), fuzz::kSalt);
  } catch (const std::exception&) {
    return 0;
  }
  // A leading byte-order mark is dropped on the way out, so such a text does
  // not come back byte for byte.
  if (plain.empty() || plain.starts_with("\xEF\xBB\xBF")) return 0;
  const std::string cipher = RijndaelManagedEncryption::EncryptRijndael(plain, fuzz::kSalt);
  if (RijndaelManagedEncryption::DecryptRijndael(cipher, fuzz::kSalt) != plain) fuzz::Finding("round trip");
  return 0;
}
