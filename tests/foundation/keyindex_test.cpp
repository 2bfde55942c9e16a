#include "foundation/keyindex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/linebreaks.h"
#include "platform/formatsettings.h"

#include "tests/foundation/defaultsettings.h"

namespace brevanth {
namespace {

class KeyIndexTest : public test::DefaultSettingsTest {
 protected:

  // Header, then lines 1..9; lines 1, 4 and 9 hold the key ABC.
  const StringList data_{
      "CODE,NAME,PRICE",
      "ABC,first,1.00",
      "DEF,second,2.00",
      ",blank key,3.00",
      " ABC ,fourth,4.00",
      "abc,lower case,5.00",
      "GHI",
      "\"J,K\",quoted,7.00",
      "DEF,eighth,8.00",
      "ABC,ninth,9.00",
  };
};

TEST_F(KeyIndexTest, BuildsOneLinePerKeyWithAscendingLineNumbers) {
  HashList index;
  makehashlist(data_, index);
  EXPECT_EQ(index.lines(), (StringList{"ABC=1:4:9", "DEF=2:8", "abc=5", "GHI=6", "J,K=7"}));
}

TEST_F(KeyIndexTest, LookUpIgnoresCaseAndKeepsTheOrder) {
  HashList index;
  makehashlist(data_, index);
  StringList result{"stale"};
  gethashlines(index, data_, "GhI", result, ':');
  EXPECT_EQ(result, (StringList{"GHI"}));
  gethashlines(index, data_, "def", result, ':');
  EXPECT_EQ(result, (StringList{"DEF,second,2.00", "DEF,eighth,8.00"}));
  gethashlines(index, data_, "missing", result, ':');
  EXPECT_TRUE(result.empty());
  EXPECT_EQ(gethashvalue(index, "def"), "2:8");
  EXPECT_EQ(gethashvalue(index, "missing"), "");
  EXPECT_EQ(gethashvalue(index, "J,K"), "7");
}

TEST_F(KeyIndexTest, KeysDifferingOnlyInCaseAreKeptApartWhileBuilding) {
  HashList index;
  makehashlist(data_, index);
  // Either of the two lines may answer; both must be there.
  std::string v = gethashvalue(index, "abc");
  EXPECT_TRUE(v == "1:4:9" || v == "5") << v;
  StringList result;
  gethashlines(index, data_, "ABC", result, ':');
  EXPECT_FALSE(result.empty());
}

// An index line "B2=3=1" would be named "B2" and answer its look-ups with
// line "3=1", read as the title line 0.
TEST_F(KeyIndexTest, AKeyHoldingAnEqualsSignShadowsNoOtherKey) {
  const StringList data{"CODE,NAME", "B2=3,shadow", "B2,real", "B2=,other"};
  HashList index;
  makehashlist(data, index);
  EXPECT_EQ(index.lines(), (StringList{"B2=2"}));
  StringList result;
  gethashlines(index, data, "B2", result, ':');
  EXPECT_EQ(result, (StringList{"B2,real"}));
  gethashlines(index, data, "B2=3", result, ':');
  EXPECT_TRUE(result.empty());
}

TEST_F(KeyIndexTest, HeaderOnlyOrEmptyDataGivesAnEmptyIndex) {
  HashList index;
  index.add("OLD=1");
  makehashlist({"CODE,NAME"}, index);
  EXPECT_EQ(index.count(), 0);
  makehashlist({}, index);
  EXPECT_EQ(index.count(), 0);
}

TEST_F(KeyIndexTest, OtherColumnsAndDelimiters) {
  HashList index;
  makehashlistbycolumn(data_, index, 1);
  EXPECT_EQ(gethashvalue(index, "blank key"), "3");
  EXPECT_EQ(index.indexofname("GHI"), -1);  // line 6 has no second field

  makehashlistbyletters(data_, index, "C");
  EXPECT_EQ(gethashvalue(index, "9.00"), "9");

  const StringList semicolons{"K;V", "a;1", "b;2", "a;3"};
  makehashlist(semicolons, index);  // detected
  EXPECT_EQ(index.lines(), (StringList{"a=1:3", "b=2"}));
  makehashlistdelim(semicolons, index, ',');  // told: the whole line is the key
  EXPECT_EQ(gethashvalue(index, "a;1"), "1");

  const StringList tabs{"K\tV", "x\t1", "x\t2"};
  makehashlistbycolumn(tabs, index, 1);
  EXPECT_EQ(index.lines(), (StringList{"1=1", "2=2"}));
}

TEST_F(KeyIndexTest, IndexBuiltWithSemicolonsReadsBackWithColons) {
  qvrlib().hashlistseparator = ';';
  HashList index;
  makehashlist(data_, index);
  qvrlib().hashlistseparator = ':';
  EXPECT_EQ(gethashvalue(index, "ABC"), "1;4;9");
  StringList result;
  gethashlines(index, data_, "ABC", result, ':');
  EXPECT_EQ(result, (StringList{"ABC,first,1.00", " ABC ,fourth,4.00", "ABC,ninth,9.00"}));
}

TEST_F(KeyIndexTest, NumbersBeyondTheDataAreSkipped) {
  HashList index;
  index.assign({"K=1:7:99:-1", "L=2"});
  const StringList data{"header", "one", "two"};
  StringList result;
  gethashlines(index, data, "k", result, ':');
  EXPECT_EQ(result, (StringList{"one"}));
  gethashlines(index, data, "L", result, ':');
  EXPECT_EQ(result, (StringList{"two"}));
}

TEST_F(KeyIndexTest, LoadedLinesAnswerLookUps) {
  HashList index;
  index.assign({"Alpha=1", "Beta=2:3", "alpha=9"});
  EXPECT_EQ(index.indexofname("ALPHA"), 0);  // the first of two names wins
  EXPECT_EQ(index.indexofname("beta"), 1);
  EXPECT_EQ(index.indexofname("gamma"), -1);
  index.clear();
  EXPECT_EQ(index.indexofname("beta"), -1);
}

TEST_F(KeyIndexTest, ReplacedLinesAnswerUnderTheirNewName) {
  HashList index;
  index.assign({"A=1", "B=2", "a=3"});
  index.replace(0, "A=1:4");  // same name
  EXPECT_EQ(gethashvalue(index, "a"), "1:4");
  index.replace(0, "C=1");  // a new name: the other "a" line answers now
  EXPECT_EQ(gethashvalue(index, "c"), "1");
  EXPECT_EQ(gethashvalue(index, "A"), "3");
  EXPECT_EQ(gethashnumbers(index, "B", ':'), (std::vector<int>{2}));
  EXPECT_TRUE(gethashnumbers(index, "Z", ':').empty());
  // Names beyond ASCII compare as upper-cased text.
  index.add("\xC3\xA9t\xC3\xA9=5");
  EXPECT_EQ(gethashvalue(index, "\xC3\x89T\xC3\x89"), "5");
}

// The lines of a text from a given byte on; changes made before the first
// look-up are found by it, and later changes by later look-ups.
TEST_F(KeyIndexTest, TextFromAByteOnAndChangesBeforeTheFirstLookUp) {
  HashList index;
  index.assigntext("#first line\r\nA=1\r\nB=2\na=3\rC=4", 13);
  EXPECT_EQ(index.lines(), (StringList{"A=1", "B=2", "a=3", "C=4"}));
  index.replace(0, "D=1");
  index.add("E=5");
  EXPECT_EQ(gethashvalue(index, "a"), "3");
  EXPECT_EQ(gethashvalue(index, "d"), "1");
  EXPECT_EQ(gethashvalue(index, "e"), "5");
  index.replace(3, "F=4");
  index.add("c=6");
  EXPECT_EQ(gethashvalue(index, "C"), "6");
  EXPECT_EQ(gethashvalue(index, "f"), "4");
  EXPECT_EQ(index.text(), "D=1\r\nB=2\r\na=3\r\nF=4\r\nE=5\r\nc=6\r\n");
}

// Index lines are split a block of bytes at a time: texts with breaks of
// every kind at every place, from every starting byte, give the lines that
// foreachline gives.
TEST_F(KeyIndexTest, TextsSplitAsEveryOtherTextIs) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 70, 'x');
    const unsigned density = 1 + random() % 12;
    for (char& c : text) c = random() % density == 0 ? "\r\n"[random() % 2] : static_cast<char>('A' + random() % 26);
    const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    StringList expected;
    foreachline(std::string_view(text).substr(from), [&](std::string_view line) { expected.emplace_back(line); });
    HashList index;
    index.assigntext(text, from);
    EXPECT_EQ(index.lines(), expected) << "round " << round;
  }
}

