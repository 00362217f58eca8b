/*
 * Reads and writes XML on top of pugixml. Text is parsed into a document the caller owns, and the
 * lookups work on node handles that point into it, so the document has to outlive them. Collecting
 * an element's text and walking a tree share one traversal. An absent attribute or child comes
 * back as nullopt, and the required forms build on those lookups and throw Error instead. The
 * writing half escapes text and builds elements as strings.
 */
#include "platform/xml.h"

#include "platform/error.h"

namespace platform {
namespace {

bool is_text(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool is_blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Visits the subtree of `root` in document order without recursion, so a
// deeply nested document cannot exhaust the stack.
template <class Enter, class Leave>
void traverse(const pugi::xml_node& root, Enter enter, Leave leave) {
  // enter runs before a node's children and leave after them: for a holding b and c the order is
  // enter a, enter b, leave b, enter c, leave c, leave a.
  pugi::xml_node node = root;
  for (;;) {
    enter(node);
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    for (;;) {
      leave(node);
      // Tested before looking for a sibling, so the walk does not run on into the nodes beside
      // root.
      if (node == root) return;
      if (pugi::xml_node next = node.next_sibling()) {
        node = next;
        break;
      }
      node = node.parent();
    }
  }
}

// Each character is looked at once, so the ampersands written here are not escaped again.
// Apostrophes stay as they are, so an attribute value must stand in double quotes.
std::string escape(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (quotes) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

std::string node_label(const pugi::xml_node& node) {
  return node.name()[0] ? std::string("<") + node.name() + ">" : std::string("the document");
}

}  // namespace

void parse_xml(pugi::xml_document& doc, std::string_view text) {
  // load_buffer works on its own copy, so the caller's text need not outlive this call.
  pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result)
    throw Error(std::string("malformed XML: ") + result.description() + " at offset " +
                std::to_string(result.offset));
}

std::string inner_text(const pugi::xml_node& node) {
  std::string out;
  if (!node) return out;
  traverse(
      node,
      [&](const pugi::xml_node& n) {
        if (is_text(n)) out += n.value();
      },
      [](const pugi::xml_node&) {});
  return out;
}

std::string escape_xml(std::string_view text) { return escape(text, false); }
std::string escape_xml_attribute(std::string_view text) { return escape(text, true); }

std::string xml_element(std::string_view name, std::string_view text) {
  std::string out;
  out.reserve(name.size() * 2 + text.size() + 5);
  out += '<';
  out += name;
  out += '>';
  out += escape_xml(text);
  out += "</";
  out += name;
  out += '>';
  return out;
}

std::vector<pugi::xml_node> select_nodes(const pugi::xml_node& node, const std::string& path) {
  std::vector<pugi::xml_node> out;
  try {
    pugi::xpath_node_set set = node.select_nodes(path.c_str());
    // An XPath result has no promised order until it is sorted into document order.
    set.sort();
    out.reserve(set.size());
    // A path that selects attributes yields entries without a node, which are left out.
    for (const pugi::xpath_node& n : set)
      if (n.node()) out.push_back(n.node());
  } catch (const pugi::xpath_exception& e) {
    throw Error("bad XML path '" + path + "': " + e.what());
  }
  return out;
}

pugi::xml_node select_node(const pugi::xml_node& node, const std::string& path) {
  try {
    // Gives a null node when nothing matches; a malformed path throws.
    return node.select_node(path.c_str()).node();
  } catch (const pugi::xpath_exception& e) {
    throw Error("bad XML path '" + path + "': " + e.what());
  }
}

std::optional<std::string> attribute(const pugi::xml_node& node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  // A missing attribute gives nullopt, an empty one an empty string.
  if (!a) return std::nullopt;
  return std::string(a.value());
}

std::string required_attribute(const pugi::xml_node& node, const char* name) {
  auto value = attribute(node, name);
  if (!value) throw Error(node_label(node) + " has no attribute \"" + name + "\"");
  return *value;
}

std::optional<std::string> child_text(const pugi::xml_node& node, const char* name) {
  pugi::xml_node child = node.child(name);
  if (!child) return std::nullopt;
  return inner_text(child);
}

std::string required_child_text(const pugi::xml_node& node, const char* name) {
  auto value = child_text(node, name);
  if (!value) throw Error(node_label(node) + " has no element <" + name + ">");
  return *value;
}

void walk_xml(const pugi::xml_node& root, const XmlWalker& walker) {
  traverse(
      root,
      [&](const pugi::xml_node& n) {
        if (n.type() == pugi::node_element) {
          if (walker.start) walker.start(n.name());
        } else if (is_text(n)) {
          std::string_view value = n.value();
          if (walker.text && !is_blank(value)) walker.text(value);
        }
      },
      [&](const pugi::xml_node& n) {
        if (n.type() == pugi::node_element && walker.end) walker.end(n.name());
      });
}

void walk_xml(std::string_view text, const XmlWalker& walker) {
  pugi::xml_document doc;
  // Malformed text throws here, before a callback has run. The document is gone on return, so a
  // callback that needs a name or text later must keep its own copy.
  parse_xml(doc, text);
  walk_xml(static_cast<const pugi::xml_node&>(doc), walker);
}

}  // namespace platform
