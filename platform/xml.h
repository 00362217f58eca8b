// XML on pugixml: documents with path selection, inner text, a streaming-style
// walk, and escaping for writers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace platform {

// Parses `text`; throws platform::Error with the parser's message and offset.
void parse_xml(pugi::xml_document& doc, std::string_view text);
// All descendant text of a node, entities decoded, in document order.
std::string inner_text(const pugi::xml_node& node);
// Escapes &, < and > for element text.
std::string escape_xml(std::string_view text);

// Reports element starts, text and element ends in document order, skipping
// white-space-only text; the shape a streaming reader sees. Throws
// platform::Error on malformed text.
struct XmlWalker {
  std::function<void(std::string_view name)> start;
  std::function<void(std::string_view text)> text;
  std::function<void(std::string_view name)> end;
};
void walk_xml(std::string_view text, const XmlWalker& walker);

}  // namespace platform
