// The save cipher. The expected texts were made with the OpenSSL command line:
//   openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:<password>
//       -kdfopt salt:TestSalt01 -kdfopt iter:1000 PBKDF2   (one line)
//   printf '<text>' | openssl enc -aes-256-cbc -K <bytes 0-31> -iv <bytes 32-47> -base64 -A
#include <gtest/gtest.h>

#include <string>

#include "game/core/RijndaelManagedEncryption.h"
#include "platform/error.h"
#include "tests/core/core_fixture.h"

namespace {

using Crypto::RijndaelManagedEncryption;

// The loop variable is unsigned so that bytes from 0x80 up still give an index of 0 to 15; 0x5B
// becomes "5B".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The settings are process-wide and the Errors test swaps the password, so each test installs them
// anew.
class Cipher : public ::testing::Test {
 protected:
  void SetUp() override { core_tests::InstallTestSettings(); }
};

// One derivation yields 48 bytes: the first 32 are the key, the next 16 the iv. Deriving the iv on
// its own would start the stream again and repeat the key's first bytes, 125B7AFD.
TEST_F(Cipher, KeyAndIvAreOnePbkdf2Stream) {
  const auto c = RijndaelManagedEncryption::NewRijndaelManaged(core_tests::kTestSalt);
  EXPECT_EQ(Hex(c.key), "125B7AFD6214D426E45934E62EC51BD22203D15A6F91B1066230DD6075B37EE4");
  EXPECT_EQ(Hex(c.iv), "4DD1840D2CAD93C9CC8C5A0AA56CBDA6");
}

TEST_F(Cipher, KnownAnswers) {
  const struct {
    const char* plain;
    const char* base64;
  } cases[] = {
      {"<save_data>\n</save_data>", "cfH2ID6GVTI8RpdHmyiFaEAIjdNYsGXeb2oojxP8tAs="},
      {"Hello, spirit! \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "1QwmPAWQ6eifG2Dc9cNIZHhD4TAf0RTzeQKfAW0Wtvc="},
      {"exactly 16 bytes", "NsA16ESPp68Fg7SZLCWy+Hxwh3bn/iijjYYeMX6F+1g="},  // a whole block of padding
  };
  // Key and iv depend on password and salt alone, so a text encrypts to the same base64 each time
  // and both directions can be compared with fixed strings. Padding counts bytes: the second text
  // has 19 characters but 23 bytes and fills two 16-byte blocks.
  for (const auto& c : cases) {
    EXPECT_EQ(RijndaelManagedEncryption::EncryptRijndael(c.plain, core_tests::kTestSalt), c.base64);
    EXPECT_EQ(RijndaelManagedEncryption::DecryptRijndael(c.base64, core_tests::kTestSalt), c.plain);
  }
}

TEST_F(Cipher, WhiteSpaceAroundValidTextIsAccepted) {
  EXPECT_EQ(RijndaelManagedEncryption::DecryptRijndael(" \t cfH2ID6GVTI8RpdHmyiFaEAIjdNYsGXeb2oojxP8tAs=\r\n",
                                                        core_tests::kTestSalt),
            "<save_data>\n</save_data>");
}

TEST_F(Cipher, Errors) {
  auto message_of = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const platform::ArgumentError& e) {
      return std::string("argument: ") + e.what();
    } catch (const platform::Error& e) {
      return e.what();
    }
    return "no error";
  };
  const std::string salt = core_tests::kTestSalt;
  // rfind with position 0 is a starts-with test; it pins the parameter's name and leaves the rest
  // of the message free.
  EXPECT_EQ(message_of([&] { RijndaelManagedEncryption::EncryptRijndael("", salt); }).rfind("argument: text", 0), 0u);
  EXPECT_EQ(message_of([&] { RijndaelManagedEncryption::DecryptRijndael("", salt); }).rfind("argument: cipherText", 0), 0u);
  EXPECT_EQ(message_of([&] { RijndaelManagedEncryption::EncryptRijndael("x", ""); }).rfind("argument: salt", 0), 0u);
  EXPECT_EQ(message_of([&] { RijndaelManagedEncryption::DecryptRijndael("abcde", salt); }),
            "The cipherText input parameter is not base64 encoded");
  EXPECT_EQ(message_of([&] { RijndaelManagedEncryption::DecryptRijndael("ab!d", salt); }),
            "The cipherText input parameter is not base64 encoded");

  // Another salt or password: the padding does not come out right.
  EXPECT_NE(message_of([&] {
              RijndaelManagedEncryption::DecryptRijndael("cfH2ID6GVTI8RpdHmyiFaEAIjdNYsGXeb2oojxP8tAs=", "OtherSalt1");
            }),
            "no error");
  core_tests::InstallTestSettings("11111111-2222-3333-4444-555555555555");
  const std::string wrong = message_of(
      [&] { RijndaelManagedEncryption::DecryptRijndael("cfH2ID6GVTI8RpdHmyiFaEAIjdNYsGXeb2oojxP8tAs=", salt); });
  // A wrong key can by chance give valid padding, about once in 256, but with fixed inputs the
  // outcome is the same on every run.
  EXPECT_NE(wrong, "no error");
  EXPECT_EQ(wrong.find("11111111"), std::string::npos);  // the password is never in a message
  EXPECT_EQ(wrong.find(core_tests::kTestPassword), std::string::npos);
}

// After trimming, the length must be a multiple of four, with no character outside the alphabet
// and '=' at the end only. Up to three '=' pass, but not four with nothing before them. An empty
// text passes here; DecryptRijndael refuses it separately as an argument error.
TEST(IsBase64String, Table) {
  const struct {
    const char* text;
    bool want;
  } cases[] = {
      {"abcd", true},       {"ab+/", true},       {"abc=", true},     {"ab==", true},
      {"a===", true},       {"  abcd \n", true},  {"", true},         {"abcde", false},  // trimmed length 5
      {" abcde ", false},   {"====", false},      {"ab=c", false},    {"ab c", false},
      {"ab-_", false},      {"abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RijndaelManagedEncryption::IsBase64String(c.text), c.want) << '"' << c.text << '"';
}

}  // namespace
