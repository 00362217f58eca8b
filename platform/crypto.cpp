/*
 * Wraps OpenSSL's EVP calls for key derivation, AES, MD5 and Base64, with byte strings passed in
 * and out as std::string. The functions share no state and need no order of calls; the two AES
 * functions make a cipher context of their own per call. Unusable arguments raise ArgumentError
 * before they reach OpenSSL, while failed calls and undecodable input raise Error. Cipher output
 * goes into a buffer sized for the worst case, which is then cut to the length OpenSSL reports.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/error.h"

namespace platform {
namespace {

// Lets unique_ptr free the context on every way out, the throws included.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// The init calls take bare pointers without lengths, so a shorter key or IV would be read past its
// end.
void check_key_iv(std::string_view key, std::string_view iv) {
  if (key.size() != 32) throw ArgumentError("AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
  if (iv.size() != 16) throw ArgumentError("AES IV must be 16 bytes, got " + std::to_string(iv.size()));
}

// EVP lengths are int. The margin of 32 leaves room for the padding block, so written + final_len
// cannot overflow either.
int checked_int(size_t size, const char* what) {
  if (size > static_cast<size_t>(INT_MAX - 32)) throw ArgumentError(std::string(what) + " is too large");
  return static_cast<int>(size);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string pbkdf2_hmac_sha1(std::string_view password, std::string_view salt, int iterations, size_t length) {
  if (iterations < 1) throw ArgumentError("PBKDF2 needs at least one iteration");
  std::string out(length, '\0');
  // A zero length gives an empty string without calling OpenSSL, but a bad iteration count has
  // already been refused.
  if (length == 0) return out;
  if (PKCS5_PBKDF2_HMAC(password.data(), checked_int(password.size(), "password"), bytes(salt),
                        checked_int(salt.size(), "salt"), iterations, EVP_sha1(), checked_int(length, "length"),
                        bytes(out)) != 1)
    throw Error("PBKDF2-HMAC-SHA1 failed");
  return out;
}

std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  check_key_iv(key, iv);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv)) != 1)
    throw Error("AES-256-CBC: cipher set-up failed");
  // Padding adds 1 to 16 bytes: 5 bytes of plain text become 16, and 16 become 32.
  std::string out(plain.size() + 16, '\0');
  int written = 0;
  int final_len = 0;
  if (EVP_EncryptUpdate(ctx.get(), bytes(out), &written, bytes(plain), checked_int(plain.size(), "plain text")) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes(out) + written, &final_len) != 1)
    throw Error("AES-256-CBC: encryption failed");
  out.resize(static_cast<size_t>(written + final_len));
  return out;
}

std::string aes256_cbc_decrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  check_key_iv(key, iv);
  // Padding makes even an empty plain text one full block, so valid cipher text is never empty.
  if (cipher.empty() || cipher.size() % 16 != 0)
    throw Error("AES-256-CBC: the cipher text length (" + std::to_string(cipher.size()) +
                ") is not a positive multiple of the block size");
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv)) != 1)
    throw Error("AES-256-CBC: cipher set-up failed");
  std::string out(cipher.size() + 16, '\0');
  int written = 0;
  int final_len = 0;
  // Update holds back the last block, because its padding can be checked and removed only once
  // Final says that no more input follows.
  if (EVP_DecryptUpdate(ctx.get(), bytes(out), &written, bytes(cipher), checked_int(cipher.size(), "cipher text")) != 1)
    throw Error("AES-256-CBC: decryption failed");
  if (EVP_DecryptFinal_ex(ctx.get(), bytes(out) + written, &final_len) != 1)
    throw Error("AES-256-CBC: bad padding (wrong key or damaged data)");
  out.resize(static_cast<size_t>(written + final_len));
  return out;
}

std::string md5_hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16)
    throw Error("MD5 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: the byte 0xA3 gives "a3".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

std::string base64_encode(std::string_view data) {
  std::string out;
  // EVP_EncodeBlock takes an int length; encode in slices of whole 3-byte groups.
  constexpr size_t kSlice = 3 * 1024 * 1024;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t pos = 0; pos < data.size(); pos += kSlice) {
    std::string_view part = data.substr(pos, kSlice);
    // The extra byte takes the terminating NUL that EVP_EncodeBlock writes but leaves out of n: 5
    // bytes need 9 here, and 8 are appended.
    std::string chunk((part.size() + 2) / 3 * 4 + 1, '\0');
    int n = EVP_EncodeBlock(bytes(chunk), bytes(part), static_cast<int>(part.size()));
    out.append(chunk.data(), static_cast<size_t>(n));
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (is_space(c)) continue;
    // '=' passes here wherever it stands; its position is checked once the white space is gone.
    // The offset reported counts in the original text.
    if (!is_base64_char(c) && c != '=')
      throw Error("bad Base64: unexpected character at offset " + std::to_string(i));
    clean += c;
  }
  if (clean.size() % 4 != 0) throw Error("bad Base64: the length is not a multiple of 4");
  // Fill characters only at the very end, at most two of them.
  size_t padding = 0;
  while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  // "TQ==" passes: padding is 2 and the first '=' is at 4 - 2. "T=Q=" fails: padding is 1, but the
  // first '=' is at 1, before 3. Without any '=', find returns npos, which is never smaller.
  if (padding > 2 || clean.find('=') < clean.size() - padding) throw Error("bad Base64: misplaced '=' fill");

  std::string out;
  out.reserve(clean.size() / 4 * 3);
  // A multiple of 4, so no group is split between slices and the fill can occur only in the last
  // one.
  constexpr size_t kSlice = 4 * 1024 * 1024;
  for (size_t pos = 0; pos < clean.size(); pos += kSlice) {
    std::string_view part = std::string_view(clean).substr(pos, kSlice);
    std::string chunk(part.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(bytes(chunk), bytes(part), static_cast<int>(part.size()));
    if (n < 0) throw Error("bad Base64: undecodable text");
    out.append(chunk.data(), static_cast<size_t>(n));
  }
  // EVP_DecodeBlock counts the fill as zero bytes.
  out.resize(out.size() - padding);
  return out;
}

}  // namespace platform
