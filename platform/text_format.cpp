// Locale-independent number and date texts. Everything here works on ASCII
// digits and the decimal point directly (std::to_chars / std::from_chars), so
// the process locale never changes what is written or read.
#include "platform/text_format.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>

#include "platform/error.h"

namespace platform {
namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The text as it goes into an error message: quoted and cut short.
std::string quoted(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "'";
  out += text.substr(0, kMax);
  if (text.size() > kMax) out += "...";
  out += "'";
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Folds A to Z by hand, since tolower would follow the process locale.
bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Takes off the blanks and one sign, reads the rest as an unsigned magnitude, then applies the
// range and the sign. " -12 " gives -12, while "+-5", "1.0" and an empty text are refused.
template <class Int>
Int parse_integer(std::string_view original, const char* kind) {
  std::string_view text = trim(original);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !is_digit(text.front())) throw Error(quoted(original) + " is not " + kind);
  // Parse the magnitude as unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // On overflow from_chars still moves end past all the digits, so this test comes first: a long
  // number with a letter behind it is reported as malformed, not as out of range.
  if (end != text.data() + text.size()) throw Error(quoted(original) + " is not " + kind);
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<Int>::max());
  // The negative side reaches one further: for 32 bits the limit is 2147483647, or 2147483648
  // after a minus. On overflow magnitude stays 0, so ec has to be tested as well.
  if (ec == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0))
    throw Error(quoted(original) + " is out of range for " + kind);
  // Negating magnitude - 1 and then taking off 1 avoids a positive value that int64_t cannot hold:
  // 9223372036854775808 becomes -9223372036854775807 - 1. For "-0" the unsigned subtraction wraps,
  // the cast makes it -1, and the result is 0.
  if (negative) return static_cast<Int>(-static_cast<int64_t>(magnitude - 1) - 1);
  return static_cast<Int>(magnitude);
}

// The plain-decimal grammar both float parsers accept:
// digits [. digits] or . digits, then an optional exponent.
bool is_decimal_number(std::string_view s) {
  // Digits on one side of the point are enough, so "5." and ".5" pass while "." and "e5" do not. A
  // sign in front is refused; the caller has already taken one off.
  size_t i = 0, mantissa_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

// The power of ten of the first significant digit of a text that passed
// is_decimal_number (clamped; only its sign matters to the caller).
int64_t decimal_exponent(std::string_view s) {
  size_t i = 0;
  int64_t position = -1;  // of the first non-zero digit: 0 = units, -1 = tenths, …
  int64_t integer_digits = 0;
  while (i < s.size() && is_digit(s[i])) {
    // position turns 0 at the first non-zero integer digit, and integer_digits counts from there:
    // "0045" counts 2, so first becomes 1, the tens.
    if (position == -1 && s[i] != '0') position = 0, integer_digits = 0;
    if (position == 0) ++integer_digits;
    ++i;
  }
  int64_t first = position == 0 ? integer_digits - 1 : 0;
  bool found = position == 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    // k is the place after the point; it matters only when the integer part is absent or all
    // zeros, as in "0.007", which gives -3.
    for (int64_t k = 1; i < s.size() && is_digit(s[i]); ++i, ++k)
      if (!found && s[i] != '0') first = -k, found = true;
  }
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  return first + exponent;
}

// The sign comes off first because from_chars takes no plus, and is multiplied back at the end, so
// "-0" gives negative zero. Infinity and NaN are matched by name before the grammar check, which
// lets only decimals through; a sign on NaN is dropped.
template <class Real>
Real parse_real(std::string_view original, const char* kind) {
  std::string_view text = trim(original);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  Real sign = negative ? Real(-1) : Real(1);
  if (equals_ignore_case(text, "infinity") || equals_ignore_case(text, "inf"))
    return sign * std::numeric_limits<Real>::infinity();
  if (equals_ignore_case(text, "nan")) return std::numeric_limits<Real>::quiet_NaN();
  if (!is_decimal_number(text)) throw Error(quoted(original) + " is not " + kind);

  Real value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports the same code for too large and too small and leaves value unchanged, so
  // the text itself decides: "1e-999" has exponent -999 and reads as 0, while "1e999" throws.
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is an error.
    if (decimal_exponent(text) < 0) return sign * Real(0);
    throw Error(quoted(original) + " is out of range for " + kind);
  }
  if (ec != std::errc() || end != text.data() + text.size()) throw Error(quoted(original) + " is not " + kind);
  return sign * value;
}

