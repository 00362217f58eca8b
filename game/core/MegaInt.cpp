#include "game/core/MegaInt.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/text_format.h"

namespace RPG {
namespace {

constexpr int kMax = MegaInt::MEGA_INT_LENGTH;

// Groups are int32 but may hold anything a save or an array gave them; sums
// and differences are taken in 64 bits and stored back modulo 2^32 (C++20
// defines that), so malformed input never means undefined behaviour.
inline int32_t Narrow(int64_t v) { return static_cast<int32_t>(v); }

[[noreturn]] void ThrowOverflow(const char* operation) {
  throw MegaIntOverflow(std::string("MegaInt: ") + operation + " needs more than 57 groups");
}

// Drops zero top groups, keeping at least one group.
inline void TrimTop(MegaInt& r) {
  while (r.cur_step > 1 && r.nums[static_cast<size_t>(r.cur_step - 1)] == 0) --r.cur_step;
}

// One window product: single-precision product, rounded half to even.
inline int64_t WindowProduct(int64_t window, float f) {
  const float product = static_cast<float>(window) * f;
  const float rounded = std::nearbyint(product);
  // Beyond 64 bits the result needs far more groups than any amount of the game.
  if (!(rounded < 9.0e18f && rounded > -9.0e18f)) ThrowOverflow("multiplication");
  return static_cast<int64_t>(rounded);
}

}  // namespace

void MegaInt::ThrowTooManyGroups(size_t count) {
  throw MegaIntOverflow("MegaInt: " + std::to_string(count) + " groups given, at most 57 fit");
}

MegaInt::MegaInt(std::span<const int32_t> _nums) : nums{}, cur_step(0) {
  if (_nums.size() > static_cast<size_t>(kMax)) ThrowTooManyGroups(_nums.size());
  if (!_nums.empty()) std::memcpy(nums.data(), _nums.data(), _nums.size() * sizeof(int32_t));
  cur_step = static_cast<int32_t>(_nums.size());
}

void MegaInt::Length(int32_t value) {
  if (value < 0 || value > kMax) {
    platform::log_warning("MegaInt: Length " + std::to_string(value) + " refused");
    return;
  }
  // Dropped groups are cleared so that every group at Length or above stays 0.
  for (int32_t i = value; i < cur_step; ++i) nums[static_cast<size_t>(i)] = 0;
  cur_step = value;
}

void MegaInt::MakeZero() {
  nums.fill(0);
  cur_step = 1;
}

void MegaInt::MakeOne() {
  nums.fill(0);
  nums[0] = 1;
  cur_step = 1;
}

void MegaInt::operatorSetNewValue(const MegaInt& newVal) {
  if (&newVal == this) return;
  *this = newVal;
}

// ----- addition -----

// Addition is on the hottest paths (every kill, tap and regeneration tick), so
// the carries are found all at once instead of group by group: with the group
// sums s, a group makes a carry when s > 999 and passes one on when s == 999;
// as bit masks over the groups, the binary sum (make | pass) + make carries
// exactly through them, and ((make | pass) + make) ^ pass has bit i set when
// group i receives a carry. The result is the group-by-group rule's (a sum of
// 1000 or more loses 1000 and carries 1).
//
// Each kernel writes all 57 groups of `r`: groups 0 .. used − 1 from the
// operands, 0 above (both operands hold 0 there). It returns the carry-in mask.
namespace {

inline void MakeMasks(int32_t s, int i, uint64_t& make, uint64_t& pass) {
  make |= uint64_t(s > 999) << i;
  pass |= uint64_t(s == 999) << i;
}

inline int32_t Settle(int32_t s, uint64_t carry_in, int i) {
  const int32_t t = Narrow(int64_t{s} + int64_t((carry_in >> i) & 1));
  return t > 999 ? t - 1000 : t;
}

#if defined(__SSE2__)
// 4 groups a vector: 14 vectors, and group 56 on its own.
uint64_t AddSse2(const MegaInt& a, const MegaInt& b, MegaInt& r, int32_t used) {
  constexpr int kVectors = kMax / 4;
  const int vectors = used > kVectors * 4 ? kVectors : (used + 3) / 4;
  const __m128i k999 = _mm_set1_epi32(999);
  uint64_t make = 0, pass = 0;
  for (int v = 0; v < vectors; ++v) {
    const size_t at = static_cast<size_t>(v * 4);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a.nums[at]));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.nums[at]));
    const __m128i sum = _mm_add_epi32(x, y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&r.nums[at]), sum);
    make |= uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(sum, k999))))) << (v * 4);
    pass |= uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(sum, k999))))) << (v * 4);
  }
  int32_t last = 0;
  if (used > kVectors * 4) {
    last = Narrow(int64_t{a.nums[kMax - 1]} + b.nums[kMax - 1]);
    MakeMasks(last, kMax - 1, make, pass);
  }
  const uint64_t carry_in = ((make | pass) + make) ^ pass;
  alignas(16) static constexpr int32_t kBits[16][4] = {
      {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0},
      {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
  const __m128i k1000 = _mm_set1_epi32(1000);
  for (int v = 0; v < vectors; ++v) {
    __m128i* out = reinterpret_cast<__m128i*>(&r.nums[static_cast<size_t>(v * 4)]);
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(kBits[(carry_in >> (v * 4)) & 15]));
    __m128i t = _mm_add_epi32(_mm_loadu_si128(out), c);
    t = _mm_sub_epi32(t, _mm_and_si128(_mm_cmpgt_epi32(t, k999), k1000));
    _mm_storeu_si128(out, t);
  }
  for (int v = vectors; v < kVectors; ++v)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&r.nums[static_cast<size_t>(v * 4)]), _mm_setzero_si128());
  r.nums[kMax - 1] = Settle(last, carry_in, kMax - 1);
  return carry_in;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define MEGAINT_HAS_AVX2_KERNEL 1
