// Damaged input of every kind: each parser either reads it or throws
// platform::Error; nothing crashes (the sanitizer build checks the memory).
#include <gtest/gtest.h>

#include "platform/crypto.h"
#include "platform/error.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Well-formed before damage, so a small change can get past the first checks and reach the parsing
// of single values.
constexpr const char* kSettings =
    "<settings><server_address>http://127.0.0.1:8080/</server_address><server_key>k</server_key>"
    "<save_password>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</save_password><save_salt>0123456789</save_salt>"
    "<store_page>https://s/</store_page><store_app_id>a</store_app_id><ads_game_id>g</ads_game_id>"
    "<ads_test>True</ads_test><balance><value name=\"x\">1.5</value></balance></settings>";

// Cuts, flips and inserts bytes.
std::string damage(const std::string& text, platform::Random& random) {
  std::string s = text;
  // The upper bound is excluded, giving 0, 1 or 2: cut, overwrite or insert.
  switch (random.range_exclusive(0, 3)) {
    // The new length is below the old one, so at least one byte goes. The text must not be empty,
    // as the range would be.
    case 0: s.resize(static_cast<size_t>(random.range_exclusive(0, static_cast<int>(s.size())))); break;
    case 1:
      for (int i = random.range_inclusive(1, 4); i > 0 && !s.empty(); --i)
        s[static_cast<size_t>(random.range_exclusive(0, static_cast<int>(s.size())))] =
            static_cast<char>(random.range_exclusive(0, 256));
      break;
    default:
      // The + 1 allows insertion at the very end. The literal holds 11 characters, among them a
      // NUL, and indices 0 to 10 reach each of them.
      s.insert(static_cast<size_t>(random.range_exclusive(0, static_cast<int>(s.size()) + 1)), 1,
               "<>&\"'=/\0;#x"[random.range_exclusive(0, 11)]);
  }
  return s;
}

// Swallows platform::Error alone. Any other exception, such as std::out_of_range, escapes and
// fails the test.
template <class F>
void read_or_error(F&& f) {
  try {
    f();
  } catch (const platform::Error&) {
  }
}

TEST(BadInput, DamagedTextNeverCrashesAParser) {
  // A fixed seed, so a failing round can be repeated.
  platform::Random random(2024);
  const std::string section = "\t<UserInfo>\t\t<username>a &amp; b</username>\t\t<hp>500</hp>\t</UserInfo>";
  // 48 bytes are three whole AES blocks, so light damage can still pass the length check and reach
  // the decryption.
  const std::string cipher_text = platform::base64_encode(std::string(48, 'c'));
  platform::XmlWalker walker;
  walker.start = [](std::string_view) {};
  // Text such as a name is not a number. Catching that error here lets the walk go on to the rest
  // of the document.
  walker.text = [](std::string_view t) { read_or_error([&] { platform::parse_int(t); }); };
  std::string key(32, 'k'), iv(16, 'i');
  for (int i = 0; i < 3000; ++i) {
    read_or_error([&] { platform::walk_xml(damage(section, random), walker); });
    read_or_error([&] { platform::Settings::parse(damage(kSettings, random)); });
    // Decoding and decrypting share one guard: if the Base64 is refused, there are no bytes to
    // decrypt.
    read_or_error([&] {
      std::string bytes = platform::base64_decode(damage(cipher_text, random));
      platform::aes256_cbc_decrypt(key, iv, bytes);
    });
    read_or_error([&] { platform::parse_float(damage("-1.25e+03", random)); });
    read_or_error([&] { platform::parse_datetime(damage("2027-01-01 12:30:00", random)); });
    (void)platform::utf16_length(damage("\xD0\x9F\xF0\x9F\x98\x80z", random));
  }
}

}  // namespace
