// The platform's XML helpers on arbitrary text: parse, inner text, the
// streaming walk (whose starts and ends must pair), and a path selection.
#include "platform/xml.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InitProcess();
  const std::string_view text = fuzz::Text(data, size);
  try {
    pugi::xml_document doc;
    platform::parse_xml(doc, text);
    (void)platform::inner_text(doc);
    (void)platform::select_nodes(doc, "gameinfo/levels/level");
    for (pugi::xml_node n : doc.children()) (void)platform::child_text(n, "name");
  } catch (const std::exception&) {
  }
  try {
    int depth = 0;
    platform::XmlWalker walker;
    walker.start = [&](std::string_view) { ++depth; };
    walker.end = [&](std::string_view) {
      if (--depth < 0) fuzz::Finding("an end without a start");
    };
    walker.text = [](std::string_view) {};
    platform::walk_xml(text, walker);
    if (depth != 0) fuzz::Finding("a start without an end");
  } catch (const std::exception&) {
  }
  // Arbitrary text as a path over a small document.
  try {
    pugi::xml_document doc;
    platform::parse_xml(doc, "<a><b id=\"1\">x</b><b/></a>");
    (void)platform::select_nodes(doc, std::string(text));
  } catch (const std::exception&) {
  }
  return 0;
}
