// What every fuzz target shares: a headless engine with manual clocks, the
// save cipher's test settings, a private data folder, a silent log, and the
// one way a target reports a broken property (abort, which libFuzzer keeps as
// a finding). An exception a reader throws is a rejection, never a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace fuzz {

// Test-only cipher settings; the game's own live in assets/settings.xml.
inline constexpr const char* kPassword = "C0FFEE00-1234-4ABC-9DEF-0123456789AB";
inline constexpr const char* kSalt = "TestSalt01";

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::abort();
}

// Once per process: quiet log, test settings, a data folder of its own.
inline void InitProcess() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::set_log_sink([](platform::LogLevel, std::string_view) {});
  platform::set_log_level(platform::LogLevel::error);
  platform::Settings s;
  s.save_password = kPassword;
  s.save_salt = kSalt;
  platform::Settings::install(s);
  // Memory-backed when there is one: every atomic replace syncs to disk.
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "spiritwalk-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) Finding("no temporary folder");
  platform::set_data_dir(pattern);
  // Removed when the fuzzer exits.
  static struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{pattern};
}

// A headless engine that lives for the whole process (its managers are
// created once and reused by every input).
class World {
 public:
  World() : random_(1234) {
    InitProcess();
    engine::EngineConfig config;
    config.real_clock = &real_;
    config.wall_clock = &wall_;
    config.random = &random_;
    engine_ = std::make_unique<engine::Engine>(config);
  }
  engine::Engine& engine() { return *engine_; }

 private:
  platform::ManualMonotonicClock real_;
  platform::ManualWallClock wall_;
  platform::Random random_;
  std::unique_ptr<engine::Engine> engine_;
};

// The container hands an owner its section with the line breaks removed.
inline std::string OneLine(std::string text) {
  std::erase(text, '\n');
  std::erase(text, '\r');
  return text;
}

}  // namespace fuzz
