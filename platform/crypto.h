// Cryptography and encoding on OpenSSL's EVP interface. Errors throw platform::Error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Byte strings are std::string (any bytes).
std::string pbkdf2_hmac_sha1(std::string_view password, std::string_view salt, int iterations, size_t length);
// AES-256-CBC with PKCS7 padding. key: 32 bytes, iv: 16 bytes.
std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain);
// Throws platform::Error ("bad padding" or the like) when the text does not decrypt.
std::string aes256_cbc_decrypt(std::string_view key, std::string_view iv, std::string_view cipher);
// 32 lower-case hex digits.
std::string md5_hex(std::string_view data);
// Standard alphabet, padded, no line breaks.
std::string base64_encode(std::string_view bytes);
// Skips white space; throws platform::Error on any other character outside the alphabet or bad padding.
std::string base64_decode(std::string_view text);

}  // namespace platform
