/*
 * Keeps one process-wide map from path to template; Load looks up with find, so a miss adds no
 * entry.
 */
#include "game/core/Prefabs.h"

#include <map>

#include "platform/log.h"

namespace {
std::map<std::string, engine::Template>& Table() {
  // Built on first use, so registrations during static initialization work.
  static std::map<std::string, engine::Template> table;
  return table;
}
}  // namespace

namespace Prefabs {

engine::Template Load(const std::string& path) {
  auto it = Table().find(path);
  if (it == Table().end()) {
    platform::log_error("template '" + path + "' not found");
    return {};
  }
  return it->second;
}

void Register(const std::string& path, engine::Template tmpl) { Table()[path] = std::move(tmpl); }

}  // namespace Prefabs
