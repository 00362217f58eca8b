// Text forms of numbers, booleans and dates: one locale-independent form for
// saves, and the game's display patterns. Parsers throw platform::Error.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string format_int(int64_t value);
int32_t parse_int(std::string_view text);       // whole text, optional sign, surrounding blanks allowed
int64_t parse_int64(std::string_view text);
// Shortest text that reads back to the same float ("0.1", "1.5E-05" style is not used: plain decimal or exponent).
// Infinities and NaN are written "Infinity", "-Infinity", "NaN".
std::string format_float(float value);
float parse_float(std::string_view text);        // decimal point whatever the locale
std::string format_double(double value);
double parse_double(std::string_view text);

std::string format_bool(bool value);              // "True" / "False"
bool parse_bool(std::string_view text);           // any letter case

// Display patterns.
// "F0", "F2", "0.00": the value is first taken to 15 significant digits
// (7 for a float), then rounded to `decimals` with halves away from zero.
// A value that rounds to zero shows no sign. decimals: 0 to 99.
std::string format_fixed(double value, int decimals);
std::string format_fixed(float value, int decimals);
template <std::integral T>
std::string format_fixed(T value, int decimals) {
  return format_fixed(static_cast<double>(value), decimals);
}
std::string format_two_digits(int value);               // "{0:00}"
// The general form of a float for labels: up to 7 significant digits, no
// trailing zeros ("1", "1.5", "0.25"); exponent form ("1E+07", "1E-05") when
// the decimal exponent is 7 or more or below -5.
std::string format_general(float value);

// Local date-times as seconds since 1970-01-01 00:00:00 local (with fraction).
std::string format_datetime(double local_seconds);      // "yyyy-MM-dd HH:mm:ss"
double parse_datetime(std::string_view text);            // that form only; surrounding blanks allowed
std::string format_datetime_compact(double local_seconds);  // "yyyyMMdd-HHmmss"
struct DateTimeFields {
  int year, month, day, hour, minute, second;
};
DateTimeFields datetime_fields(double local_seconds);
// Seconds since 1970-01-01 00:00:00 local for a calendar date-time; throws
// platform::Error naming the field that is out of range.
double datetime_from_fields(const DateTimeFields& fields);

// A span of time in 100-nanosecond ticks: totals as fractions, and the
// day, hour, minute and second parts (truncated toward zero, so a negative
// span has negative parts).
class TimeSpan {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  // Rounded to the nearest tick.
  static TimeSpan from_seconds(double seconds);
  static TimeSpan from_minutes(double minutes) { return from_seconds(minutes * 60.0); }
  // later - earlier, both local seconds.
  static TimeSpan between(double earlier, double later) { return from_seconds(later - earlier); }

  int64_t ticks() const { return ticks_; }
  double total_seconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double total_minutes() const { return static_cast<double>(ticks_) / (kTicksPerSecond * 60.0); }
  double total_hours() const { return static_cast<double>(ticks_) / (kTicksPerSecond * 3600.0); }
  double total_days() const { return static_cast<double>(ticks_) / (kTicksPerSecond * 86400.0); }
  int days() const { return static_cast<int>(ticks_ / (kTicksPerSecond * 86400)); }
  int hours() const { return static_cast<int>(ticks_ / (kTicksPerSecond * 3600) % 24); }
  int minutes() const { return static_cast<int>(ticks_ / (kTicksPerSecond * 60) % 60); }
  int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int milliseconds() const { return static_cast<int>(ticks_ / (kTicksPerSecond / 1000) % 1000); }

  friend bool operator==(TimeSpan, TimeSpan) = default;
  friend auto operator<=>(TimeSpan, TimeSpan) = default;

 private:
  int64_t ticks_ = 0;
};

// Number of UTF-16 code units of UTF-8 text. A malformed sequence counts as
// one unit, as a decoder that substitutes U+FFFD would give.
size_t utf16_length(std::string_view utf8);

}  // namespace platform