// 8 groups a vector: 7 vectors, and group 56 on its own. Chosen at run time
// for long numbers on processors that have AVX2.
__attribute__((target("avx2"))) uint64_t AddAvx2(const MegaInt& a, const MegaInt& b, MegaInt& r, int32_t used) {
  constexpr int kVectors = kMax / 8;
  const int vectors = used > kVectors * 8 ? kVectors : (used + 7) / 8;
  const __m256i k999 = _mm256_set1_epi32(999);
  // The sums stay in registers between the two passes.
  __m256i sum[kVectors];
  uint64_t make = 0, pass = 0;
  for (int v = 0; v < vectors; ++v) {
    const size_t at = static_cast<size_t>(v * 8);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&a.nums[at]));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&b.nums[at]));
    sum[v] = _mm256_add_epi32(x, y);
    make |= uint64_t(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(sum[v], k999))))) << (v * 8);
    pass |= uint64_t(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(sum[v], k999))))) << (v * 8);
  }
  int32_t last = 0;
  if (used > kVectors * 8) {
    last = Narrow(int64_t{a.nums[kMax - 1]} + b.nums[kMax - 1]);
    MakeMasks(last, kMax - 1, make, pass);
  }
  const uint64_t carry_in = ((make | pass) + make) ^ pass;
  const __m256i lane = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i k1000 = _mm256_set1_epi32(1000);
  const __m256i one = _mm256_set1_epi32(1);
  for (int v = 0; v < vectors; ++v) {
    const __m256i bits = _mm256_set1_epi32(int((carry_in >> (v * 8)) & 255));
    const __m256i c = _mm256_and_si256(_mm256_srlv_epi32(bits, lane), one);
    __m256i t = _mm256_add_epi32(sum[v], c);
    t = _mm256_sub_epi32(t, _mm256_and_si256(_mm256_cmpgt_epi32(t, k999), k1000));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&r.nums[static_cast<size_t>(v * 8)]), t);
  }
  for (int v = vectors; v < kVectors; ++v)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&r.nums[static_cast<size_t>(v * 8)]), _mm256_setzero_si256());
  r.nums[kMax - 1] = Settle(last, carry_in, kMax - 1);
  return carry_in;
}

bool& WideAddition() {
  static bool enabled = __builtin_cpu_supports("avx2");
  return enabled;
}
#endif

}  // namespace

namespace detail {
void UseWideAddition(bool enabled) {
#if defined(MEGAINT_HAS_AVX2_KERNEL)
  WideAddition() = enabled && __builtin_cpu_supports("avx2");
#else
  (void)enabled;
#endif
}
}  // namespace detail