// NaN and the infinities are handled first because to_chars would write "nan" and "inf". It picks
// the shortest digits that read back to the same Real, so a float must not be widened before the
// call: 0.1f taken as a double would give 0.10000000149011612.
template <class Real>
std::string format_shortest(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

// Rounds the decimal digits of `value` taken to `significant` digits to
// `decimals` places, halves away from zero, and writes them out.
std::string format_fixed_digits(double value, int significant, int decimals) {
  if (decimals < 0 || decimals > 99) throw ArgumentError("decimals must be 0 to 99, got " + std::to_string(decimals));
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // "d.ddd…e±x": the digits correctly rounded from the exact binary value.
  char buffer[64];
  // The double 2.675 lies slightly below that value, yet at 15 digits it prints as
  // 2.67500000000000e+00, so two decimals give 2.68. Rounding the stored value directly would give
  // 2.67.
  int n = std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
  std::string_view sci(buffer, static_cast<size_t>(n));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e_at = sci.find('e');
  std::string digits;
  // Keeping only digits also drops the decimal character, which snprintf takes from the locale.
  for (char c : sci.substr(0, e_at))
    if (is_digit(c)) digits += c;
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_at + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  // `point`: how many of the digits stand before the decimal point.
  int point = exponent + 1;
  // How many digits survive: 12.345 to one decimal has point 2 and keeps 3. At 0 only rounding up
  // can still produce a digit, as when 0.05 to one decimal gives 0.1. Below 0 the value is less
  // than half a unit of the last place and becomes zero.
  int keep = point + decimals;
  std::string kept;
  if (keep >= 0) {
    kept = digits.substr(0, static_cast<size_t>(keep));
    bool round_up = keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5';
    if (round_up) {
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
      // Either each kept digit was a 9 or none was kept. 9.99 to one decimal turns "99" into "00"
      // and then "100", and the point moves from 1 to 2, giving 10.0.
      if (i < 0) {
        kept.insert(kept.begin(), '1');
        ++point;
      } else {
        ++kept[static_cast<size_t>(i)];
      }
    }
  }
  // Places outside the kept digits read as 0. That supplies the zero after the point in 0.012,
  // where point is -1, and the padding past the last significant digit.
  auto digit_at = [&](int k) { return k >= 0 && k < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(k)] : '0'; };

  std::string out;
  // Tested after rounding, so -0.004 to two decimals is 0.00 without a minus.
  bool zero = kept.find_first_not_of('0') == std::string::npos;
  if (negative && !zero) out += '-';
  if (point <= 0) {
    out += '0';
  } else {
    for (int k = 0; k < point; ++k) out += digit_at(k);
  }
  if (decimals > 0) {
    out += '.';
    for (int j = 0; j < decimals; ++j) out += digit_at(point + j);
  }
  return out;
}

using Days = std::chrono::duration<int64_t, std::ratio<86400>>;

constexpr double kMinLocal = -62135596800.0;  // 0001-01-01 00:00:00
constexpr double kMaxLocal = 253402300800.0;  // 10000-01-01 00:00:00

int64_t whole_seconds(double local_seconds) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // upper bound is exclusive.
  if (!(local_seconds >= kMinLocal && local_seconds < kMaxLocal))
    throw ArgumentError("date-time out of range (years 1 to 9999)");
  // Rounded down, not toward zero: -0.5 belongs to 23:59:59 on 31 December 1969, not to the
  // midnight after it.
  return static_cast<int64_t>(std::floor(local_seconds));
}

void append_digits(std::string& out, int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}

}  // namespace

