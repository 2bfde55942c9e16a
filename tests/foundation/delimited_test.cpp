/*
 * Checks the splitting, joining and quoting of delimited lines, along with the name=value,
 * right;left and text helpers built around the same kind of data. Several splitters and appenders
 * exist side by side with different rules for quotes, blanks and empty fields, and the tables pin
 * down where they differ. Joining and splitting are tested against each other, and single-field
 * access against a full split on random texts. Tests that change the default delimiter or list
 * separator rely on the fixture to restore them.
 */
#include "foundation/delimited.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/formatsettings.h"

#include "tests/foundation/defaultsettings.h"

namespace brevanth {
namespace {

class DelimitedTest : public test::DefaultSettingsTest {
};

StringList Split(std::string_view text, char sep) {
  // The old entry shows that splitting replaces the list's content instead of adding to it.
  StringList list{"stale"};
  splitdelimited(text, list, sep);
  return list;
}

TEST_F(DelimitedTest, SplitDelimitedFollowsTheQuotingRule) {
  struct Case { const char* text; StringList want; };
  // A delimiter ends a field, so a trailing one opens no further field: "a,b," has two fields and
  // "," has one empty field. A quote counts as opening just at the start of a field, and it closes
  // where a quote is followed by the delimiter or the end of the text.
  const Case cases[] = {
      {"", {}},
      {",", {""}},
      {"a,b,", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"\"x\"", {"x"}},
      {"\"\"", {""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"a,\"b\"c\",d", {"a", "b\"c", "d"}},       // one outer pair off, the inner quote stays
      {"a,\"b,c", {"a", "\"b,c"}},                 // unclosed: the rest is one field with its quote
      {"a\"b,c", {"a\"b", "c"}},                   // a quote inside a field does not open
      {" a , b ", {" a ", " b "}},                 // no trimming
      {"\"", {"\""}},
      {"é,€", {"é", "€"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, ','), c.want) << c.text;
  EXPECT_EQ(Split("R;L", ';'), (StringList{"R", "L"}));
  EXPECT_EQ(Split("a|\"b|c\"", '|'), (StringList{"a", "b|c"}));
}

TEST_F(DelimitedTest, OneFieldReadsAsSplittingWouldGiveIt) {
  // Every field of texts made of the characters that matter to the rule.
  const std::string alphabet = "a,\" ;";
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(77);
  std::uniform_int_distribution<size_t> length(0, 12), pick(0, alphabet.size() - 1);
  StringList fields;
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    for (size_t i = length(random); i > 0; --i) text += alphabet[pick(random)];
    splitdelimited(text, fields, ',');
    // Runs from one before the first field to past the last, where both sides must give an empty
    // text. The cast matters: compared with an unsigned size, -1 would turn into a huge number and
    // the loop would not run.
    for (int i = -1; i <= static_cast<int>(fields.size()) + 1; ++i)
      ASSERT_EQ(delimitedfield(text, i, ','), getlistitem(fields, i)) << text << " field " << i;
  }
  EXPECT_EQ(delimitedfield("\"A,B\",C", 0, ','), "A,B");
  EXPECT_EQ(delimitedfield("A;B", 1, ';'), "B");
}

TEST_F(DelimitedTest, JoinThenSplitGivesTheFieldsBack) {
  // An empty first field is written as a pair of quotes, while an empty field further on, as in
  // the "a,b",c,,d case below, is left bare.
  EXPECT_EQ(joindelimited({"", "b"}, ','), "\"\",b");
  EXPECT_EQ(Split("\"\",b", ','), (StringList{"", "b"}));
  const StringList tables[] = {
      {"a,b", "c", "", "d"},
      {"", "", "x"},
      {"plain", "with space", "1.25"},
  };
  for (const StringList& fields : tables) EXPECT_EQ(Split(joindelimited(fields, ','), ','), fields);
  EXPECT_EQ(joindelimited({"a,b", "c", "", "d"}, ','), "\"a,b\",c,,d");
  EXPECT_EQ(joindelimited({}, ','), "");
  EXPECT_EQ(joindelimited({"\"q,r", "s"}, ','), "\"q,r,s");  // starts with a quote: left alone
  // No escape for quotes: a field in quotes of its own loses them, and an
  // empty last field is not written.
  EXPECT_EQ(Split(joindelimited({"\"kept\"", "x"}, ','), ','), (StringList{"kept", "x"}));
  EXPECT_EQ(Split(joindelimited({"a", ""}, ','), ','), (StringList{"a"}));
}

TEST_F(DelimitedTest, JoinQuotedForInLists) {
  // Empty entries are dropped, and "13", which already has its quotes, does not get a second pair.
  EXPECT_EQ(joinquoted({"12", "", "\"13\"", "14"}, ','), "\"12\",\"13\",\"14\"");
  EXPECT_EQ(joinquoted({"", ""}, ','), "");
}

TEST_F(DelimitedTest, SplitSkipEmptyAndSplitStrict) {
  StringList list{"stale"};
  splitskipempty("a,,b,", ',', list);
  EXPECT_EQ(list, (StringList{"a", "b"}));
  splitskipempty("\"a,b\"", ',', list);
  // This splitter knows no quotes, so the delimiter inside them cuts the text and each half keeps
  // its quote.
  EXPECT_EQ(list, (StringList{"\"a", "b\""}));
  splitskipempty("", ',', list);
  EXPECT_TRUE(list.empty());

  struct Case { const char* text; StringList want; };
  // The strict rule differs from splitdelimited in two ways: a trailing delimiter does open a last
  // empty field, so "a,b," gives three, and a doubled quote inside quotes stands for one quote.
  const Case strict[] = {
      {"", {}},
      {"a,b", {"a", "b"}},
      {"a,b,", {"a", "b", ""}},
      {" a , b", {" a ", " b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {",", {"", ""}},
      {"\"\"", {""}},
  };
  for (const Case& c : strict) {
    splitstrict(',', c.text, list);
    EXPECT_EQ(list, c.want) << c.text;
  }
}

TEST_F(DelimitedTest, AppendingFields) {
  std::string line;
  appenddelimitedfield(line, "", ',');
  // The blank marks the empty first field. Without it the line would still look unstarted, and the
  // next append would write "b" with no delimiter in front.
  EXPECT_EQ(line, " ");
  appenddelimitedfield(line, "b", ',');
  EXPECT_EQ(line, " ,b");
  appenddelimitedfield(line, "c,d", ',');
  EXPECT_EQ(line, " ,b,\"c,d\"");
  appenddelimitedfield(line, " ", ',');
  // A field of one blank is written as an empty one: the delimiter is added and nothing after it.
  EXPECT_EQ(line, " ,b,\"c,d\",");

  std::string wide;
  appendfieldtowideline(wide, "", ',');
  // No blank is written here, so an empty field at the start leaves no trace and "b" becomes the
  // first field.
  EXPECT_EQ(wide, "");
  appendfieldtowideline(wide, "b", ',');
  EXPECT_EQ(wide, "b");
  appendwidefieldtowideline(wide, "x;y", ';');
  EXPECT_EQ(wide, "b;\"x;y\"");

  std::string quoted = "  ";
  appendquotedfield(quoted, "", ',');
  // A line made of blanks counts as not started: the two spaces vanish and no delimiter is put in
  // front.
  EXPECT_EQ(quoted, "\"\"");
  appendquotedfield(quoted, "a", ',');
  EXPECT_EQ(quoted, "\"\",\"a\"");
  appendquotedfield(quoted, "\"b", ',');
  // The field brings an opening quote of its own, and the result still has a single pair.
  EXPECT_EQ(quoted, "\"\",\"a\",\"b\"");
}

TEST_F(DelimitedTest, AppendCsvFieldUsesTheDefaultDelimiter) {
  std::string line = "a";
  appendcsvfield(line, "b");
  EXPECT_EQ(line, "a,b");
  qvrlib().defaultfielddelimiter = ';';
  appendcsvfield(line, "c;d");
  // The delimiter is looked up at the time of the call, so the line now holds both kinds. "c;d" is
  // quoted because it contains the new one.
  EXPECT_EQ(line, "a,b;\"c;d\"");
}

TEST_F(DelimitedTest, DetectDelimiter) {
  struct Case { StringList lines; char preset; char want; };
  const Case cases[] = {
      {{"a,b,c"}, ';', ','},
      {{"a;b,c"}, ';', ';'},
      {{"abc,"}, 0, ','},
      {{"a\tb,c"}, 0, '\t'},
      {{"header", "x;y"}, 0, ';'},
      {{"1", "2", "3", "4", "5", "6", "a;b"}, 0, ','},   // six lines at most, then the list separator
      {{"1", "2", "3", "4", "5", "a|b;c"}, 0, ';'},
      {{"header", "x;y"}, '|', '|'},                    // preset: line 0 only
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    char sep = c.preset;
    detectdelimiter(c.lines, sep);
    EXPECT_EQ(sep, c.want) << getlistitem(c.lines, 0);
  }
  qvrlib().sysformatsettings.ListSeparator = ';';
  char sep = 0;
  detectdelimiter({"nothing"}, sep);
  // The fallback follows the system settings and is not a fixed comma.
  EXPECT_EQ(sep, ';');

  char t = '|';
  detectdelimiterintext(t, "a;b,c");
  // The comma wins although the semicolon comes first in the text. A text with no delimiter, as in
  // the last call, leaves the earlier result in place.
  EXPECT_EQ(t, ',');
  detectdelimiterintext(t, "a;b");
  EXPECT_EQ(t, ';');
  detectdelimiterintext(t, "ab");
  EXPECT_EQ(t, ';');
}

TEST_F(DelimitedTest, ListItemsAndColumnLetters) {
  StringList list{"a", "b", "c"};
  EXPECT_EQ(getlistitem(list, 0), "a");
  EXPECT_EQ(getlistitem(list, -1), "");
  EXPECT_EQ(getlistitem(list, 3), "");
  EXPECT_EQ(getstringsitem(list, 2), "c");
  struct Case { const char* letters; int want; };
  // Letters count from 1 in base 26, less one at the end: "AZ" is 1 * 26 + 26 - 1 = 51 and "AAA"
  // is 676 + 26 + 1 - 1 = 702. An empty text and one too long for an int give -1.
  const Case cases[] = {{"A", 0}, {"Z", 25}, {"AA", 26}, {"AZ", 51}, {"BA", 52}, {"ZZ", 701},
                        {"AAA", 702}, {"", -1}, {"ZZZZZZZZZZZZZZZZZZZZ", -1},
                        {"$$$$$$$$$$$$$$$$$$$$", -1}};
  for (const Case& c : cases) EXPECT_EQ(columnletterstoindex(c.letters), c.want) << c.letters;
  EXPECT_EQ(getlistitembyletters(list, "B"), "b");
  // No letters give index -1, which the list access answers with an empty text.
  EXPECT_EQ(getlistitembyletters(list, ""), "");
  EXPECT_EQ(indexoftextnocase({"x", "Lens", "lens"}, "LENS"), 1);
  EXPECT_EQ(indexoftextnocase({"x"}, "y"), -1);
}

TEST_F(DelimitedTest, FindCommonItem) {
  StringList first{"abc", "Def"};
  std::string item = "stale";
  EXPECT_TRUE(findcommonitem(first, {"x", "def", "abc"}, item));
  // Both "abc" and "def" are common; the order of the second list decides. The first list is
  // changed to capitals in place, which callers must expect.
  EXPECT_EQ(item, "DEF");
  EXPECT_EQ(first, (StringList{"ABC", "DEF"}));
  EXPECT_FALSE(findcommonitem(first, {"x"}, item));
  EXPECT_EQ(item, "");
}

TEST_F(DelimitedTest, NameValueLines) {
  StringList list{"SPH=-1.25;~", "cyl= -0.50 ", "AXIS=90=x", "NOVALUE"};
  std::string value;
  EXPECT_TRUE(findnamevalue(list, "sph", value));
  EXPECT_EQ(value, "-1.25;~");
  EXPECT_TRUE(findnamevalue(list, "CYL", value));
  EXPECT_EQ(value, " -0.50 ");
  EXPECT_TRUE(findnamevalue(list, "Axis", value));
  // The cut is at the first "=", so later ones belong to the value. Blanks around the value are
  // kept, as " -0.50 " shows.
  EXPECT_EQ(value, "90=x");
  EXPECT_FALSE(findnamevalue(list, "ADD", value));
  EXPECT_EQ(value, "");

  EXPECT_EQ(getnamepart("A = b"), "A ");
  EXPECT_EQ(getnamepart("plain"), "plain");
  EXPECT_EQ(getvaluepart("A = b "), "b");
  // Without "=" the whole text counts as the value here, whereas getvaluepartraw below gives an
  // empty text for it.
  EXPECT_EQ(getvaluepart(" plain "), "plain");
  EXPECT_EQ(getvaluepartupper("A=straße"), "STRAßE");
  EXPECT_EQ(getvaluepartraw("A= b "), " b ");
  EXPECT_EQ(getvaluepartraw("plain"), "");

  deletenamevalue("cyl", list);
  EXPECT_EQ(list, (StringList{"SPH=-1.25;~", "AXIS=90=x", "NOVALUE"}));
  deletenamevalue("missing", list);
  EXPECT_EQ(list.size(), 3u);

  StringList reversed;
  swapnamesandvalues({"A=1", "B= 2"}, reversed);
  // The value is trimmed on becoming a name: "B= 2" turns into "2=B".
  EXPECT_EQ(reversed, (StringList{"1=A", "2=B"}));
}

TEST_F(DelimitedTest, SortNamesAndValuesKeepsPairsTogether) {
  StringList names{"beta", "Alpha", "x=y", "gamma"};
  StringList values{"2", "1", "eq", " 3 "};
  sortnamesandvalues(values, names);
  // The name holding "=" is sorted in its quotes.
  EXPECT_EQ(names, (StringList{"x=y", "Alpha", "beta", "gamma"}));
  // The values moved along with their names and lost their outer blanks on the way: " 3 " is now
  // "3".
  EXPECT_EQ(values, (StringList{"eq", "1", "2", "3"}));

  StringList more_names{"b", "a"};
  StringList fewer_values{"only-b"};
  sortnamesandvalues(fewer_values, more_names);
  EXPECT_EQ(more_names, (StringList{"a", "b"}));
  // "a" had no value, so an empty one is filled in and moves to the front with it. "only-b" stays
  // with "b", and both lists end up equally long.
  EXPECT_EQ(fewer_values, (StringList{"", "only-b"}));
}

TEST_F(DelimitedTest, RightLeftRecords) {
  struct Case { const char* record; const char* right; const char* left; };
  // A record with no ";" or with "~" after it means the same value for both sides, while a bare
  // ";" at the end means an empty left side. Blanks are trimmed around the whole value before the
  // cut, not around each half, which is why "90 " and " 85" keep theirs.
  const Case cases[] = {
      {"SPH=-1.25;~", "-1.25", "-1.25"},
      {"SPH=-1.25", "-1.25", "-1.25"},
      {"SPH=-1.25;", "-1.25", ""},
      {"SPH=;+2.00", "", "+2.00"},
      {"AX= 90 ; 85 ", "90 ", " 85"},
      {"1.5;2.5", "1.5", "2.5"},
      {"HBOX=\"a;b\";c", "a;b", "c"},
  };
  for (const Case& c : cases) {
    std::string right = "stale", left = "stale";
    splitrlvalue(c.record, right, left);
    EXPECT_EQ(right, c.right) << c.record;
    EXPECT_EQ(left, c.left) << c.record;
    EXPECT_EQ(getrightvalue(c.record), c.right);
    EXPECT_EQ(getleftvalue(c.record), c.left);
  }
  EXPECT_EQ(makerlrecord("SPH", "-1.25", "-1.50"), "SPH=-1.25;-1.50");
  // An empty name also drops the "=", leaving just the pair.
  EXPECT_EQ(makerlrecord("", "a", "b"), "a;b");
  EXPECT_EQ(makerlrecorddots("AX", "1,5", "2,5"), "AX=1.5;2.5");
}

TEST_F(DelimitedTest, TextTransforms) {
  std::string text = "Lens lens LENS";
  replaceallinplace(text, "lEnS", "x");
  EXPECT_EQ(text, "x x x");
  replaceallinplace(text, "", "y");
  EXPECT_EQ(text, "x x x");
  // Case is ignored beyond ASCII too, so the capital umlauts match the small ones.
  EXPECT_EQ(replaceallcopy("ÄÖ-äö", "äö", "ae"), "ae-ae");
  // Inserted text is not searched again; otherwise replacing "a" by "aa" would not come to an end.
  EXPECT_EQ(replaceallcopy("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(replaceallcopy("abc", "", "z"), "abc");

  struct Case { const char* in; const char* want; };
  // A text counts as quoted when it has a quote at both ends and is longer than one character. A
  // lone quote therefore gets a pair around it, while an empty text stays empty.
  const Case quote[] = {{"\"", "\"\"\""}, {"", ""}, {"a", "\"a\""}, {"\"a\"", "\"a\""},
                        {"\"a", "\"\"a\""}};
  for (const Case& c : quote) EXPECT_EQ(quotetext(c.in), c.want) << c.in;
  const Case unquote[] = {{" \"a\" ", "a"}, {"\"", "\""}, {"\"\"", ""}, {"a\"", "a\""}};
  for (const Case& c : unquote) EXPECT_EQ(unquotetext(c.in), c.want) << c.in;
  EXPECT_EQ(escapesqlquotes("O'Neil's"), "O''Neil''s");
}

TEST_F(DelimitedTest, MakeSafeName) {
  EXPECT_EQ(makesafename("a b/c.txt", true), "a b_c.txt");
  EXPECT_EQ(makesafename("a b/c.txt", false), "a_b_c_txt");
  EXPECT_EQ(makesafename("!\"#$&'+/:<=>?@\\`{|}", true), "___________________");
  EXPECT_EQ(makesafename("*%.,; é€", true), "*%.,; é€");
  // Replacement goes by character and not by byte: the two bytes of é and the three of € become
  // one underscore each.
  EXPECT_EQ(makesafename("é€x", false), "__x");
}

TEST_F(DelimitedTest, XmlTagValue) {
  const char* fault =
      "<soap:Fault><faultcode>soap:Client</faultcode>"
      "<faultstring xml:lang=\"en\">Bad input</faultstring></soap:Fault>";
  // The attribute in the opening tag is skipped and does not become part of the value.
  EXPECT_EQ(getxmltagvalue("faultstring", fault), "Bad input");
  EXPECT_EQ(getxmltagvalue("FAULTCODE", fault), "soap:Client");
  EXPECT_EQ(getxmltagvalue("detail", fault), "");
  EXPECT_EQ(getxmltagvalue("a", "<a></a>"), "");
  EXPECT_EQ(getxmltagvalue("a", "x</a>"), "");
}

}  // namespace
}  // namespace brevanth