namespace {
// r may be a or b itself: every kernel reads a group before it writes it.
void AddInto(const MegaInt& a, const MegaInt& b, MegaInt& r) {
  const int32_t len = a.cur_step > b.cur_step ? a.cur_step : b.cur_step;
  // Groups 0 .. len take part: group len receives the carry out of the top.
  const int32_t used = len < kMax ? len + 1 : kMax;
  uint64_t carry_in;
#if defined(MEGAINT_HAS_AVX2_KERNEL)
  // Short numbers stay on SSE2: the wide kernel's fixed cost is higher.
  if (used > 16 && WideAddition()) {
    carry_in = AddAvx2(a, b, r, used);
  } else {
    carry_in = AddSse2(a, b, r, used);
  }
#elif defined(__SSE2__)
  carry_in = AddSse2(a, b, r, used);
#else
  // The group-by-group rule; the carry-in mask is built as it goes.
  carry_in = 0;
  int64_t carry = 0;
  for (int32_t i = 0; i < used; ++i) {
    const size_t u = static_cast<size_t>(i);
    int64_t sum = int64_t{a.nums[u]} + b.nums[u] + carry;
    carry_in |= uint64_t(carry) << i;
    carry = sum >= 1000 ? 1 : 0;
    r.nums[u] = Narrow(sum - carry * 1000);
  }
  carry_in |= uint64_t(carry) << used;
  for (int32_t i = used; i < kMax; ++i) r.nums[static_cast<size_t>(i)] = 0;
#endif
  // Bit len of the mask is the carry out of the top group (bit 57 past the last).
  if ((carry_in >> len) & 1) {
    if (len >= kMax) ThrowOverflow("addition");
    r.cur_step = len + 1;
  } else {
    r.cur_step = len;
  }
}
}  // namespace

MegaInt operator+(const MegaInt& a, const MegaInt& b) {
  MegaInt r{MegaInt::NoInit{}};
  AddInto(a, b, r);
  return r;
}

void MegaInt::operatorPlusAssing(const MegaInt& add) {
  // Below 57 groups nothing can overflow, so the sum goes straight into this
  // number; at 57 it is built aside so that an overflow changes nothing.
  if (cur_step < kMax && add.cur_step < kMax) {
    AddInto(*this, add, *this);
  } else {
    *this = *this + add;
  }
}

// ----- subtraction -----

// Groups are taken from the top down. A top group that comes out 0 (or
// negative, which only a zero top group in an operand can cause) is dropped
// and the next one down becomes the top; a negative group below the top
// borrows from the first positive group above it. Zero top groups that
// borrows leave are dropped at the end.
void MegaInt::Subtract(const MegaInt& a, const MegaInt& b, MegaInt& out) {
  if (!(a > b)) {
    out = MegaInt();
    return;
  }
  MegaInt r;
  int32_t top = a.cur_step;  // current Length
  for (int32_t i = a.cur_step - 1; i >= 0; --i) {
    const size_t ui = static_cast<size_t>(i);
    int64_t g = int64_t{a.nums[ui]} - b.nums[ui];
    if (i == top - 1) {
      if (g <= 0) {
        // Dropped: the group stays 0 and the top moves down.
        top = i;
        continue;
      }
      r.nums[ui] = Narrow(g);
      continue;
    }
    if (g < 0) {
      for (int32_t k = i + 1; k < top; ++k) {
        const size_t uk = static_cast<size_t>(k);
        if (r.nums[uk] > 0) {
          r.nums[uk] -= 1;
          for (int32_t m = i + 1; m < k; ++m) r.nums[static_cast<size_t>(m)] = 999;
          break;
        }
      }
      g += 1000;
    }
    r.nums[ui] = Narrow(g);
  }
  int32_t len = top;
  while (len > 0 && r.nums[static_cast<size_t>(len - 1)] == 0) --len;
  r.cur_step = len;
  out = r;
}

MegaInt operator-(const MegaInt& a, const MegaInt& b) {
  MegaInt r;
  MegaInt::Subtract(a, b, r);
  return r;
}

void MegaInt::operatorMinusAssing(const MegaInt& valMinus) { Subtract(*this, valMinus, *this); }

// ----- multiplication by a float -----

