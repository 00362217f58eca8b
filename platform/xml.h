// XML on pugixml: documents with path selection, inner text, a streaming-style
// walk, and escaping for writers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace platform {

// Parses `text`; throws platform::Error with the parser's message and offset.
// A UTF-8 byte-order mark is dropped; entities are decoded; line ends become "\n".
void parse_xml(pugi::xml_document& doc, std::string_view text);
// All descendant text of a node, entities decoded, in document order.
std::string inner_text(const pugi::xml_node& node);
// Escapes &, < and > for element text.
std::string escape_xml(std::string_view text);
// Escapes &, <, > and " for an attribute value in double quotes.
std::string escape_xml_attribute(std::string_view text);
// "<name>" + escape_xml(text) + "</name>".
std::string xml_element(std::string_view name, std::string_view text);

// Path selection (XPath, e.g. "gameinfo/levels/level") from `node`, in
// document order. Throws platform::Error naming the path when it is not valid.
std::vector<pugi::xml_node> select_nodes(const pugi::xml_node& node, const std::string& path);
// The first node of the path, or an empty node.
pugi::xml_node select_node(const pugi::xml_node& node, const std::string& path);
// The attribute's value, or nothing when the node has no such attribute.
std::optional<std::string> attribute(const pugi::xml_node& node, const char* name);
// Like attribute(), but throws platform::Error naming the element and attribute.
std::string required_attribute(const pugi::xml_node& node, const char* name);
// The inner text of the first child element `name`; nothing when there is none.
std::optional<std::string> child_text(const pugi::xml_node& node, const char* name);
// Like child_text(), but throws platform::Error naming the element and child.
std::string required_child_text(const pugi::xml_node& node, const char* name);

// Reports element starts, text and element ends in document order, skipping
// white-space-only text; the shape a streaming reader sees. Throws
// platform::Error on malformed text. CDATA sections are reported as text.
// An empty element (<a/> or <a></a>) reports its start and its end.
struct XmlWalker {
  std::function<void(std::string_view name)> start;
  std::function<void(std::string_view text)> text;
  std::function<void(std::string_view name)> end;
};
void walk_xml(std::string_view text, const XmlWalker& walker);
// The same over a document already parsed.
void walk_xml(const pugi::xml_node& node, const XmlWalker& walker);

}  // namespace platform
