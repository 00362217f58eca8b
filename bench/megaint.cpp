// RPG::MegaInt against GMP's mpz on the same values, at 2, 10 and 57 groups.
// GMP is only a yardstick here; the game never links it.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>
#include <vector>

#include "game/core/MegaInt.h"

namespace {

using RPG::MegaInt;

// Two numbers of `groups` groups (b a little below a) as MegaInt and mpz.
struct Pair {
  MegaInt a, b;
  // zr is the output slot of the GMP benchmarks. It lives as long as the Pair, so GMP can keep
  // reusing its storage, while most MegaInt benchmarks build a fresh result in each iteration.
  mpz_t za, zb, zr;
  std::string save_text;     // a's MegaInt save text
  std::string decimal_text;  // a in decimal, for mpz_set_str

  // The group count is also the seed, so a MegaInt benchmark and its GMP counterpart at the same
  // size work on identical numbers in every run.
  explicit Pair(int groups) {
    std::mt19937 rng(static_cast<uint32_t>(groups));
    std::vector<int32_t> ga(static_cast<size_t>(groups)), gb(static_cast<size_t>(groups));
    for (int i = 0; i < groups; ++i) {
      // Each group is one base-1000 digit, 0 to 999, with group 0 the least significant. The two
      // draws alternate, so changing their order changes both numbers.
      ga[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 1000);
      gb[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % 1000);
    }
    // Fixed top groups keep both numbers at full length and a above b, so a - b stays positive.
    // Even with a carry the top of a + b is at most 700 + 200 + 1 = 901, so the sum needs no
    // further group.
    ga.back() = 700;
    gb.back() = 200;  // a + b fits in 57 groups
    a = MegaInt(std::span<const int32_t>(ga));
    b = MegaInt(std::span<const int32_t>(gb));
    // The mpz values must be initialised before set() writes to them, and the variadic list has to
    // end with a null pointer.
    mpz_inits(za, zb, zr, nullptr);
    set(za, ga);
    set(zb, gb);
    save_text = a.ToSaveString();
    // mpz_sizeinbase leaves out the sign and the terminating zero, hence the 2 extra bytes: two
    // groups with 700 on top are 6 digits and get 8 bytes.
    std::vector<char> buf(mpz_sizeinbase(za, 10) + 2);
    decimal_text = mpz_get_str(buf.data(), 10, za);
  }
  ~Pair() { mpz_clears(za, zb, zr, nullptr); }
  // An mpz_t holds a pointer to its limbs, so a member-wise copy would make two destructors free
  // the same memory.
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  // Builds the value from the top group down, multiplying by 1000 before each addition. For groups
  // {5, 12} it goes 0, 12, then 12 * 1000 + 5 = 12005.
  static void set(mpz_t z, const std::vector<int32_t>& groups) {
    mpz_set_ui(z, 0);
    for (size_t i = groups.size(); i-- > 0;) {
      mpz_mul_ui(z, z, 1000);
      mpz_add_ui(z, z, static_cast<unsigned long>(groups[i]));
    }
  }
};

void Args(benchmark::internal::Benchmark* b) { b->Arg(2)->Arg(10)->Arg(57); }

void BM_MegaInt_Add(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MegaInt r = p.a + p.b;
    benchmark::DoNotOptimize(r);
  }
}
void BM_Gmp_Add(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mpz_add(p.zr, p.za, p.zb);
    benchmark::DoNotOptimize(p.zr);
  }
}

void BM_MegaInt_AddInPlace(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  // acc is not reset between iterations: each addition starts from the previous result, unlike
  // BM_MegaInt_Add, which repeats the same sum into a new object.
  MegaInt acc = p.b;
  for (auto _ : state) {
    acc.operatorPlusAssing(MegaInt::One);
    benchmark::DoNotOptimize(acc);
  }
}

void BM_MegaInt_Subtract(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MegaInt r = p.a - p.b;
    benchmark::DoNotOptimize(r);
  }
}
void BM_Gmp_Subtract(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mpz_sub(p.zr, p.za, p.zb);
    benchmark::DoNotOptimize(p.zr);
  }
}