// Names of every length around the eight-byte words the index reads them
// by, in either case and with bytes beyond ASCII, are found by any spelling
// that upper-cases alike, whether the index was loaded whole or added to.
TEST_F(KeyIndexTest, NamesOfEveryLengthAndCaseAreFound) {
  std::mt19937 random(11);
  const std::string letters = "aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789-_ ";
  StringList lines;
  std::vector<std::string> names;
  for (int length = 1; length <= 26; ++length) {
    for (int copy = 0; copy < 3; ++copy) {
      std::string name;
      for (int i = 0; i < length; ++i) name += letters[random() % letters.size()];
      if (copy == 2) name.replace(static_cast<size_t>(length) / 2, 0, "\xC3\xA9");  // an e acute
      name += std::to_string(names.size());  // every name its own
      names.push_back(name);
      lines.push_back(name + "=" + std::to_string(lines.size() + 1) + (copy == 1 ? ":9=9" : ""));
    }
  }
  names.push_back("");  // a line that is all name and no "="
  lines.push_back("NOVALUE");
  names.back() = "novalue";
  HashList loaded, added;
  loaded.assign(lines);
  for (const std::string& line : lines) added.add(line);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string other = names[i];
    for (char& c : other)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    for (const std::string& spelling : {names[i], other}) {
      EXPECT_EQ(loaded.indexofname(spelling), static_cast<int>(i)) << spelling;
      EXPECT_EQ(added.indexofname(spelling), static_cast<int>(i)) << spelling;
    }
  }
  EXPECT_EQ(loaded.indexofname("\xC3\x89"), -1);
}

TEST_F(KeyIndexTest, LargeListsIndexEveryLine) {
  StringList data{"KEY,VALUE"};
  for (int i = 1; i <= 20000; ++i) data.push_back("K" + std::to_string(i % 500) + "," + std::to_string(i));
  HashList index;
  makehashlist(data, index);
  EXPECT_EQ(index.count(), 500);
  StringList result;
  gethashlines(index, data, "k7", result, ':');
  ASSERT_EQ(result.size(), 40u);
  EXPECT_EQ(result.front(), "K7,7");
  EXPECT_EQ(result.back(), "K7,19507");
}

}  // namespace
}  // namespace brevanth
