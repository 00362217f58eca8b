// Start-up, three ways:
//   - BM_ProcessToFirstBattleFrame: a fresh process (this program started
//     again with --first-battle-frame) from exec to the end of the first frame
//     of "Game", headless with --test-scene, a new data folder each time. The
//     clock starts in the parent just before the fork, so loading the program
//     and its libraries counts. Its phases are reported beside it.
//   - BM_ProcessToFirstBattleFrameWindowed: the same in a hidden window,
//     drawing through SDL (under xvfb-run -a).
//   - BM_RawSdlToFirstFrameWindowed: the yardstick of the windowed start, a
//     fresh process of this program that does only what any program on SDL's
//     accelerated renderer must before its first frame is seen: start SDL's
//     video, open the same hidden window, create the renderer, upload one
//     picture, draw it and present. What the driver costs here (opening a GL
//     context, compiling its first shaders) is in both.
//   - BM_ProcessStartToQuit: the game itself (`spiritwalk --headless
//     --test-scene --frames 5`) from exec to its exit, its quit save included.
//   - BM_InProcessStartToFirstGameFrame: a new engine in this process, up to
//     the first frame of "Game". Warm after its first iteration (libraries,
//     fonts, the save key are loaded): the cost of the engine's own start.
// The process figures report the median over their runs; each also reports
// the peak resident memory of the child.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl_backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"

