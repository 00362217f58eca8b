/*
 * Turns text into Base64 cipher text and back. Both directions take key and IV from
 * NewRijndaelManaged, so they must see the same password setting and salt. Decrypting checks the
 * Base64 form before it derives or decodes. The last derived pair is shared by all callers behind
 * a mutex.
 */
#include "game/core/RijndaelManagedEncryption.h"

#include <mutex>

#include "platform/crypto.h"
#include "platform/error.h"
#include "platform/settings.h"

namespace Crypto {
namespace {

// Part of the save format: another count derives another key, and existing saves no longer
// decrypt.
constexpr int kIterations = 1000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

RijndaelManagedEncryption::Cipher RijndaelManagedEncryption::NewRijndaelManaged(std::string_view salt) {
  if (salt.empty()) throw platform::ArgumentError("salt: a salt is required");
  const std::string& password = platform::Settings::get().save_password;
  // The message names the setting, never its value.
  if (password.empty()) throw platform::ArgumentError("Inputkey: the save password setting is empty");
  // The derivation is most of the cost of a save or a load and its result
  // depends only on the two settings: keep the last one.
  static std::mutex mutex;
  static std::string cached_password, cached_salt;
  static Cipher cached;
  std::lock_guard<std::mutex> lock(mutex);
  // An empty key means nothing is derived yet.
  if (cached.key.empty() || cached_password != password || cached_salt != salt) {
    const std::string bytes = platform::pbkdf2_hmac_sha1(password, salt, kIterations, 48);
    // Reached only if the derivation did not throw, so a failure leaves the old pair with its own
    // inputs.
    cached = Cipher{bytes.substr(0, 32), bytes.substr(32, 16)};
    cached_password = password;
    cached_salt = salt;
  }
  // Copied while the lock is held, so a later derivation cannot change the caller's pair.
  return cached;
}

std::string RijndaelManagedEncryption::EncryptRijndael(std::string_view text, std::string_view salt) {
  if (text.empty()) throw platform::ArgumentError("text: the text to encrypt is empty");
  const Cipher cipher = NewRijndaelManaged(salt);
  return platform::base64_encode(platform::aes256_cbc_encrypt(cipher.key, cipher.iv, text));
}

std::string RijndaelManagedEncryption::DecryptRijndael(std::string_view cipherText, std::string_view salt) {
  if (cipherText.empty()) throw platform::ArgumentError("cipherText: the text to decrypt is empty");
  if (!IsBase64String(cipherText)) throw platform::Error("The cipherText input parameter is not base64 encoded");
  const Cipher cipher = NewRijndaelManaged(salt);
  std::string plain = platform::aes256_cbc_decrypt(cipher.key, cipher.iv, platform::base64_decode(cipherText));
  // Drops a leading UTF-8 byte-order mark, three bytes long.
  if (plain.starts_with("\xEF\xBB\xBF")) plain.erase(0, 3);
  return plain;
}

bool RijndaelManagedEncryption::IsBase64String(std::string_view base64String) {
  while (!base64String.empty() && IsSpace(base64String.front())) base64String.remove_prefix(1);
  while (!base64String.empty() && IsSpace(base64String.back())) base64String.remove_suffix(1);
  if (base64String.size() % 4 != 0) return false;
  size_t end = base64String.size();
  // For "QQ==" end drops from 4 to 2 and both letters pass; for "====" the count stops at three
  // and the remaining = fails below.
  int fill = 0;
  while (end > 0 && base64String[end - 1] == '=' && fill < 3) --end, ++fill;
  for (size_t i = 0; i < end; ++i)
    if (!IsBase64Char(base64String[i])) return false;
  return true;
}

}  // namespace Crypto
