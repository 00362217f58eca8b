// Resources by path without extension under the asset roots: texts, sprites, sounds.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  // The text of e.g. "db" (assets/db.xml) or "lang/en" (assets/lang/en.txt).
  std::optional<std::string> load_text(const std::string& path);
  void clear();
};

}  // namespace engine
