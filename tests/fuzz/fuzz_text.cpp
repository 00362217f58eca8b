// The platform's text parsers (numbers, booleans, dates, Base64, UTF-16
// length): the first byte picks the parser, the rest is its text. A value that
// parses writes a text that parses back to the same value.
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/crypto.h"
#include "platform/text_format.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Equality for the float round trips. NaN never equals itself, so two NaNs count as the same
// whatever their bits; other values must match byte for byte, which tells -0.0 from 0.0 where ==
// would not.
template <class T>
bool Same(T a, T b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  // Without a first byte there is no parser to pick, and size - 1 would wrap around.
  if (size == 0) return 0;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  try {
    // Remainders 0 to 6 each have a case and 7 falls to the default: a first byte of 13 gives 5,
    // the date parser.
    switch (data[0] % 8) {
      case 0: {
        int32_t v = platform::parse_int(text);
        if (platform::parse_int(platform::format_int(v)) != v) fuzz::Finding("int round trip");
        break;
      }
      case 1: {
        int64_t v = platform::parse_int64(text);
        if (platform::parse_int64(platform::format_int(v)) != v) fuzz::Finding("int64 round trip");
        break;
      }
      case 2: {
        float v = platform::parse_float(text);
        if (!Same(platform::parse_float(platform::format_float(v)), v)) fuzz::Finding("float round trip");
        (void)platform::format_fixed(v, 2);
        (void)platform::format_general(v);
        break;
      }
      case 3: {
        double v = platform::parse_double(text);
        if (!Same(platform::parse_double(platform::format_double(v)), v)) fuzz::Finding("double round trip");
        (void)platform::format_fixed(v, 2);
        break;
      }
      case 4:
        (void)platform::parse_bool(text);
        break;
      case 5: {
        double t = platform::parse_datetime(text);
        // Compared with plain !=, unlike the floats above, so a NaN date would be reported.
        if (platform::parse_datetime(platform::format_datetime(t)) != t) fuzz::Finding("date round trip");
        (void)platform::format_datetime_compact(t);
        break;
      }
      case 6: {
        std::string bytes = platform::base64_decode(text);
        // The decoded bytes are compared, not the texts, since different Base64 texts can stand
        // for the same bytes.
        if (platform::base64_decode(platform::base64_encode(bytes)) != bytes) fuzz::Finding("base64 round trip");
        break;
      }
      default:
        // In UTF-8 a character of one to three bytes is one UTF-16 unit and one of four bytes is
        // two, so the byte count is an upper bound.
        if (platform::utf16_length(text) > text.size()) fuzz::Finding("more UTF-16 units than bytes");
        break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
