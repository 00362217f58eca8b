// A full save (container, encryption, atomic write) and a full load (read,
// decryption, sections to their owners) with the sections built so far, and
// with all 23 rows filled to show the size the finished game will write.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/clock.h"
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

  explicit World(bool every_row) {
    platform::set_log_level(platform::LogLevel::error);
    std::string pattern = (std::filesystem::temp_directory_path() / "spiritwalk-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    platform::set_data_dir(dir);
    platform::Settings s;
    s.save_password = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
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

BENCHMARK(BM_Save)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
