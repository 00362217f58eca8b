/*
 * Exercises the XML layer built on pugixml in two ways: text parsed into a document and queried by
 * path, and text walked as a stream of start, text and end callbacks. The walking tests mostly go
 * through walk_events, which turns the callbacks into one string, so that order and nesting are
 * compared in a single equality. Failures are expected as platform::Error with a fixed form of
 * message. Deep nesting and escaping are also fed back through the walk. The tests share no state
 * that changes, only the constant kDb.
 */
#include "platform/xml.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace {

// Records a walk as one line of events: "<a>", "'text'", "</a>".
std::string walk_events(std::string_view text) {
  std::string events;
  platform::XmlWalker walker;
  // Appended piece by piece (GCC 12 warns falsely on "<" + std::string).
  auto add = [&](std::string_view a, std::string_view b, std::string_view c) {
    events.append(a).append(b).append(c);
  };
  walker.start = [&](std::string_view name) { add("<", name, ">"); };
  walker.text = [&](std::string_view t) { add("'", t, "'"); };
  walker.end = [&](std::string_view name) { add("</", name, ">"); };
  // The callbacks append to a local string by reference, so the walk must be over before the
  // return. An Error from malformed text passes through to the caller, which the test of
  // "<a><b></a>" relies on.
  platform::walk_xml(text, walker);
  return events;
}

// The second level has its exp before its name and an extra element, and <enemies/> is present but
// empty, so lookups have to go by name, not by position.
constexpr const char* kDb = R"(<?xml version="1.0" encoding="utf-8"?>
<gameinfo>
  <levels>
    <level id="1"><name>Forest &amp; Fields</name><exp>1.5</exp></level>
    <level id="2"><exp>2</exp><name>Caves</name><extra>x</extra></level>
  </levels>
  <enemies/>
</gameinfo>)";

TEST(Xml, PathSelectionAttributesAndChildText) {
  pugi::xml_document doc;
  platform::parse_xml(doc, kDb);
  auto levels = platform::select_nodes(doc, "gameinfo/levels/level");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(platform::required_attribute(levels[0], "id"), "1");
  EXPECT_EQ(platform::required_child_text(levels[0], "name"), "Forest & Fields");
  EXPECT_EQ(platform::child_text(levels[1], "name"), "Caves");
  EXPECT_EQ(platform::child_text(levels[1], "missing"), std::nullopt);
  EXPECT_EQ(platform::attribute(levels[1], "none"), std::nullopt);
  EXPECT_TRUE(platform::select_nodes(doc, "gameinfo/enemies/npc").empty());
  // The path starts at the node passed in: one exp is found, although the document holds two.
  EXPECT_EQ(platform::select_nodes(levels[1], "exp").size(), 1u);
  // XPath counts from 1, so level[2] is the record held in levels[1].
  EXPECT_STREQ(platform::select_node(doc, "gameinfo/levels/level[2]").attribute("id").value(), "2");
  EXPECT_FALSE(platform::select_node(doc, "gameinfo/slots"));

  try {
    platform::required_child_text(levels[1], "load_text");
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "<level> has no element <load_text>");
  }
  try {
    platform::required_attribute(doc.child("gameinfo"), "id");
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "<gameinfo> has no attribute \"id\"");
  }
  EXPECT_THROW(platform::select_nodes(doc, "gameinfo/[bad"), platform::Error);
}

TEST(Xml, InnerTextJoinsAllDescendantTextWithEntitiesDecoded) {
  pugi::xml_document doc;
  // The leading three bytes are the UTF-8 byte order mark, which must not reach the text. &#1046;
  // is U+0416, encoded as D0 96, and the \r\n comes out as a single \n.
  platform::parse_xml(doc, "\xEF\xBB\xBF<t>a &lt;b&gt; <i>x<j>&#1046;</j></i><![CDATA[<raw>]]>&quot;end&apos;\r\n</t>");
  EXPECT_EQ(platform::inner_text(doc.child("t")), "a <b> x\xD0\x96<raw>\"end'\n");
  EXPECT_EQ(platform::inner_text(pugi::xml_node()), "");
}

TEST(Xml, MalformedTextGivesTheParsersMessageAndOffset) {
  const char* bad[] = {"", "   ", "<a>", "<a></b>", "<a", "plain text", "<a x=1/>", "<a>&#xZZ;</a><"};
  for (const char* text : bad) {
    pugi::xml_document doc;
    try {
      platform::parse_xml(doc, text);
      // Unlike FAIL, this does not leave the test, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const platform::Error& e) {
      std::string what = e.what();
      // rfind limited to position 0 can match only at the start, which makes this a prefix check.
      EXPECT_EQ(what.rfind("malformed XML: ", 0), 0u) << what;
      EXPECT_NE(what.find(" at offset "), std::string::npos) << what;
    }
  }
  try {
    walk_events("<a><b></a>");
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find("at offset"), std::string::npos);
  }
}

TEST(Xml, WalkReportsStartsTextAndEndsInOrderSkippingBlankText) {
  EXPECT_EQ(walk_events("\t<UserInfo>\t\t<cur_test_lvl>3</cur_test_lvl>\t\t<username>a &lt;b&gt; &amp; c</username>"
                        "\t\t<spirit_xp></spirit_xp><empty/>\t</UserInfo>"),
            "<UserInfo><cur_test_lvl>'3'</cur_test_lvl><username>'a <b> & c'</username>"
            "<spirit_xp></spirit_xp><empty></empty></UserInfo>");
  // Mixed content keeps its text nodes apart and their blanks inside them.
  EXPECT_EQ(walk_events("<a> x <b/>y<!-- note --><?pi z?></a>"), "<a>' x '<b></b>'y'</a>");
  // Missing callbacks are simply not called.
  platform::XmlWalker only_text;
  std::string texts;
  only_text.text = [&](std::string_view t) { texts += t; };
  platform::walk_xml("<a>1<b>2</b>3</a>", only_text);
  EXPECT_EQ(texts, "123");
}

TEST(Xml, DeepNestingNeitherCrashesTheParserNorTheWalk) {
  // A walk that recursed once per level would risk running out of stack at this depth.
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<d>";
  text += "x";
  for (int i = 0; i < kDepth; ++i) text += "</d>";
  int starts = 0, ends = 0;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view) { ++starts; };
  walker.end = [&](std::string_view) { ++ends; };
  platform::walk_xml(text, walker);
  EXPECT_EQ(starts, kDepth);
  EXPECT_EQ(ends, kDepth);
  pugi::xml_document doc;
  platform::parse_xml(doc, text);
  EXPECT_EQ(platform::inner_text(doc), "x");
}

TEST(Xml, EscapingRoundTripsThroughTheParser) {
  // In element text the quotes stay as they are; the attribute form below has to escape the double
  // quote as well.
  EXPECT_EQ(platform::escape_xml("a&b<c>d\"e'"), "a&amp;b&lt;c&gt;d\"e'");
  EXPECT_EQ(platform::escape_xml_attribute("a&\"<"), "a&amp;&quot;&lt;");
  const std::string name = "Tom & <Jerry> \xD0\x96 \"q\"";
  std::string events = walk_events(platform::xml_element("username", name));
  EXPECT_EQ(events, "<username>'" + name + "'</username>");
}

}  // namespace
