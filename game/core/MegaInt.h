// The game's number for amounts that grow without bound: a non-negative
// integer of up to 57 groups in base 1000, least significant group first.
//
// A value type: 57 groups and a length, no heap. Where one amount is shared by
// several holders the code holds a reference to one MegaInt.
//
// Zero has two forms and both matter: the empty number (Length 0) and [0]
// (Length 1). Comparisons decide by length first, so [0] > empty; Equal and
// the zero test (a <= 0) treat both as zero.
//
// A result that would need a 58th group throws MegaIntOverflow; nothing in the
// game reaches one, so it is a loud error rather than a silent saturation.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class Random;
}

namespace RPG {

class MegaIntOverflow : public std::overflow_error {
 public:
  explicit MegaIntOverflow(const std::string& what) : std::overflow_error(what) {}
};

class MegaInt {
 public:
  static constexpr int32_t MEGA_INT_LENGTH = 57;

  // Groups; nums[i] counts 1000^i. Every group at index Length or above is 0.
  std::array<int32_t, MEGA_INT_LENGTH> nums;
  // Groups in use, 0 to 57.
  int32_t cur_step;

  // The empty zero.
  constexpr MegaInt() : nums{}, cur_step(0) {}
  // Groups copied as given, least significant first; Length = their count. No
  // trimming, no range check. More than 57 groups throw MegaIntOverflow.
  MegaInt(std::span<const int32_t> _nums);
  constexpr MegaInt(std::initializer_list<int32_t> _nums) : nums{}, cur_step(0) {
    if (_nums.size() > static_cast<size_t>(MEGA_INT_LENGTH)) ThrowTooManyGroups(_nums.size());
    for (int32_t g : _nums) nums[static_cast<size_t>(cur_step++)] = g;
  }

  constexpr int32_t Length() const { return cur_step; }
  // Stores `value` when it is 0 to 57; otherwise nothing changes (with a log
  // line). Groups dropped by a shorter length are cleared; a longer length adds
  // zero top groups.
  void Length(int32_t value);

  // In place: all groups 0, Length 1.
  void MakeZero();
  // In place: [1].
  void MakeOne();
  // In place: becomes a copy of newVal (itself: no change).
  void operatorSetNewValue(const MegaInt& newVal);

  // In place, the same rules as the operators below.
  void operatorPlusAssing(const MegaInt& add);
  void operatorMinusAssing(const MegaInt& valMinus);
  void operatorMultipleOnFloat(float b);

  // Adds 1 to this number and returns it (not a copy: a++ and ++a both
  // change the number itself and hand back the same object).
  MegaInt& operator++();
  MegaInt& operator++(int);

  // A random number near the range [a, b], drawn from the engine's random
  // source (or `random`); see the .cpp for the exact draw.
  static MegaInt Random(const MegaInt& a, const MegaInt& b);
  static MegaInt Random(const MegaInt& a, const MegaInt& b, platform::Random& random);

  // Both Lengths below 2: group 0 compared; otherwise equal Lengths and groups.
  static bool Equal(const MegaInt& a, const MegaInt& b);

  // Save and database text: groups lowest first joined by ","; "0" when empty.
  std::string ToSaveString() const;
  // Splits at ",", each piece a 32-bit integer (platform::Error when not);
  // Length = number of pieces, nothing trimmed. More than 57 pieces throw
  // MegaIntOverflow.
  static MegaInt Parse(std::string_view _str);
  // Display text: the top group with two decimals and a suffix ("1.23k").
  std::string ToString() const;

  // Display suffixes by Length − 1: "", "k", "m", "b", "t", "aa" … "zz", "aaa" … "zzz".
  static const std::array<std::string_view, MEGA_INT_LENGTH> ch_table;

  // Shared read-only operands.
  static const MegaInt Zero;   // [0]
  static const MegaInt One;    // [1]
  static const MegaInt _01;    // 1,000
  static const MegaInt _05;    // 5,000
  static const MegaInt _0100;  // 100,000
  static const MegaInt _0110;  // 110,000

 private:
  // Storage left unset, for results that write every group themselves.
  struct NoInit {};
  explicit MegaInt(NoInit) : cur_step(0) {}
  friend MegaInt operator+(const MegaInt& a, const MegaInt& b);

  [[noreturn]] static void ThrowTooManyGroups(size_t count);
  friend MegaInt operator*(const MegaInt& a, float f);
  friend MegaInt operator-(const MegaInt& a, const MegaInt& b);
  static void Multiply(const MegaInt& a, float f, MegaInt& out);
  static void Subtract(const MegaInt& a, const MegaInt& b, MegaInt& out);
};

MegaInt operator+(const MegaInt& a, const MegaInt& b);
// Difference when a > b, else the empty zero.
MegaInt operator-(const MegaInt& a, const MegaInt& b);
// Product by windows of two groups, each rounded on its own (see the .cpp). A
// negative or non-finite factor gives zero with a log line.
MegaInt operator*(const MegaInt& a, float f);

bool operator>(const MegaInt& a, const MegaInt& b);
bool operator<(const MegaInt& a, const MegaInt& b);
bool operator<=(const MegaInt& a, const MegaInt& b);
bool operator>=(const MegaInt& a, const MegaInt& b);
// The zero test: true for both zero forms. The integer is not consulted
// (callers write a <= 0).
bool operator<=(const MegaInt& a, int);

namespace detail {
// Tests: turns the AVX2 addition kernel off (or back on where the processor has it).
void UseWideAddition(bool enabled);
}  // namespace detail

inline constexpr std::array<std::string_view, MegaInt::MEGA_INT_LENGTH> MegaInt::ch_table = {
    "",    "k",   "m",   "b",   "t",   "aa",  "bb",  "cc",  "dd",  "ee",  "ff",  "gg",
    "hh",  "ii",  "jj",  "kk",  "ll",  "mm",  "nn",  "oo",  "pp",  "qq",  "rr",  "ss",
    "tt",  "uu",  "vv",  "ww",  "xx",  "yy",  "zz",  "aaa", "bbb", "ccc", "ddd", "eee",
    "fff", "ggg", "hhh", "iii", "jjj", "kkk", "lll", "mmm", "nnn", "ooo", "ppp", "qqq",
    "rrr", "sss", "ttt", "uuu", "vvv", "www", "xxx", "yyy", "zzz"};

inline constexpr MegaInt MegaInt::Zero{0};
inline constexpr MegaInt MegaInt::One{1};
inline constexpr MegaInt MegaInt::_01{0, 1};
inline constexpr MegaInt MegaInt::_05{0, 5};
inline constexpr MegaInt MegaInt::_0100{0, 100};
inline constexpr MegaInt MegaInt::_0110{0, 110};

}  // namespace RPG
