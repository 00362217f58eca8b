// One record of the game database as its readers see it: required elements
// and attributes read with a decimal point whatever the locale, and errors
// that name the record and the element ("game database: gameinfo/enemies/npc
// #4 (id 3) has no element <dmg>").
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace db {

// A record, with what error messages call it: "gameinfo/enemies/npc #4 (id 3)".
class Record {
 public:
  Record(pugi::xml_node node, const std::string& path, size_t index) : node_(node) {
    label_ = path + " #" + std::to_string(index + 1);
    if (auto id = platform::attribute(node, "id")) label_ += " (id " + *id + ")";
  }

  const std::string& label() const { return label_; }
  pugi::xml_node node() const { return node_; }

  int32_t Id() const {
    auto id = platform::attribute(node_, "id");
    if (!id) Fail("has no attribute \"id\"");
    return Parse("attribute \"id\"", *id, [](std::string_view t) { return platform::parse_int(t); });
  }
  std::string Text(const char* element) const { return Required(element); }
  int32_t Int(const char* element) const {
    return Parse(Element(element), Required(element), [](std::string_view t) { return platform::parse_int(t); });
  }
  float Float(const char* element) const {
    return Parse(Element(element), Required(element), [](std::string_view t) { return platform::parse_float(t); });
  }
  // The "lvl" children of a tier element, each read by `read`.
  template <class T, class Read>
  std::vector<T> Levels(const char* element, Read read) const {
    pugi::xml_node list = node_.child(element);
    if (!list) Fail("has no element <" + std::string(element) + ">");
    std::vector<T> out;
    int n = 0;
    for (pugi::xml_node lvl : list.children("lvl")) {
      ++n;
      const std::string where = Element(element) + " <lvl> #" + std::to_string(n);
      out.push_back(Parse(where, platform::inner_text(lvl), read));
    }
    return out;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw platform::Error("game database: " + label_ + " " + what);
  }

 private:
  static std::string Element(const char* element) {
    std::string out = "<";
    out += element;
    out += '>';
    return out;
  }

  std::string Required(const char* element) const {
    auto text = platform::child_text(node_, element);
    if (!text) Fail("has no element <" + std::string(element) + ">");
    return *text;
  }

  template <class Read>
  auto Parse(const std::string& where, const std::string& text, Read read) const
      -> std::invoke_result_t<Read, std::string_view> {
    try {
      return read(text);
    } catch (const std::exception& e) {
      Fail(where + ": " + e.what());
    }
  }

  pugi::xml_node node_;
  std::string label_;
};

// Calls `fn` for every record at `path`; returns how many there were.
template <class Fn>
size_t ForEachRecord(const pugi::xml_document& doc, const char* path, Fn fn) {
  const std::vector<pugi::xml_node> nodes = platform::select_nodes(doc, path);
  for (size_t i = 0; i < nodes.size(); ++i) fn(Record(nodes[i], path, i));
  return nodes.size();
}


// The owner a record list is handed to; the readers run at start-up, where
// the system creates it.
template <class Owner>
Owner& OwnerOf(const char* what) {
  Owner* owner = Owner::Instance();
  if (!owner) throw platform::Error(std::string("game database: the owner of the ") + what + " is gone");
  return *owner;
}

}  // namespace db
