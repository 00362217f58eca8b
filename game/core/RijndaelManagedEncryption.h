// The save file's cipher: AES-256-CBC with PKCS7 padding, key and IV derived
// by PBKDF2-HMAC-SHA1 (1000 iterations) from the password setting and a salt,
// cipher text in Base64. The password is the setting save_password (a GUID in
// upper-case text); it lives in assets/settings.xml and is never logged.
#pragma once

#include <string>
#include <string_view>

namespace Crypto {

class RijndaelManagedEncryption {
 public:
  struct Cipher {
    std::string key;  // 32 bytes
    std::string iv;   // 16 bytes
  };

  // Base64 of the cipher text of `text` (UTF-8, no byte-order mark).
  // platform::ArgumentError naming "text" when it is empty.
  static std::string EncryptRijndael(std::string_view text, std::string_view salt);
  // The plain text. platform::ArgumentError naming "cipherText" when it is
  // empty, platform::Error "The cipherText input parameter is not base64
  // encoded" when it is not Base64, and platform::Error when it does not
  // decrypt with this password and salt.
  static std::string DecryptRijndael(std::string_view cipherText, std::string_view salt);
  // Key = bytes 0..31 and IV = bytes 32..47 of one PBKDF2 stream.
  // platform::ArgumentError naming "salt" when it is empty.
  static Cipher NewRijndaelManaged(std::string_view salt);
  // Trimmed of white space: a multiple of 4 long, letters, digits, + and /,
  // then at most three =.
  static bool IsBase64String(std::string_view base64String);
};

}  // namespace Crypto
