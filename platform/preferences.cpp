// Integer preferences in "prefs.xml":
//   <prefs> <int name="save">1</int> … </prefs>
// A file that cannot be read is kept beside as
// "prefs.xml.unreadable-<yyyyMMdd-HHmmss>" (each damaged copy under its own
// name) and the store starts empty, so a damaged file is never silently lost.
#include "platform/preferences.h"

#include <memory>

#include <pugixml.hpp>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace platform {

// The path is worked out on every call, and a changed one replaces the store. References from
// earlier calls then dangle, so fetch the instance anew instead of keeping it.
Preferences& Preferences::instance() {
  static std::unique_ptr<Preferences> store;
  std::string path = data_path("prefs.xml");
  if (!store || store->path() != path) store = std::make_unique<Preferences>(path);
  return *store;
}

Preferences::Preferences(std::string path) : path_(std::move(path)) { reload(); }

bool Preferences::has_key(const std::string& key) const { return values_.count(key) != 0; }

int Preferences::get_int(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Preferences::set_int(const std::string& key, int value) {
  // try_emplace leaves an existing entry alone, so setting 1 over a stored 1 returns below without
  // touching the file.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (it->second == value) return;
    it->second = value;
  }
  write();
}

// Pairs apply in order, so a repeated key ends with its last value. With 2 stored, the pairs 1
// then 2 still cause a write, since each step differs from the one before.
void Preferences::set_ints(const std::vector<std::pair<std::string, int>>& values) {
  bool changed = false;
  for (const auto& [key, value] : values) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (inserted) {
      changed = true;
    } else if (it->second != value) {
      it->second = value;
      changed = true;
    }
  }
  if (changed) write();
}

void Preferences::delete_key(const std::string& key) {
  if (values_.erase(key) != 0) write();
}

void Preferences::reload() {
  values_.clear();
  remove_stale_temporaries(path_);
  auto text = read_text_file(path_);
  // With no text to read the store stays empty, and nothing is logged or set aside.
  if (!text) return;
  try {
    pugi::xml_document doc;
    parse_xml(doc, *text);
    pugi::xml_node root = doc.child("prefs");
    if (!root) throw Error("no <prefs> element");
    // Entries gather in a local map and replace the members only after the last one parses, so an
    // error in the third entry does not leave the first two loaded.
    std::map<std::string, int> values;
    for (pugi::xml_node node : root.children("int")) {
      pugi::xml_attribute name = node.attribute("name");
      if (!name) throw Error("an <int> without a name");
      values[name.value()] = parse_int(inner_text(node));
    }
    values_ = std::move(values);
  } catch (const Error& e) {
    const std::string kept = unreadable_name(path_, SystemWallClock().now_local());
    log_error("the preferences file '" + path_ + "' is unreadable (" + e.what() + "); kept as '" + kept +
              "', starting with empty preferences");
    // A failed move is logged and goes no further, so the constructor still yields a usable, empty
    // store.
    try {
      move_file(path_, kept);
    } catch (const Error& move_error) {
      log_error(move_error.what());
    }
  }
}

// Rewrites the whole file from the map, whose sorted keys make equal contents give identical text.
void Preferences::write() const {
  std::string text = "<prefs>\n";
  for (const auto& [key, value] : values_) {
    text += "\t<int name=\"" + escape_xml_attribute(key) + "\">" + format_int(value) + "</int>\n";
  }
  text += "</prefs>\n";
  try {
    write_file_atomic(path_, text);
  } catch (const Error& e) {
    // The value stays in memory; the next change tries again.
    log_error(std::string("preferences not saved: ") + e.what());
  }
}

}  // namespace platform