// Window j is the two groups j and j−1 of the operand read as one number
// below a million; its product writes result groups j−1 and j, the next window
// overwriting group j. Only the last window's overflow becomes new top groups.
void MegaInt::Multiply(const MegaInt& a, float f, MegaInt& out) {
  const int32_t len = a.cur_step;
  if (len <= 0) {
    out = MegaInt();
    return;
  }
  if (!std::isfinite(f) || f < 0.0f) {
    platform::log_warning("MegaInt: factor " + std::to_string(f) + " is not a finite non-negative number; the product is 0");
    out = MegaInt{0};
    return;
  }
  MegaInt r;
  int64_t p = WindowProduct(a.nums[0], f);
  r.nums[0] = Narrow(p % 1000);
  int64_t overflow = p / 1000;
  for (int32_t j = 1; j < len; ++j) {
    const int64_t window = int64_t{a.nums[static_cast<size_t>(j)]} * 1000 + a.nums[static_cast<size_t>(j - 1)];
    p = WindowProduct(window, f);
    r.nums[static_cast<size_t>(j - 1)] = Narrow(p % 1000);
    r.nums[static_cast<size_t>(j)] = Narrow((p / 1000) % 1000);
    overflow = p / 1000000;
  }
  r.cur_step = len;
  if (overflow <= 0) {
    TrimTop(r);
  } else {
    int32_t idx = len;
    while (overflow > 0) {
      if (idx >= kMax) ThrowOverflow("multiplication");
      r.nums[static_cast<size_t>(idx++)] = Narrow(overflow % 1000);
      overflow /= 1000;
    }
    r.cur_step = idx;
  }
  out = r;
}

MegaInt operator*(const MegaInt& a, float f) {
  MegaInt r;
  MegaInt::Multiply(a, f, r);
  return r;
}

void MegaInt::operatorMultipleOnFloat(float b) { Multiply(*this, b, *this); }

// ----- increment -----

MegaInt& MegaInt::operator++() {
  if (cur_step <= 0) {
    cur_step = 1;
    nums[0] = 1;
    return *this;
  }
  // Work on a copy so that an overflow leaves the number unchanged.
  MegaInt r = *this;
  r.nums[0] = Narrow(int64_t{r.nums[0]} + 1);
  for (int32_t i = 0; i < r.cur_step && r.nums[static_cast<size_t>(i)] >= 1000; ++i) {
    if (i + 1 >= kMax) ThrowOverflow("increment");
    r.nums[static_cast<size_t>(i)] -= 1000;
    r.nums[static_cast<size_t>(i + 1)] = Narrow(int64_t{r.nums[static_cast<size_t>(i + 1)]} + 1);
    if (i + 1 == r.cur_step) ++r.cur_step;
  }
  *this = r;
  return *this;
}

MegaInt& MegaInt::operator++(int) { return ++*this; }

// ----- comparisons -----

namespace {
// The highest index below `len` where the groups differ, or −1. The top group
// decides most comparisons; below it four groups are compared at a time.
inline int HighestDifference(const MegaInt& a, const MegaInt& b, int32_t len) {
  if (len <= 0) return -1;
  if (a.nums[static_cast<size_t>(len - 1)] != b.nums[static_cast<size_t>(len - 1)]) return len - 1;
#if defined(__SSE2__)
  // Vector v covers groups 4v .. 4v + 3 (all below 56). Groups above len − 2
  // that a vector also reads are the top (equal) or 0 in both.
  auto differ = [&](int v) {
    const size_t at = static_cast<size_t>(v * 4);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a.nums[at]));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.nums[at]));
    return ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y)))) & 15u;
  };
  int v = (len - 2) / 4;
  // Two vectors a step while both are equal.
  for (; v >= 1; v -= 2) {
    const unsigned high = differ(v), low = differ(v - 1);
    if ((high | low) == 0) continue;
    if (high != 0) return v * 4 + (31 - __builtin_clz(high));
    return (v - 1) * 4 + (31 - __builtin_clz(low));
  }
  if (v == 0) {
    const unsigned d = differ(0);
    if (d != 0) return 31 - __builtin_clz(d);
  }
  return -1;
#else
  for (int32_t i = len - 2; i >= 0; --i)
    if (a.nums[static_cast<size_t>(i)] != b.nums[static_cast<size_t>(i)]) return i;
  return -1;
#endif
}
}  // namespace

bool operator>(const MegaInt& a, const MegaInt& b) {
  if (a.cur_step != b.cur_step) return a.cur_step > b.cur_step;
  const int i = HighestDifference(a, b, a.cur_step);
  return i >= 0 && a.nums[static_cast<size_t>(i)] > b.nums[static_cast<size_t>(i)];
}

bool operator<(const MegaInt& a, const MegaInt& b) { return b > a; }

bool operator<=(const MegaInt& a, const MegaInt& b) { return !(a > b); }

