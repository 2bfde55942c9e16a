#include "platform/xmltext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/xml10.h"

namespace brevanth {
namespace {

TEST(XmlText, WhatXml10CannotCarryIsReplacedAndCounted) {
  struct Case {
    std::string text, repaired;
    size_t replaced;
  };
  const std::vector<Case> cases = {
      {"plain text", "plain text", 0},
      {"tab\there\r\nand\nthere\r", "tab\there\r\nand\nthere\r", 0},
      {"bob\x01", "bob?", 1},
      {std::string("a\0b", 3), "a?b", 1},
      {"\x1B[1m\x0B\x0C\x1F", "?[1m???", 4},
      // Every other character, DEL and the C1 controls included, as it is.
      {"J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F \xC2\x85",
       "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F \xC2\x85", 0},
      {"x\xEF\xBF\xBE\xEF\xBF\xBFy", "x??y", 2},                // U+FFFE, U+FFFF
      {"caf\xE9", "caf\xC3\xA9", 1},                             // a stray 8-bit byte
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 3},      // an encoded surrogate: three stray bytes
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(xmlrepairtext(text), c.replaced) << c.repaired;
    EXPECT_EQ(text, c.repaired);
    EXPECT_EQ(test::xml10problem("<a>" + xmlescapedtext(c.text) + "</a>"), "") << c.repaired;
  }
}

TEST(XmlText, ValuesAreEscapedAlikeInContentAndAttributes) {
  TXmlRepairs repairs;
  EXPECT_EQ(xmlescapedtext("a<b & \"c\" >\td\r\ne", &repairs, "Name"),
            "a&lt;b &amp; &quot;c&quot; &gt;&#9;d&#13;&#10;e");
  EXPECT_EQ(repairs.count, 0u);
  EXPECT_EQ(repairs.note(), "");
  EXPECT_EQ(xmlescapedtext("A\x01&\x02", &repairs, "Name"), "A?&amp;?");
  EXPECT_EQ(xmlescapedtext("\x03", &repairs, "Other"), "?");
  EXPECT_EQ(xmlescapedtext("\x04", &repairs, "Name"), "?");
  EXPECT_EQ(repairs.count, 4u);
  EXPECT_EQ(repairs.note(), "4 characters that XML 1.0 cannot carry replaced in Name, Other");
  TXmlRepairs one;
  xmlescapedtext("\x05", &one);
  EXPECT_EQ(one.note(), "1 character that XML 1.0 cannot carry replaced");
}

TEST(XmlText, ADocumentIsWrittenAsXml10AndReadsBackItsValues) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  pugi::xml_node root = doc.append_child("Order");
  pugi::xml_node name = root.append_child("Name");
  name.append_attribute("Note") = "x\x01\"<\r\n\ty";
  name.text().set("Smith\r\nJones\x02 & <Co>");
  root.append_child("Memo").append_child(pugi::node_cdata).set_value("line 1\r\nline 2\x1F");
  root.append_child("Empty");

  TXmlRepairs repairs;
  const std::string raw = xmldocumenttext(doc, "", pugi::format_raw, &repairs);
  EXPECT_EQ(raw,
            "<?xml version=\"1.0\"?><Order><Name Note=\"x?&quot;&lt;&#13;&#10;&#9;y\">Smith&#13;&#10;Jones? &amp; "
            "&lt;Co&gt;</Name><Memo>line 1&#13;&#10;line 2?</Memo><Empty/></Order>");
  EXPECT_EQ(repairs.count, 3u);
  EXPECT_EQ(repairs.places, (std::vector<std::string>{"Name/@Note", "Name", "Memo"}));

  // Indented: the document's own line ends are the only raw ones.
  const std::string indented = xmldocumenttext(root, "  ", pugi::format_indent);
  EXPECT_EQ(indented,
            "<Order>\n  <Name Note=\"x?&quot;&lt;&#13;&#10;&#9;y\">Smith&#13;&#10;Jones? &amp; &lt;Co&gt;</Name>\n"
            "  <Memo>line 1&#13;&#10;line 2?</Memo>\n  <Empty />\n</Order>\n");

  for (const std::string& text : {raw, indented}) {
    ASSERT_EQ(test::xml10problem(text), "") << text;
    pugi::xml_document back;
    ASSERT_TRUE(back.load_string(text.c_str()));
    pugi::xml_node order = back.child("Order");
    EXPECT_EQ(std::string(order.child("Name").attribute("Note").value()), "x?\"<\r\n\ty");
    EXPECT_EQ(std::string(order.child("Name").text().get()), "Smith\r\nJones? & <Co>");
    EXPECT_EQ(std::string(order.child("Memo").text().get()), "line 1\r\nline 2?");
  }
  // The document written is left as it was.
  EXPECT_EQ(std::string(name.text().get()), "Smith\r\nJones\x02 & <Co>");
  EXPECT_EQ(root.child("Memo").first_child().type(), pugi::node_cdata);
  EXPECT_EQ(xmldocumenttext(pugi::xml_node(), "", pugi::format_raw), "");
}

// Set through the helpers, a value reaches the document whole: a NUL in it
// is written as "?" and reported, never the end of the value.
TEST(XmlText, AValueSetWithItsLengthKeepsWhatFollowsANul) {
  pugi::xml_document doc;
  pugi::xml_node name = doc.append_child("Name");
  ASSERT_TRUE(xmlsetvalue(name.append_attribute("Note"), std::string("c\0d", 3)));
  ASSERT_TRUE(xmlsettext(name, std::string("a\0b\0", 4)));
  pugi::xml_node plain = doc.append_child("Plain");
  ASSERT_TRUE(xmlsettext(plain, std::string_view("x<y&z", 3)));  // only the length given
  ASSERT_TRUE(xmlsettext(doc.append_child("Empty"), ""));
  TXmlRepairs repairs;
  EXPECT_EQ(xmldocumenttext(doc, "", pugi::format_raw | pugi::format_no_declaration, &repairs),
            "<Name Note=\"c?d\">a?b?</Name><Plain>x&lt;y</Plain><Empty></Empty>");
  EXPECT_EQ(repairs.count, 3u);
  EXPECT_EQ(repairs.places, (std::vector<std::string>{"Name/@Note", "Name"}));
  // Setting again replaces the value in place.
  ASSERT_TRUE(xmlsettext(plain, "v"));
  EXPECT_EQ(std::string(plain.text().get()), "v");
  EXPECT_EQ(plain.first_child().next_sibling(), pugi::xml_node());
}

}  // namespace
}  // namespace brevanth
