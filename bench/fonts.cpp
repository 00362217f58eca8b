// Opening the faces a screen of text needs: the default family's fallback
// chain (DejaVu Sans, then the CJK collection) at eight sizes in two styles,
// in a new font library each time, as at start-up. Finding the files through
// fontconfig is left out (done first, untimed); what is timed is opening
// every face of the chains. Each also reports the faces opened.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/font.h"

namespace {

void BM_OpenFontChains(benchmark::State& state) {
  constexpr int kSizes[] = {18, 22, 24, 28, 32, 36, 40, 48};
  size_t faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = std::make_unique<engine::FontLibrary>();
    if (!fonts->available()) {
      state.ResumeTiming();
      state.SkipWithError("no font is installed");
      return;
    }
    fonts->chain(engine::kDefaultFontFamily, 7);  // the files, found once
    state.ResumeTiming();
    faces = 0;
    for (int style : {engine::kFontNormal, engine::kFontBold})
      for (int size : kSizes) faces += fonts->chain(engine::kDefaultFontFamily, size, style).size();
    state.PauseTiming();
    fonts.reset();
    state.ResumeTiming();
  }
  state.counters["faces"] = static_cast<double>(faces);
}

BENCHMARK(BM_OpenFontChains)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