std::string format_int(int64_t value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

int32_t parse_int(std::string_view text) { return parse_integer<int32_t>(text, "a 32-bit integer"); }
int64_t parse_int64(std::string_view text) { return parse_integer<int64_t>(text, "a 64-bit integer"); }

std::string format_float(float value) { return format_shortest(value); }
float parse_float(std::string_view text) { return parse_real<float>(text, "a float"); }
std::string format_double(double value) { return format_shortest(value); }
double parse_double(std::string_view text) { return parse_real<double>(text, "a number"); }

std::string format_bool(bool value) { return value ? "True" : "False"; }

bool parse_bool(std::string_view original) {
  std::string_view text = trim(original);
  if (equals_ignore_case(text, "true")) return true;
  if (equals_ignore_case(text, "false")) return false;
  throw Error(quoted(original) + " is not a boolean (True or False)");
}

std::string format_fixed(double value, int decimals) { return format_fixed_digits(value, 15, decimals); }
std::string format_fixed(float value, int decimals) {
  return format_fixed_digits(static_cast<double>(value), 7, decimals);
}

std::string format_two_digits(int value) {
  std::string out;
  // Widened so that negating the smallest int cannot overflow. The sign stands before the padding:
  // -5 gives -05.
  int64_t v = value;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  if (v < 10) out += '0';
  out += format_int(v);
  return out;
}

// Takes seven significant digits from a scientific print, drops their trailing zeros and lays them
// out by the exponent: 12345678 has digits 1234568 and exponent 7, giving 1.234568E+07.
std::string format_general(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Catches negative zero too, which would otherwise come out as -0.
  if (value == 0.0f) return "0";
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
  std::string_view sci(buffer, static_cast<size_t>(n));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (is_digit(c)) digits += c;
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_at + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // The exponent is the one after rounding to seven digits. 0.0001 has exponent -4 and stays
  // plain, 0.00001 becomes 1E-05; 1000000 stays plain, 10000000 becomes 1E+07.
  if (exponent >= 7 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    append_digits(out, std::abs(exponent), 2);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // Places before the point. 1500 has digits 15 and exponent 3, so 4 places, and two zeros are put
  // back; 12.5 has digits 125 and 2 places, so the point goes in after 12.
  size_t int_digits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= int_digits) {
    out += digits;
    out.append(int_digits - digits.size(), '0');
  } else {
    out.append(digits, 0, int_digits);
    out += '.';
    out.append(digits, int_digits);
  }
  return out;
}

DateTimeFields datetime_fields(double local_seconds) {
  int64_t s = whole_seconds(local_seconds);
  // Rounding the day down keeps second_of_day within 0 to 86399 before 1970 too: -1 is day -1,
  // second 86399.
  auto day = std::chrono::floor<Days>(std::chrono::seconds(s));
  int64_t second_of_day = s - day.count() * 86400;
  std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(day.count()))};
  DateTimeFields f{};
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  f.hour = static_cast<int>(second_of_day / 3600);
  f.minute = static_cast<int>(second_of_day / 60 % 60);
  f.second = static_cast<int>(second_of_day % 60);
  return f;
}

double datetime_from_fields(const DateTimeFields& f) {
  if (f.year < 1 || f.year > 9999) throw Error("year " + std::to_string(f.year) + " is out of range");
  if (f.month < 1 || f.month > 12) throw Error("month " + std::to_string(f.month) + " is out of range");
  // ok() below knows month lengths and leap years, so 2023-02-29 is refused and 2024-02-29 is not.
  // A day below 1 goes in as 0, since a negative one would wrap in the unsigned conversion.
  std::chrono::year_month_day ymd{std::chrono::year(f.year), std::chrono::month(static_cast<unsigned>(f.month)),
                                  std::chrono::day(static_cast<unsigned>(f.day < 1 ? 0 : f.day))};
  if (f.day < 1 || !ymd.ok()) throw Error("day " + std::to_string(f.day) + " is out of range");
  if (f.hour < 0 || f.hour > 23) throw Error("hour " + std::to_string(f.hour) + " is out of range");
  if (f.minute < 0 || f.minute > 59) throw Error("minute " + std::to_string(f.minute) + " is out of range");
  if (f.second < 0 || f.second > 59) throw Error("second " + std::to_string(f.second) + " is out of range");
  // Held in 64 bits, because days times 86400 passes the 32-bit range in 2038.
  int64_t days = std::chrono::sys_days(ymd).time_since_epoch().count();
  return static_cast<double>(days * 86400 + f.hour * 3600 + f.minute * 60 + f.second);
}

