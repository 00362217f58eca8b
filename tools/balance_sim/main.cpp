// balance_sim: writes the designers' ".statistic" tables of the growth curves
// into a folder. The 250-level difficulty simulation, the enemy damage and
// idle dust tables, and the dump of five further curves.
//
//   balance_sim <output folder> [--seed N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/engine.h"
#include "game/character/BalanceFindSystem.h"
#include "game/character/RPGSystem.h"
#include "platform/error.h"
#include "platform/random.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: balance_sim <output folder> [--seed N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      if (!end || *end != '\0') return Usage();
    } else if (arg == "--help" || arg == "-h") {
      return Usage();
    } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "balance_sim: cannot use %s as the output folder\n", folder.c_str());
    return 1;
  }
  folder = std::filesystem::absolute(folder).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  platform::Random random(seed);
  engine::EngineConfig config;
  config.random = &random;
  engine::Engine engine(config);
  try {
    auto* sim = engine.create_object("BalanceFindSystem")->add_component<BalanceFindSystem>();
    sim->output_dir = folder;
    sim->GenerateDifficultyGraphic();
    // The curve dump first: the enemy damage table of ExportData replaces its en_dmg file.
    RPGSystem::TestTTT(folder);
    sim->ExportData();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "balance_sim: %s\n", e.what());
    return 1;
  }
  for (const char* name : {"difficulty", "difficulty_up_param", "hp", "user_hp", "enemy_agility", "repair_price",
                           "en_dmg", "wait_dust"})
    std::printf("%s/%s.statistic\n", folder.c_str(), name);
  return 0;
}
