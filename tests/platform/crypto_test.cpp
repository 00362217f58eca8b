/*
 * Checks the crypto helpers against published test vectors and then against input the vectors
 * leave out: odd lengths, wrong keys, cut ciphertext and malformed Base64. Binary values are
 * written as hex, turned into bytes by from_hex before a call and back by to_hex afterwards, so a
 * failed comparison prints readable text. Errors are part of the contract: wrong parameters give
 * ArgumentError, damaged data gives platform::Error.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/random.h"

namespace {

// Reads two digits at a time, so "0f10" gives the bytes 15 and 16. A last odd digit is ignored,
// and std::stoi throws when a pair does not start with a hex digit.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned so that the shift gives a table index from 0 to 15: 0xEA gives
  // 14 and 10, "ea". A negative char would index outside the table.
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

TEST(Crypto, Pbkdf2HmacSha1MatchesRfc6070) {
  struct Case {
    // These are std::string and not const char* because one case has a NUL inside both password
    // and salt, which needs an explicit length.
    std::string password, salt;
    int iterations;
    size_t length;
    const char* expected;
  };
  // SHA-1 yields 20 bytes per block, so the 25-byte case needs a second block and the 16-byte case
  // cuts the first one short.
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(to_hex(platform::pbkdf2_hmac_sha1(c.password, c.salt, c.iterations, c.length)), c.expected)
        << c.password << " " << c.iterations;
  // A longer stream begins with the shorter one (the save cipher takes key and IV from one stream).
  std::string key_iv = platform::pbkdf2_hmac_sha1("password", "salt", 2, 48);
  // 48 bytes are a 32-byte key and a 16-byte IV. They need three hash blocks, and the first must
  // not depend on how many follow.
  EXPECT_EQ(to_hex(key_iv.substr(0, 20)), "ea600e44311f192490414fa62d3027f05da0c066");
  EXPECT_EQ(platform::pbkdf2_hmac_sha1("p", "s", 1, 0), "");
  // Zero output bytes are a valid request, but zero iterations are not.
  EXPECT_THROW(platform::pbkdf2_hmac_sha1("p", "s", 0, 16), platform::ArgumentError);
}

TEST(Crypto, Aes256CbcMatchesNistSp80038a) {
  const std::string key = from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = from_hex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = from_hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string expected =
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
  std::string cipher = platform::aes256_cbc_encrypt(key, iv, plain);
  ASSERT_EQ(cipher.size(), 80u);  // four blocks and a whole block of PKCS7 padding
  // The published vector has no padding, so only its four blocks are compared. The decryption
  // below covers the fifth.
  EXPECT_EQ(to_hex(cipher.substr(0, 64)), expected);
  EXPECT_EQ(platform::aes256_cbc_decrypt(key, iv, cipher), plain);
}

TEST(Crypto, AesRoundTripsAnyLengthAndRejectsBadInput) {
  platform::Random random(7);
  std::string key(32, '\0'), iv(16, '\0');
  for (char& c : key) c = static_cast<char>(random.range_exclusive(0, 256));
  for (char& c : iv) c = static_cast<char>(random.range_exclusive(0, 256));
  // The lengths lie on both sides of a block boundary, where padding mistakes show.
  for (size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
    std::string plain(length, 'x');
    for (char& c : plain) c = static_cast<char>(random.range_exclusive(0, 256));
    std::string cipher = platform::aes256_cbc_encrypt(key, iv, plain);
    // Padding is added even to whole blocks: 0 and 15 bytes give 16, 16 bytes give 32, and 1000
    // bytes give 1008.
    EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
    EXPECT_EQ(platform::aes256_cbc_decrypt(key, iv, cipher), plain);
  }

  std::string cipher = platform::aes256_cbc_encrypt(key, iv, "a save text of some length");
  std::string wrong_key = key;
  // Changes a single bit, the smallest difference a key can have.
  wrong_key[0] = static_cast<char>(wrong_key[0] ^ 1);
  // A wrong key almost always gives bad padding; when the padding happens to
  // look valid the text differs. Either way nothing crashes.
  try {
    EXPECT_NE(platform::aes256_cbc_decrypt(wrong_key, iv, cipher), "a save text of some length");
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find("bad padding"), std::string::npos) << e.what();
  }
  // The 26-byte text makes 32 bytes of ciphertext, so this leaves 31, which is not a whole number
  // of blocks.
  EXPECT_THROW(platform::aes256_cbc_decrypt(key, iv, cipher.substr(0, cipher.size() - 1)), platform::Error);
  EXPECT_THROW(platform::aes256_cbc_decrypt(key, iv, ""), platform::Error);
  // One whole block passes the length check, so this one has to fail on its padding. The seeded
  // key and IV keep the outcome the same in each run.
  EXPECT_THROW(platform::aes256_cbc_decrypt(key, iv, std::string(16, '\0')), platform::Error);
  // 16 bytes would be a valid AES-128 key. It must be refused here and not quietly select a weaker
  // cipher.
  EXPECT_THROW(platform::aes256_cbc_encrypt(key.substr(0, 16), iv, "x"), platform::ArgumentError);
  EXPECT_THROW(platform::aes256_cbc_encrypt(key, iv.substr(0, 8), "x"), platform::ArgumentError);
}

TEST(Crypto, Md5MatchesRfc1321) {
  // MD5 works in 64-byte blocks and needs 9 bytes for its end mark and length. The 62-byte text
  // therefore spills into a second block through padding alone, and the 80-byte text through its
  // data.
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(platform::md5_hex(text), digest) << text;
}

TEST(Crypto, Base64MatchesRfc4648) {
  // One to six bytes run through each remainder modulo 3 twice, and so through two, one and no
  // padding signs.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(platform::base64_encode(plain), encoded);
    EXPECT_EQ(platform::base64_decode(encoded), plain);
  }
  // Every byte value, long enough that a line-breaking encoder would break it.
  std::string all;
  // 1024 bytes encode to 342 groups of four, 1368 characters, far longer than the usual line
  // limits of 64 or 76.
  for (int i = 0; i < 1024; ++i) all += static_cast<char>(i % 256);
  std::string encoded = platform::base64_encode(all);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(platform::base64_decode(encoded), all);
  // Both characters must occur, which shows that the standard alphabet is in use and not the
  // URL-safe one with '-' and '_'.
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
}

TEST(Crypto, Base64DecoderSkipsWhiteSpaceAndRejectsTheRest) {
  // White space may stand between groups, inside a group and after the padding.
  EXPECT_EQ(platform::base64_decode(" Zm9v\r\nYmE=\t\n"), "fooba");
  EXPECT_EQ(platform::base64_decode(" \n "), "");
  // In turn: incomplete groups, a foreign character, too much padding, padding before or between
  // data, the URL-safe characters, data after the padding, and bytes outside ASCII.
  const char* bad[] = {"Zm9", "Zm9vY", "Zm9v!mFy", "Z===", "Zg=a", "=Zg=", "Zm-v", "Zm_v", "Zg==Zg==", "\xC3\xA9Zm9"};
  for (const char* text : bad) {
    try {
      platform::base64_decode(text);
      // Reports the accepted text and lets the loop go on, so one run lists each wrong entry.
      ADD_FAILURE() << "accepted " << text;
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find("Base64"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
