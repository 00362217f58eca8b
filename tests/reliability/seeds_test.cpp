// The fuzz seeds that come from a real save: the plain container, each
// section as the container hands it over, and the file's cipher text, all
// written by the real owners. SPIRITWALK_WRITE_SEEDS=1 rewrites them in
// tests/fuzz/seeds/; otherwise the test checks they still read back whole.
#include <cstdlib>
#include <filesystem>

#include "tests/reliability/reliability_fixture.h"

namespace reliability {
namespace {

std::string SeedDir() { return std::string(SPIRITWALK_TEST_DATA_DIR) + "/../../fuzz/seeds"; }

std::string Flat(std::string s) {
  std::erase(s, '\n');
  return s;
}

using Seeds = RealSave;

TEST_F(Seeds, RealSaveSeedsReadBackWhole) {
  Play();
  const std::string plain = sls->BuildContainer();
  struct Seed {
    std::string path;
    std::string text;
  };
  std::vector<Seed> seeds = {{"container/played_save.txt", plain}, {"decrypt/played_save.kvd", Encrypt(plain)}};
  for (const char* tag : {"UserInfo", "SoulInfo", "RPGSystem", "RPGSignManager"}) {
    std::string lower = tag;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seeds.push_back({lower + "/played_section.txt", Flat(sls->owners.at(tag).save())});
  }

  if (const char* write = std::getenv("SPIRITWALK_WRITE_SEEDS"); write && *write == '1') {
    for (const Seed& s : seeds) {
      std::filesystem::create_directories(std::filesystem::path(SeedDir() + "/" + s.path).parent_path());
      platform::write_file_atomic(SeedDir() + "/" + s.path, s.text);
    }
  }
  // The seeds on disk read with the real owners, as the game writes them now.
  for (const Seed& s : seeds) {
    auto text = platform::read_binary_file(SeedDir() + "/" + s.path);
    ASSERT_TRUE(text) << s.path;
    EXPECT_EQ(*text, s.text) << s.path << " is stale: run with SPIRITWALK_WRITE_SEEDS=1";
  }
  NewRun();
  WriteSave(seeds[1].text);
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  EXPECT_EQ(sls->BuildContainer(), plain);
}

}  // namespace
}  // namespace reliability
