// Text forms of numbers, booleans and dates: one locale-independent form for
// saves, and the game's display patterns. Parsers throw platform::Error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string format_int(int64_t value);
int32_t parse_int(std::string_view text);       // whole text, optional sign, surrounding blanks allowed
int64_t parse_int64(std::string_view text);
// Shortest text that reads back to the same float ("0.1", "1.5E-05" style is not used: plain decimal or exponent).
std::string format_float(float value);
float parse_float(std::string_view text);        // decimal point whatever the locale
std::string format_double(double value);
double parse_double(std::string_view text);

std::string format_bool(bool value);              // "True" / "False"
bool parse_bool(std::string_view text);           // any letter case

// Display patterns.
std::string format_fixed(double value, int decimals);   // "F0", "F2", "0.00"
std::string format_two_digits(int value);               // "{0:00}"
std::string format_general(float value);                // "1", "1.5", "0.25" (no trailing zeros)

// Local date-times as seconds since 1970-01-01 00:00:00 local (with fraction).
std::string format_datetime(double local_seconds);      // "yyyy-MM-dd HH:mm:ss"
double parse_datetime(std::string_view text);
std::string format_datetime_compact(double local_seconds);  // "yyyyMMdd-HHmmss"
struct DateTimeFields {
  int year, month, day, hour, minute, second;
};
DateTimeFields datetime_fields(double local_seconds);

// Number of UTF-16 code units of UTF-8 text.
size_t utf16_length(std::string_view utf8);

}  // namespace platform
