// A full save (container, encryption, atomic write) and a full load (read,
// decryption, sections to their owners) with the sections built so far, and
// with all 23 rows filled to show the size the finished game will write.
// The save cipher's key is derived once per process and kept, so the warm
// save and load leave it out; the cold load is a process's first load, the
// derivation included (two players with their own settings, loaded in turn,
// so each load derives again). The key derivation alone is the anchor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace {

struct World {
  platform::ManualMonotonicClock real;
  platform::ManualWallClock wall;
  std::unique_ptr<engine::Engine> engine;
  std::string dir;
  SaveLoadSystem* sls = nullptr;

  explicit World(bool every_row, std::string password = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D") {
    platform::set_log_level(platform::LogLevel::error);
    std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    platform::set_data_dir(dir);
    platform::Settings s;
    s.save_password = password;
    s.save_salt = "BenchSalt1";
    platform::Settings::install(s);
    engine::EngineConfig config;
    config.real_clock = &real;
    config.wall_clock = &wall;
    engine = std::make_unique<engine::Engine>(config);
    sls = SaveLoadSystem::Instance();
    GameManager::Instance()->user.username = "Bencher";
    if (every_row) {
      // Stand-ins of about the player record's size for the owners still to come.
      for (const auto& row : SaveLoadSystem::kSections) {
        if (row.tag.empty() || sls->owners.count(row.tag)) continue;
        std::string text = "\t<" + std::string(row.tag) + ">\n";
        for (int i = 0; i < 60; ++i) text += "\t\t<value_" + std::to_string(i) + ">123,456,7</value_" + std::to_string(i) + ">\n";
        text += "\t</" + std::string(row.tag) + ">\n" + (row.blank ? "\n" : "");
        sls->owners[std::string(row.tag)] = {[text] { return text; }, [](const std::string&) {}, [] {}};
      }
    }
    sls->Load();
    sls->Save();
  }
  ~World() {
    engine.reset();
    platform::set_data_dir("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_Save(benchmark::State& state) {
  World w(state.range(0) != 0);
  for (auto _ : state) w.sls->Save();
  state.counters["bytes"] = static_cast<double>(platform::read_binary_file(platform::data_path("sdata.kvd"))->size());
}

void BM_Load(benchmark::State& state) {
  World w(state.range(0) != 0);
  for (auto _ : state) w.sls->Load();
}

void BM_LoadCold(benchmark::State& state) {
  const bool every_row = state.range(0) != 0;
  World a(every_row, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
  const platform::Settings settings_a = platform::Settings::get();
  const std::string dir_a = a.dir;
  a.engine.reset();
  World b(every_row, "5F6E7D8C-9B0A-4F1E-8D2C-3B4A5F6E7D8C");
  const platform::Settings settings_b = platform::Settings::get();
  bool use_a = false;
  for (auto _ : state) {
    // The other player's settings and folder: the kept key no longer serves.
    state.PauseTiming();
    platform::Settings::install(use_a ? settings_a : settings_b);
    platform::set_data_dir(use_a ? dir_a : b.dir);
    use_a = !use_a;
    state.ResumeTiming();
    b.sls->Load();
  }
}

void BM_DeriveKey(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::pbkdf2_hmac_sha1("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "BenchSalt1", 1000, 48));
}

BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCold)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
