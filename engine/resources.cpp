#include "engine/resources.h"

#include "platform/assets.h"
#include "platform/files.h"

namespace engine {

std::optional<std::string> Resources::load_text(const std::string& path) {
  for (const char* ext : {".xml", ".txt", ""}) {
    if (auto file = platform::find_asset(path + ext)) return platform::read_text_file(*file);
  }
  return std::nullopt;
}

void Resources::clear() {}

}  // namespace engine