namespace {

std::string TempDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Named moments of a start, in monotonic nanoseconds.
struct Phases {
  std::vector<std::pair<std::string, int64_t>> marks;
  void mark(std::string name) { marks.emplace_back(std::move(name), MonotonicNs()); }
};

// What a child tells its parent, on one line: the monotonic time now, its
// frames (-1: it did not get there), its peak memory and its phases' moments.
// It then leaves without tearing down.
[[noreturn]] void ReportToParentAndExit(int frames, const Phases& phases) {
  const int64_t at = MonotonicNs();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%lld %d %ld", static_cast<long long>(at), frames, usage.ru_maxrss);
  for (const auto& [name, ns] : phases.marks) std::printf(" %s=%lld", name.c_str(), static_cast<long long>(ns));
  std::printf("\n");
  std::fflush(stdout);
  std::_Exit(0);
}

// The game's start as app/main.cpp runs it headless, up to the end of the
// first frame in which "Game" is loaded. Returns the frames stepped.
int StartToFirstGameFrame(engine::Engine& engine, platform::ManualMonotonicClock& real,
                          platform::ManualWallClock& wall, Phases* phases = nullptr) {
  scenes::register_all(engine);
  scenes::boot_options(engine).test_scene = true;
  if (phases) phases->mark("register");
  engine.load_scene("Main");
  if (phases) phases->mark("main_scene");
  int frames = 0;
  while (!engine.is_scene_loaded("Game") && frames < 300) {
    real.advance(1.0 / 30.0);
    wall.advance(1.0 / 30.0);
    engine.frame();
    ++frames;
    if (phases) phases->mark("frame" + std::to_string(frames));
  }
  // The first frame of "Game": its behaviours start and update.
  real.advance(1.0 / 30.0);
  wall.advance(1.0 / 30.0);
  engine.frame();
  if (phases) phases->mark("game_frame");
  return frames + 1;
}

// The child of BM_ProcessToFirstBattleFrame: prints the monotonic time at its
// first battle frame, its frames, its peak memory and the moments of its
// phases, and leaves without tearing down.
int FirstBattleFrameChild(const char* data_dir, bool windowed) {
  Phases phases;
  phases.mark("main");
  if (!windowed) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::set_data_dir(data_dir);
  platform::Settings::get();
  platform::DataFolderLock lock(platform::data_dir());
  phases.mark("settings");
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  platform::Random random(1);
  std::unique_ptr<engine::Backend> backend;
  if (windowed) {
    auto sdl = std::make_unique<engine::SdlBackend>();
    if (!sdl->open("bench", 750, 1334, true)) std::_Exit(3);
    backend = std::move(sdl);
    phases.mark("window");
  } else {
    backend = std::make_unique<engine::HeadlessBackend>(450, 800);
  }
  engine::EngineConfig config;
  config.backend = backend.get();
  config.real_clock = &real;
  config.wall_clock = &wall;
  config.random = &random;
  engine::Engine engine(config);
  phases.mark("engine");
  const int frames = StartToFirstGameFrame(engine, real, wall, &phases);
  ReportToParentAndExit(engine.is_scene_loaded("Game") ? frames : -1, phases);
}

// The child of BM_RawSdlToFirstFrameWindowed: raw SDL to its first frame.
int RawSdlFirstFrameChild() {
  Phases phases;
  phases.mark("main");
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::_Exit(3);
  phases.mark("video");
  SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 750, 1334,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) std::_Exit(3);
  phases.mark("window");
  constexpr int kSide = 512;
  std::vector<uint32_t> pixels(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) pixels[static_cast<size_t>(i)] = 0x80u << 24 | static_cast<uint32_t>(i);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
  if (!texture) std::_Exit(3);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, 20, 24, 40, 255);
  SDL_RenderClear(renderer);
  const SDL_Vertex quad[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                              {{750, 0}, {255, 255, 255, 255}, {1, 0}},
                              {{750, 1334}, {255, 255, 255, 255}, {1, 1}},
                              {{0, 1334}, {255, 255, 255, 255}, {0, 1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, quad, 4, indices, 6);
  SDL_RenderPresent(renderer);
  phases.mark("first_frame");
  ReportToParentAndExit(1, phases);
}

struct ChildResult {
  bool ok = false;
  double ms = 0.0;
  double peak_rss_mib = 0.0;
  // Each phase's share: from the moment before (the fork for the first) to its own, ms.
  std::vector<std::pair<std::string, double>> phases;
};

// Forks and execs `argv`; `until_output`: the child prints the time it is
// done at, else the run ends when the child exits.
ChildResult RunChild(const std::vector<std::string>& args, bool until_output) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int64_t t0 = MonotonicNs();
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    if (!until_output) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDERR_FILENO);
    }
    ::close(fds[0]);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const int64_t t1 = MonotonicNs();
  ChildResult r;
  r.peak_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  if (until_output) {
    long long at = 0;
    int frames = -1;
    long rss = 0;
    if (std::sscanf(out.c_str(), "%lld %d %ld", &at, &frames, &rss) != 3 || frames < 0) return r;
    r.ms = static_cast<double>(at - t0) / 1e6;
    r.peak_rss_mib = static_cast<double>(rss) / 1024.0;
    int64_t before = t0;
    for (size_t pos = out.find(' ', out.find(' ', out.find(' ') + 1) + 1); pos != std::string::npos;) {
      const size_t end = out.find_first_of(" \n", pos + 1);
      const std::string item = out.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
      const size_t eq = item.find('=');
      if (eq != std::string::npos) {
        const int64_t ns = std::atoll(item.c_str() + eq + 1);
        r.phases.emplace_back(item.substr(0, eq), static_cast<double>(ns - before) / 1e6);
        before = ns;
      }
      pos = end == std::string::npos || out[end] == '\n' ? std::string::npos : end;
    }
  } else {
    r.ms = static_cast<double>(t1 - t0) / 1e6;
  }
  r.ok = true;
  return r;
}

void Report(benchmark::State& state, std::vector<double>& ms, double rss) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
  state.counters["peak_rss_MiB"] = rss;
}

// The phases of the process's start, each its median over the runs, in ms:
// "main" is exec to main (loading the program and its libraries), then the
// settings and the data folder's lock, the engine, the scenes registered, the
// first scene built, each frame up to the one that loads "Game", and the
// first frame of "Game".
void ReportPhases(benchmark::State& state, std::vector<std::vector<std::pair<std::string, double>>>& runs) {
  if (runs.empty()) return;
  for (size_t i = 0; i < runs.front().size(); ++i) {
    std::vector<double> v;
    for (const auto& run : runs)
      if (i < run.size()) v.push_back(run[i].second);
    std::sort(v.begin(), v.end());
    state.counters["phase_" + runs.front()[i].first + "_ms"] = v[v.size() / 2];
  }
}