// Unlike a > b, a longer a is not decided by length: its groups are read
// against b's (0 above b's Length), so [5, 0] >= [7] is false.
bool operator>=(const MegaInt& a, const MegaInt& b) {
  if (a.cur_step < b.cur_step) return false;
  const int i = HighestDifference(a, b, a.cur_step);
  return i < 0 || a.nums[static_cast<size_t>(i)] > b.nums[static_cast<size_t>(i)];
}

bool operator<=(const MegaInt& a, int) { return a.cur_step == 0 || (a.cur_step == 1 && a.nums[0] == 0); }

bool MegaInt::Equal(const MegaInt& a, const MegaInt& b) {
  if (a.cur_step < 2 && b.cur_step < 2) return a.nums[0] == b.nums[0];
  if (a.cur_step != b.cur_step) return false;
  return std::memcmp(a.nums.data(), b.nums.data(), static_cast<size_t>(a.cur_step) * sizeof(int32_t)) == 0;
}

// ----- random draw -----

MegaInt MegaInt::Random(const MegaInt& a, const MegaInt& b) {
  return Random(a, b, engine::Engine::current().random());
}

// For damage rolls between a minimum and a maximum. With one group each the
// draw is uniform in [a, b). Otherwise the result starts as b, the number c of
// top groups to vary is drawn between the lengths (at most 4), and those
// groups are drawn one by one from the lowest up. The result lies near the
// range, not always inside it.
MegaInt MegaInt::Random(const MegaInt& a, const MegaInt& b, platform::Random& random) {
  if (a.cur_step == 1 && b.cur_step == 1) return MegaInt{random.range_exclusive(a.nums[0], b.nums[0])};
  if (a.cur_step == 0 && b.cur_step == 0) return MegaInt();
  if (!(b >= a)) return MegaInt();

  MegaInt r = b;
  const int32_t step = b.cur_step < 4 ? b.cur_step : 4;
  int32_t c = random.range_exclusive(a.cur_step, step + 1);
  if (c > step || a.cur_step > step) c = step;
  const int32_t len = b.cur_step - step + c;
  const int32_t low = len - c;
  r.Length(len);
  if (c >= 1) {
    const size_t u = static_cast<size_t>(low);
    r.nums[u] = random.range_exclusive(a.nums[u], 999);
  }
  for (int32_t i = low + 1; i < len - 1; ++i) r.nums[static_cast<size_t>(i)] = random.range_exclusive(0, 999);
  if (c >= 2) {
    const size_t u = static_cast<size_t>(len - 1);
    if (c == step) {
      r.nums[u] = random.range_exclusive(a.nums[u], b.nums[u]);
    } else if (c <= a.cur_step) {
      r.nums[u] = random.range_exclusive(a.nums[u], 999);
    } else {
      r.nums[u] = random.range_exclusive(0, 999);
    }
  }
  // A zero top group would make the draw compare above longer-looking values.
  TrimTop(r);
  return r;
}

// ----- text -----

std::string MegaInt::ToSaveString() const {
  if (cur_step == 0) return "0";
  std::string out;
  out.reserve(static_cast<size_t>(cur_step) * 4);
  for (int32_t i = 0; i < cur_step; ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(nums[static_cast<size_t>(i)]);
  }
  return out;
}

MegaInt MegaInt::Parse(std::string_view _str) {
  size_t pieces = 1;
  for (char ch : _str)
    if (ch == ',') ++pieces;
  if (pieces > static_cast<size_t>(kMax)) ThrowTooManyGroups(pieces);
  MegaInt r;
  size_t start = 0;
  for (size_t i = 0; i < pieces; ++i) {
    size_t end = _str.find(',', start);
    if (end == std::string_view::npos) end = _str.size();
    r.nums[i] = platform::parse_int(_str.substr(start, end - start));
    start = end + 1;
  }
  r.cur_step = static_cast<int32_t>(pieces);
  return r;
}

std::string MegaInt::ToString() const {
  if (cur_step < 2) return std::to_string(nums[0]);
  const size_t len = static_cast<size_t>(cur_step);
  const int64_t c1 = (len >= 3 && nums[len - 3] >= 500) ? 1 : 0;
  const int64_t m = nums[len - 2] + c1;
  const int64_t c2 = m >= 500 ? 1 : 0;
  const float v = static_cast<float>(nums[len - 1]) + static_cast<float>(m + c2) / 1000.0f;
  // "0.00": 7 significant digits of the float, then two decimals, halves away from zero.
  return platform::format_fixed(v, 2) + std::string(ch_table[len - 1]);
}

}  // namespace RPG