// The fraction of a second is lost here, so parse_datetime gives back the whole second at or
// before the value.
std::string format_datetime(double local_seconds) {
  DateTimeFields f = datetime_fields(local_seconds);
  std::string out;
  out.reserve(19);
  append_digits(out, f.year, 4);
  out += '-';
  append_digits(out, f.month, 2);
  out += '-';
  append_digits(out, f.day, 2);
  out += ' ';
  append_digits(out, f.hour, 2);
  out += ':';
  append_digits(out, f.minute, 2);
  out += ':';
  append_digits(out, f.second, 2);
  return out;
}

std::string format_datetime_compact(double local_seconds) {
  DateTimeFields f = datetime_fields(local_seconds);
  std::string out;
  out.reserve(15);
  append_digits(out, f.year, 4);
  append_digits(out, f.month, 2);
  append_digits(out, f.day, 2);
  out += '-';
  append_digits(out, f.hour, 2);
  append_digits(out, f.minute, 2);
  append_digits(out, f.second, 2);
  return out;
}

double parse_datetime(std::string_view original) {
  std::string_view t = trim(original);
  // Each d stands for a digit and the other characters must match themselves. Once this holds,
  // number() can read fixed positions without checks of its own.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  bool ok = t.size() == kShape.size();
  for (size_t i = 0; ok && i < t.size(); ++i) ok = kShape[i] == 'd' ? is_digit(t[i]) : t[i] == kShape[i];
  if (!ok) throw Error(quoted(original) + " is not a date-time of the form yyyy-MM-dd HH:mm:ss");
  auto number = [&](size_t at, size_t width) {
    int v = 0;
    for (size_t i = at; i < at + width; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  DateTimeFields f{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  // The shape alone lets 2023-02-29 or hour 24 through; datetime_from_fields refuses them, and its
  // reason is added after the quoted text.
  try {
    return datetime_from_fields(f);
  } catch (const Error& e) {
    throw Error(quoted(original) + " is not a valid date-time: " + e.what());
  }
}

TimeSpan TimeSpan::from_seconds(double seconds) {
  double ticks = std::nearbyint(seconds * static_cast<double>(kTicksPerSecond));
  // Keep clear of the ends of int64 so that the conversion is defined.
  constexpr double kLimit = 9.2e18;
  // Negated to catch NaN as well. The limit is about 29,000 years either way.
  if (!(ticks > -kLimit && ticks < kLimit)) throw ArgumentError("time span out of range");
  return TimeSpan(static_cast<int64_t>(ticks));
}

// Steps from lead byte to lead byte. A character of up to three bytes is one unit; one of four
// bytes lies above U+FFFF and needs a surrogate pair, so it counts two.
size_t utf16_length(std::string_view s) {
  size_t units = 0;
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the valid range of the second byte
    if (lead < 0x80) {
      ++units;
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      ++units;  // a stray continuation byte or an invalid lead
      ++i;
      continue;
    }
    // Consume the longest valid prefix; a broken one is a single replacement.
    size_t consumed = 1;
    while (consumed < length && i + consumed < s.size()) {
      unsigned char c = byte(i + consumed);
      unsigned char min = consumed == 1 ? lo : 0x80;
      unsigned char max = consumed == 1 ? hi : 0xBF;
      // The byte that does not fit is not consumed and is looked at again as a lead: E2 82 41
      // counts one for the broken start and one for the letter A.
      if (c < min || c > max) break;
      ++consumed;
    }
    units += consumed == length && length == 4 ? 2 : 1;
    i += consumed;
  }
  return units;
}

}  // namespace platform