void ProcessToFirstFrame(benchmark::State& state, const char* mode, bool windowed) {
  const std::string self = SelfPath();
  std::vector<double> ms;
  std::vector<std::vector<std::pair<std::string, double>>> phases;
  double rss = 0.0;
  for (auto _ : state) {
    const std::string dir = TempDataDir();
    ChildResult r = RunChild({self, mode, dir}, true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!r.ok) {
      state.SkipWithError(windowed ? "the child did not reach its first frame (no display? run under xvfb-run -a)"
                                   : "the child did not reach its first frame");
      return;
    }
    state.SetIterationTime(r.ms / 1000.0);
    ms.push_back(r.ms);
    phases.push_back(std::move(r.phases));
    rss = std::max(rss, r.peak_rss_mib);
  }
  Report(state, ms, rss);
  ReportPhases(state, phases);
}
void BM_ProcessToFirstBattleFrame(benchmark::State& state) {
  ProcessToFirstFrame(state, "--first-battle-frame", false);
}
BENCHMARK(BM_ProcessToFirstBattleFrame)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
// The same in a hidden 750 × 1334 window on SDL's accelerated renderer (run
// under xvfb-run -a): the pictures the first frames show are rasterised and
// uploaded, which a headless start never does.
void BM_ProcessToFirstBattleFrameWindowed(benchmark::State& state) {
  ProcessToFirstFrame(state, "--first-battle-frame-windowed", true);
}
BENCHMARK(BM_ProcessToFirstBattleFrameWindowed)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
void BM_RawSdlToFirstFrameWindowed(benchmark::State& state) { ProcessToFirstFrame(state, "--raw-sdl-first-frame", true); }
BENCHMARK(BM_RawSdlToFirstFrameWindowed)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_ProcessStartToQuit(benchmark::State& state) {
  const std::string game = (std::filesystem::path(SelfPath()).parent_path().parent_path() / "spiritwalk").string();
  if (!std::filesystem::exists(game)) {
    state.SkipWithError(("no game at " + game).c_str());
    return;
  }
  std::vector<double> ms;
  double rss = 0.0;
  for (auto _ : state) {
    const std::string dir = TempDataDir();
    ChildResult r = RunChild({game, "--headless", "--test-scene", "--frames", "5", "--seed", "1", "--data-dir", dir},
                             false);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!r.ok) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    state.SetIterationTime(r.ms / 1000.0);
    ms.push_back(r.ms);
    rss = std::max(rss, r.peak_rss_mib);
  }
  Report(state, ms, rss);
}
BENCHMARK(BM_ProcessStartToQuit)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_InProcessStartToFirstGameFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dir = TempDataDir();
  platform::set_data_dir(dir);
  int frames = 0;
  for (auto _ : state) {
    platform::ManualMonotonicClock real;
    platform::ManualWallClock wall;
    platform::Random random(1);
    engine::EngineConfig config;
    config.real_clock = &real;
    config.wall_clock = &wall;
    config.random = &random;
    auto owned = std::make_unique<engine::Engine>(config);
    frames = StartToFirstGameFrame(*owned, real, wall);
    benchmark::DoNotOptimize(owned->object_count());
    // Tearing the engine down is not part of the start.
    state.PauseTiming();
    owned.reset();
    state.ResumeTiming();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["frames"] = frames;
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  platform::set_data_dir("");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_InProcessStartToFirstGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-battle-frame") == 0) return FirstBattleFrameChild(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--first-battle-frame-windowed") == 0)
    return FirstBattleFrameChild(argv[2], true);
  if (argc == 3 && std::strcmp(argv[1], "--raw-sdl-first-frame") == 0) return RawSdlFirstFrameChild();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
