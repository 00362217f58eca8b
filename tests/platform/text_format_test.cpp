/*
 * Pins down the exact text that numbers, booleans, dates and time spans are written as, and what
 * is accepted when they are read back. Most tests are tables of input and expected result, with
 * separate lists for input that must be refused. Refusals come in two kinds, text of the wrong
 * form and well-formed values out of range, and expect_error checks the message to tell them
 * apart. Parsing failures are platform::Error, while bad arguments to the formatting functions are
 * expected as ArgumentError. Random round trips and a decimal-comma locale cover what tables
 * cannot.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/error.h"
#include "platform/random.h"

namespace {

// Expects a platform::Error whose text contains `fragment`.
template <class F>
void expect_error(F&& f, const std::string& fragment, const std::string& context) {
  try {
    f();
    // Reached only if f returned normally. An exception of another type is not caught below and
    // leaves the helper, so it also fails the test.
    ADD_FAILURE() << "no error for " << context;
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << context << ": " << e.what();
  }
}

TEST(TextFormat, Integers) {
  EXPECT_EQ(platform::format_int(0), "0");
  EXPECT_EQ(platform::format_int(-42), "-42");
  // The magnitude of this value does not fit in an int64_t, so a formatter that negated first
  // would overflow.
  EXPECT_EQ(platform::format_int(INT64_MIN), "-9223372036854775808");
  // Whitespace around the number, one leading sign and leading zeros are all accepted, and both
  // ends of the 32-bit range must be reachable.
  const std::pair<const char*, int32_t> good[] = {
      {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"\t\r\n12\n", 12}, {"007", 7},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-0", 0},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(platform::parse_int(text), value) << text;
  // The last entry is an Arabic-Indic digit one: only ASCII digits count.
  for (const char* text : {"", "  ", "-", "+-1", "- 1", "1.0", "1e3", "0x10", "12a", "1 2", "١"})
    expect_error([&] { platform::parse_int(text); }, "is not a 32-bit integer", text);
  // One past each end, then a number too long even for 64 bits, which must still be reported as
  // out of range and not as malformed.
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"})
    expect_error([&] { platform::parse_int(text); }, "out of range", text);
  EXPECT_EQ(platform::parse_int64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(platform::parse_int64(" 9223372036854775807"), INT64_MAX);
  expect_error([] { platform::parse_int64("9223372036854775808"); }, "out of range", "int64 max + 1");
}

TEST(TextFormat, FloatsReadBackToTheSameValue) {
  // A fixed seed, so a failing value turns up again on the next run.
  platform::Random random(99);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns cover every exponent, subnormals included.
    uint32_t bits = static_cast<uint32_t>(random.range_exclusive(0, 1 << 16)) << 16 |
                    static_cast<uint32_t>(random.range_exclusive(0, 1 << 16));
    float f = std::bit_cast<float>(bits);
    // Many bit patterns are NaN but they share one text, so the bits cannot come back.
    if (std::isnan(f)) continue;
    // Comparing bits also tells -0 from 0, which comparing floats would not.
    ASSERT_EQ(std::bit_cast<uint32_t>(platform::parse_float(platform::format_float(f))), bits)
        << platform::format_float(f);
    // The factor moves the value off the float grid, so the double needs more digits than a float
    // could supply.
    double d = static_cast<double>(f) * 1.000000000123;
    ASSERT_EQ(platform::parse_double(platform::format_double(d)), d) << platform::format_double(d);
  }
  // The shortest text that reads back is expected, not the stored value's full expansion, which
  // for 0.1f begins 0.10000000149.
  EXPECT_EQ(platform::format_float(0.1f), "0.1");
  EXPECT_EQ(platform::format_float(1.5f), "1.5");
  EXPECT_EQ(platform::format_float(100.0f), "100");
  EXPECT_EQ(platform::format_double(0.1), "0.1");
  EXPECT_EQ(platform::format_float(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(platform::format_float(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(platform::format_float(std::nanf("")), "NaN");
  EXPECT_TRUE(std::isnan(platform::parse_float("NaN")));
  EXPECT_EQ(platform::parse_float("-Infinity"), -std::numeric_limits<float>::infinity());
}

TEST(TextFormat, FloatParsing) {
  // A point may lack digits on one side, and a value too small for a float, such as 1e-60, becomes
  // zero without an error.
  const std::pair<const char*, float> good[] = {
      {" 1.5 ", 1.5f}, {"+2", 2.0f}, {"-0.25", -0.25f}, {".5", 0.5f}, {"5.", 5.0f},
      {"1e3", 1000.0f}, {"1E-2", 0.01f}, {"2.5e+1", 25.0f}, {"1e-60", 0.0f}, {"0.1", 0.1f},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(platform::parse_float(text), value) << text;
  // Underflow keeps the sign: the result is -0, which an equality check could not show.
  EXPECT_TRUE(std::signbit(platform::parse_float("-1e-60")));
  for (const char* text : {"", " ", "1,5", "abc", "1.5x", "--1", "+-1", "1e", "e5", ".", "0x10", "1 2", "1.5f"})
    expect_error([&] { platform::parse_float(text); }, "is not a float", text);
  // Too large is an error where too small is not. The largest float is about 3.4e38, so 1e39 fails
  // here yet is accepted as a double below.
  expect_error([] { platform::parse_float("1e39"); }, "out of range", "1e39");
  expect_error([] { platform::parse_double("1e400"); }, "out of range", "1e400");
  // The exponent itself overflows any integer type, and must still be taken as huge in spite of
  // the small digits before it.
  expect_error([] { platform::parse_double("0.01e99999999999999999999"); }, "out of range", "huge exponent");
  EXPECT_EQ(platform::parse_double("1e-99999"), 0.0);
  // About 1.2e-52, below the smallest subnormal float of about 1.4e-45, despite the nine digits in
  // front.
  EXPECT_EQ(platform::parse_float("123456789e-60"), 0.0f);
  EXPECT_EQ(platform::parse_double("1e39"), 1e39);
}

TEST(TextFormat, NumbersIgnoreTheProcessLocale) {
  const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  const char* chosen = nullptr;
  // setlocale returns null and changes nothing when a locale is not installed, so the first
  // success is the one in force. If none succeeds, the skip below has nothing to restore.
  for (const char* name : comma_locales)
    if (std::setlocale(LC_NUMERIC, name)) {
      chosen = name;
      break;
    }
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(platform::format_float(1.5f), "1.5");
  EXPECT_EQ(platform::parse_float("1.5"), 1.5f);
  EXPECT_EQ(platform::format_fixed(2.675f, 2), "2.68");
  EXPECT_EQ(platform::format_general(0.25f), "0.25");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(TextFormat, FixedDecimalsRoundHalvesAwayFromZeroAfterSignificantDigits) {
  struct FloatCase {
    float value;
    int decimals;
    const char* expected;
  };
  // Two roundings in sequence: to 7 significant digits, then to the decimals asked for, with
  // halves going away from zero. 16777217 is stored as 16777216, becomes 1677722 at 7 digits and
  // is filled up with a zero to 16777220. A result that rounds to zero loses its minus sign, as
  // -0.001 does.
  const FloatCase floats[] = {
      {2.675f, 2, "2.68"},       // 2.67499995… is 2.675000 at 7 digits
      {1.005f, 2, "1.01"},       // 1.00499999… likewise
      {0.125f, 2, "0.13"},       {-0.125f, 2, "-0.13"},     {0.5f, 0, "1"},
      {1.5f, 0, "2"},            {2.5f, 0, "3"},            {-2.5f, 0, "-3"},
      {0.96f, 1, "1.0"},         {9.995f, 2, "10.00"},      {123456789.0f, 2, "123456800.00"},
      {0.0f, 2, "0.00"},         {-0.0f, 0, "0"},           {-0.001f, 2, "0.00"},
      {0.0001f, 3, "0.000"},     {0.0005f, 3, "0.001"},     {1e-10f, 2, "0.00"},
      {3.14159274f, 0, "3"},     {1234.5f, 0, "1235"},      {0.3f, 5, "0.30000"},
      {16777217.0f, 0, "16777220"},
  };
  for (const FloatCase& c : floats)
    EXPECT_EQ(platform::format_fixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;

  struct DoubleCase {
    double value;
    int decimals;
    const char* expected;
  };
  // A double keeps more digits than a float but fewer than 17: the final 4 of 0.30000000000000004
  // is gone even when 17 decimals are asked for, and zeros fill the places.
  const DoubleCase doubles[] = {
      {2.675, 2, "2.68"},   {1.005, 2, "1.01"},       {0.1 + 0.2, 2, "0.30"}, {1e20, 0, "100000000000000000000"},
      {-1.5, 0, "-2"},      {123.456789, 4, "123.4568"}, {0.30000000000000004, 17, "0.30000000000000000"},
      {-0.0004, 3, "0.000"}, {999.9999999999999, 2, "1000.00"},
  };
  for (const DoubleCase& c : doubles)
    EXPECT_EQ(platform::format_fixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;

  EXPECT_EQ(platform::format_fixed(42, 2), "42.00");  // integers pick the double form
  // Values that are not finite ignore the number of decimals.
  EXPECT_EQ(platform::format_fixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
  EXPECT_EQ(platform::format_fixed(std::nanf(""), 2), "NaN");
  EXPECT_THROW(platform::format_fixed(1.0, -1), platform::ArgumentError);
}

TEST(TextFormat, TwoDigitsAndGeneralForm) {
  // Two digits is a minimum, so 123 is not cut, and the sign is not counted: -5 gives "-05".
  const std::pair<int, const char*> two[] = {{0, "00"}, {5, "05"}, {12, "12"}, {123, "123"}, {-5, "-05"}};
  for (const auto& [v, text] : two) EXPECT_EQ(platform::format_two_digits(v), text);
  EXPECT_EQ(platform::format_two_digits(INT32_MIN), "-2147483648");

  // At most 7 significant digits, without trailing zeros. The exponent form starts where the whole
  // part would need 8 digits (1e7) or the value falls below 0.0001, and its exponent has a sign
  // and at least two digits. 99999999 is stored as 100000000, hence "1E+08".
  const std::pair<float, const char*> general[] = {
      {1.0f, "1"},          {1.5f, "1.5"},        {0.25f, "0.25"},     {0.1f, "0.1"},
      {-2.5f, "-2.5"},      {100.0f, "100"},      {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},      {0.0001f, "0.0001"},  {0.00001f, "1E-05"}, {1.5e-7f, "1.5E-07"},
      {3.33333333f, "3.333333"}, {0.90000004f, "0.9"}, {0.0f, "0"},  {-0.0f, "0"},
      {1e38f, "1E+38"},     {9999999.0f, "9999999"}, {99999999.0f, "1E+08"}, {0.000123f, "0.000123"},
  };
  for (const auto& [v, text] : general) EXPECT_EQ(platform::format_general(v), text) << v;
}

TEST(TextFormat, Booleans) {
  EXPECT_EQ(platform::format_bool(true), "True");
  EXPECT_EQ(platform::format_bool(false), "False");
  // Case and surrounding whitespace are ignored, but the word must be complete; 1 and 0 are
  // refused below.
  for (const char* t : {"True", "true", "TRUE", " tRuE\n"}) EXPECT_TRUE(platform::parse_bool(t)) << t;
  for (const char* t : {"False", "false", "FALSE"}) EXPECT_FALSE(platform::parse_bool(t)) << t;
  for (const char* t : {"", "yes", "1", "0", "Tru", "truee"})
    expect_error([&] { platform::parse_bool(t); }, "is not a boolean", t);
}

TEST(TextFormat, DateTimesInOneFixedForm) {
  struct Case {
    double seconds;
    const char* text;
    const char* compact;
  };
  // Seconds count from 1970 in UTC and are negative before it. The third case is a leap day in a
  // century year divisible by 400, and the last two are the last second of year 9999 and the first
  // of year 1.
  const Case cases[] = {
      {0.0, "1970-01-01 00:00:00", "19700101-000000"},
      {1798761600.0, "2027-01-01 00:00:00", "20270101-000000"},
      {951782400.0 + 3600 * 13 + 60 * 5 + 9, "2000-02-29 13:05:09", "20000229-130509"},
      {-1.0, "1969-12-31 23:59:59", "19691231-235959"},
      {253402300799.0, "9999-12-31 23:59:59", "99991231-235959"},
      {-62135596800.0, "0001-01-01 00:00:00", "00010101-000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::format_datetime(c.seconds), c.text);
    EXPECT_EQ(platform::format_datetime_compact(c.seconds), c.compact);
    EXPECT_EQ(platform::parse_datetime(c.text), c.seconds) << c.text;
  }
  // Fractions of a second are dropped, toward the past.
  EXPECT_EQ(platform::format_datetime(59.9), "1970-01-01 00:00:59");
  // Dropping the fraction toward zero would give 1970-01-01 00:00:00 here; rounding down to -1
  // gives the second before.
  EXPECT_EQ(platform::format_datetime(-0.5), "1969-12-31 23:59:59");
  platform::DateTimeFields f = platform::datetime_fields(951782400.0 + 86399.0);
  EXPECT_EQ(f.year, 2000);
  EXPECT_EQ(f.month, 2);
  EXPECT_EQ(f.day, 29);
  EXPECT_EQ(f.hour, 23);
  EXPECT_EQ(f.minute, 59);
  EXPECT_EQ(f.second, 59);
  EXPECT_EQ(platform::parse_datetime(" 2027-01-01 00:00:00\n"), 1798761600.0);

  // Wrong shape: every field needs its full width and the exact separators, and nothing may follow
  // the seconds.
  for (const char* bad : {"", "2027-1-01 00:00:00", "2027-01-01T00:00:00", "2027/01/01 00:00:00",
                          "2027-01-01 00:00:00.5", "27-01-01 00:00:00", "2027-01-01 0:00:00"})
    expect_error([&] { platform::parse_datetime(bad); }, "is not a date-time of the form yyyy-MM-dd HH:mm:ss", bad);
  // The right shape with an impossible field, which the message must name with its value. 2027 is
  // not a leap year, so February 29 is refused.
  const std::pair<const char*, const char*> out_of_range[] = {
      {"2027-02-29 00:00:00", "day 29"}, {"2027-13-01 00:00:00", "month 13"}, {"2027-00-10 00:00:00", "month 0"},
      {"2027-01-00 00:00:00", "day 0"},  {"2027-01-01 24:00:00", "hour 24"},  {"2027-01-01 00:60:00", "minute 60"},
      {"2027-01-01 00:00:60", "second 60"}, {"0000-01-01 00:00:00", "year 0"},
  };
  for (const auto& [bad, field] : out_of_range) expect_error([&] { platform::parse_datetime(bad); }, field, bad);
  // NaN and a time far outside the calendar have no fields to print, so they throw instead of
  // giving a meaningless date.
  EXPECT_THROW(platform::format_datetime(std::nan("")), platform::ArgumentError);
  EXPECT_THROW(platform::format_datetime(1e300), platform::ArgumentError);
}

TEST(TextFormat, TimeSpansGiveTotalsAndParts) {
  platform::TimeSpan span = platform::TimeSpan::between(1000.0, 1000.0 + 93725.5);  // 1 d 2 h 2 min 5.5 s
  EXPECT_DOUBLE_EQ(span.total_seconds(), 93725.5);
  EXPECT_DOUBLE_EQ(span.total_minutes(), 93725.5 / 60.0);
  // The parts are remainders, not totals: 93725.5 s is 26 hours in all, but hours() gives the 2
  // left after one day.
  EXPECT_EQ(span.days(), 1);
  EXPECT_EQ(span.hours(), 2);
  EXPECT_EQ(span.minutes(), 2);
  EXPECT_EQ(span.seconds(), 5);
  EXPECT_EQ(span.milliseconds(), 500);

  platform::TimeSpan negative = platform::TimeSpan::from_seconds(-90.0);
  // Negative spans split toward zero, so each part carries the sign: -90 s is -1 min and -30 s,
  // not -2 min and +30 s.
  EXPECT_EQ(negative.minutes(), -1);
  EXPECT_EQ(negative.seconds(), -30);
  EXPECT_DOUBLE_EQ(negative.total_minutes(), -1.5);
  // Spans made from different units must compare exactly equal.
  EXPECT_EQ(platform::TimeSpan::from_minutes(10.0), platform::TimeSpan::from_seconds(600.0));
  EXPECT_LT(negative, span);
  EXPECT_THROW(platform::TimeSpan::from_seconds(1e300), platform::ArgumentError);
}

TEST(TextFormat, Utf16Length) {
  // Characters above U+FFFF take two units, the others one. Bad bytes are counted, not refused: a
  // sequence cut short is one unit however many of its bytes are there, while bytes that cannot
  // belong together count one each.
  const std::pair<const char*, size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9", 1},                // é
      {"\xE2\x82\xAC", 1},            // €
      {"\xF0\x9F\x98\x80", 2},        // an emoji: a surrogate pair
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6},  // Привет
      {"\xE4\xB8\xAD\xE6\x96\x87", 2},  // 中文
      {"\xFF", 1},
      {"\xE2\x82", 1},                // cut short
      {"\xF0\x9F\x98", 1},
      {"\xED\xA0\x80", 3},            // an encoded surrogate: three bad bytes
      {"\xC0\xAF", 2},                // an overlong form
      {"a\x80z", 3},
  };
  for (const auto& [text, units] : cases) EXPECT_EQ(platform::utf16_length(text), units) << text;
}

}  // namespace