// GMP has no product by a float; a product by 11 and a division by 10 is the
// nearest like-for-like (the same value as × 1.1).
void BM_MegaInt_MultiplyFloat(benchmark::State& state) {
  // The product uses b, whose top group of 200 becomes about 220, so the result keeps the same
  // number of groups.
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MegaInt r = p.b * 1.1f;
    benchmark::DoNotOptimize(r);
  }
}
void BM_Gmp_MultiplyScaled(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The multiplication has to come first because the division truncates: 19 * 11 / 10 gives 20,
    // while 19 / 10 * 11 would give 11.
    mpz_mul_ui(p.zr, p.zb, 11);
    mpz_tdiv_q_ui(p.zr, p.zr, 10);
    benchmark::DoNotOptimize(p.zr);
  }
}

// Equal lengths and equal top groups: the comparison walks down to group 0.
void BM_MegaInt_CompareWorst(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  MegaInt c = p.a;
  // Only group 0 differs from a. The remainder keeps it within 0 to 999, so 999 wraps to 0 and c
  // may end up below a; the walk is equally long either way.
  c.nums[0] = (c.nums[0] + 1) % 1000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.a > c);
    benchmark::DoNotOptimize(p.a >= c);
  }
}
void BM_Gmp_CompareWorst(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  mpz_t c;
  mpz_init_set(c, p.za);
  // Adding 1 changes just the lowest limb unless that limb overflows, so mpz_cmp has to look at
  // the last limb to decide.
  mpz_add_ui(c, c, 1);
  for (auto _ : state) {
    // Two separate comparisons per iteration, matching the > and >= of the MegaInt side; the
    // reported time covers both.
    benchmark::DoNotOptimize(mpz_cmp(p.za, c) > 0);
    benchmark::DoNotOptimize(mpz_cmp(p.za, c) >= 0);
  }
  // c is not part of the Pair, so its limbs must be freed here.
  mpz_clear(c);
}
// The common case: decided by the top group.
void BM_MegaInt_Compare(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.a > p.b);
    benchmark::DoNotOptimize(p.a >= p.b);
  }
}
void BM_Gmp_Compare(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(mpz_cmp(p.za, p.zb) > 0);
    benchmark::DoNotOptimize(mpz_cmp(p.za, p.zb) >= 0);
  }
}

void BM_MegaInt_DisplayText(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.a.ToString());
}
// GMP's nearest service: the full decimal text.
void BM_Gmp_DecimalText(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  // The buffer is allocated once outside the loop, so the timing covers the conversion and no
  // allocation of the output text.
  std::vector<char> buf(mpz_sizeinbase(p.za, 10) + 2);
  for (auto _ : state) benchmark::DoNotOptimize(mpz_get_str(buf.data(), 10, p.za));
}

void BM_MegaInt_Parse(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MegaInt::Parse(p.save_text));
}
void BM_Gmp_Parse(benchmark::State& state) {
  Pair p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Reads the same number as BM_MegaInt_Parse, but from plain decimal text, since the save text
    // is MegaInt's own format.
    mpz_set_str(p.zr, p.decimal_text.c_str(), 10);
    benchmark::DoNotOptimize(p.zr);
  }
}

BENCHMARK(BM_MegaInt_Add)->Apply(Args);
BENCHMARK(BM_Gmp_Add)->Apply(Args);
BENCHMARK(BM_MegaInt_AddInPlace)->Apply(Args);
BENCHMARK(BM_MegaInt_Subtract)->Apply(Args);
BENCHMARK(BM_Gmp_Subtract)->Apply(Args);
BENCHMARK(BM_MegaInt_MultiplyFloat)->Apply(Args);
BENCHMARK(BM_Gmp_MultiplyScaled)->Apply(Args);
BENCHMARK(BM_MegaInt_Compare)->Apply(Args);
BENCHMARK(BM_Gmp_Compare)->Apply(Args);
BENCHMARK(BM_MegaInt_CompareWorst)->Apply(Args);
BENCHMARK(BM_Gmp_CompareWorst)->Apply(Args);
BENCHMARK(BM_MegaInt_DisplayText)->Apply(Args);
BENCHMARK(BM_Gmp_DecimalText)->Apply(Args);
BENCHMARK(BM_MegaInt_Parse)->Apply(Args);
BENCHMARK(BM_Gmp_Parse)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
