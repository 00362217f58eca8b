/*
 * Looks up relative asset names in a process-wide, replaceable list of root folders.
 */
#include "platform/assets.h"

#include <filesystem>

namespace platform {
namespace {
std::vector<std::string>& roots() {
  static std::vector<std::string> r{SPIRITWALK_ASSETS_DIR, SPIRITWALK_GENERATED_DIR};
  return r;
}
}  // namespace

const std::vector<std::string>& asset_roots() { return roots(); }
void set_asset_roots(std::vector<std::string> r) { roots() = std::move(r); }

std::optional<std::string> find_asset(const std::string& relative_path) {
  std::error_code ec;
  for (const auto& root : roots()) {
    std::string p = root + "/" + relative_path;
    // With the error_code overload, a missing or unreadable root counts as no match and the search
    // goes on, instead of throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace platform
