// Where the game's assets are: the source tree's assets/ and the build tree's
// generated assets (sounds, variant pictures), searched in that order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

const std::vector<std::string>& asset_roots();
void set_asset_roots(std::vector<std::string> roots);
// The first existing file root + "/" + relative_path; nothing if none exists.
std::optional<std::string> find_asset(const std::string& relative_path);

}  // namespace platform
