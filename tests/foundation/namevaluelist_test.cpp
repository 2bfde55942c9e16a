/*
 * Exercises a list of unique names with values, filled by single calls, from "name=value" lines or
 * from a file, and read back by name, as split items or as sorted lines. Public option fields on
 * the list are set before the calls they affect; they decide how names fold and what happens when
 * a held name is set again, and updstatus then tells what the last set did. The file tests write
 * into a temporary folder and compare exact bytes before loading the text back. Loading remembers
 * the file name in fileloaded, so the order of load, import and clear matters.
 */
#include "foundation/namevaluelist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using ::testing::ElementsAre;

TEST(NameValueList, ImportKeepsFirstValueAndRawNames) {
  const StringList lines{"A=1", "A=2", " A = 1 ", "XYZ", "", "", "B= two words \t", "C=x=y"};
  tnamevaluelist list(&lines);
  struct Expect {
    std::string name;
    bool present;
    std::string value;
  };
  for (const Expect& e : {Expect{"A", true, "1"},            // the first line for a name wins
                          Expect{" A ", true, "1"},          // names keep their blanks
                          Expect{"XYZ", true, "XYZ"},        // a line without "=" names itself
                          Expect{"", true, ""},              // the empty line, once
                          Expect{"B", true, "two words"},    // values are trimmed
                          Expect{"C", true, "x=y"},          // split at the first "="
                          Expect{"a", false, ""}}) {         // exact, case-sensitive
    // Presence is checked apart from the value because getvalue answers "" both for the absent "a"
    // and for the held empty name.
    EXPECT_EQ(list.namepresent(e.name), e.present) << "[" << e.name << "]";
    EXPECT_EQ(list.getvalue(e.name), e.value) << "[" << e.name << "]";
  }
  // Eight lines leave six names: "A=2" and the second empty line repeat names already held, while
  // "A" and " A " count as two.
  EXPECT_EQ(list.count(), 6);
}

TEST(NameValueList, ImportReplacesContentsAndNullChangesNothing) {
  tnamevaluelist list;
  // The option survives the import: importlist drops the old names but keeps the fields, so "abc"
  // is stored as "ABC".
  list.upcasevalues = true;
  list.setnamevalue("old", "1");
  const StringList lines{"k=abc"};
  list.importlist(&lines);
  EXPECT_FALSE(list.namepresent("old"));
  EXPECT_EQ(list.getvalue("k"), "ABC");
  // A null list is not taken as an empty one; the contents stay as they were.
  list.importlist(nullptr);
  EXPECT_EQ(list.getvalue("k"), "ABC");
}

TEST(NameValueList, UpcaseNameFoldsEveryLookUp) {
  tnamevaluelist folded;
  // Set before the first name goes in, so that storing, reading and removing fold names alike.
  folded.upcasename = true;
  folded.setnamevalue("abc", "1");
  EXPECT_EQ(folded.getvalue("ABC"), "1");
  EXPECT_EQ(folded.getvalue("Abc"), "1");
  EXPECT_TRUE(folded.removename("aBC"));
  EXPECT_EQ(folded.count(), 0);

  tnamevaluelist exact;
  exact.setnamevalue("abc", "1");
  EXPECT_EQ(exact.getvalue("ABC"), "");
  EXPECT_TRUE(exact.removename("ABC"));  // absent: still true, nothing removed
  EXPECT_EQ(exact.count(), 1);
}

// One row sets the same name twice: held first, then newvalue. The status is updstatus after the
// second call, where 0 means unchanged and 2 means changed; 1 is what a new name gives.
struct SetCase {
  std::string label;
  // Without allowupdate a held value stays. With it, allowlater lets through just a value that
  // sorts after the held one, and saveaslist appends a differing value instead of replacing.
  bool allowupdate, allowlater, saveaslist;
  std::string held;
  std::string newvalue;
  std::string expected;
  int status;
};

class NameValueListSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(NameValueListSet, HeldNameFollowsTheOptions) {
  const SetCase& c = GetParam();
  tnamevaluelist list;
  list.allowupdate = c.allowupdate;
  list.allowlater = c.allowlater;
  list.saveaslist = c.saveaslist;
  EXPECT_TRUE(list.setnamevalue("N", c.held));
  EXPECT_EQ(list.updstatus, 1);
  // The answer is false for a held name even when its value was changed, so a caller has to read
  // updstatus to learn whether anything happened.
  EXPECT_FALSE(list.setnamevalue("N", c.newvalue));
  EXPECT_EQ(list.getvalue("N"), c.expected);
  EXPECT_EQ(list.updstatus, c.status);
}

// In "appended quoted" the new value holds a semicolon itself, so it is quoted to stay one item:
// X;Y plus Y;Z gives the three items X, Y and "Y;Z". In "prefix sorts first", "BA" counts as later
// than "B".
INSTANTIATE_TEST_SUITE_P(
    Table, NameValueListSet,
    ::testing::Values(SetCase{"refused", false, false, false, "X", "Y", "X", 0},
                      SetCase{"replaced", true, false, false, "X", "Y", "Y", 2},
                      SetCase{"equal", true, false, false, "X", "X", "X", 0},
                      SetCase{"earlier", true, true, false, "B", "A", "B", 0},
                      SetCase{"later", true, true, false, "B", "C", "C", 2},
                      SetCase{"prefix sorts first", true, true, false, "B", "BA", "BA", 2},
                      SetCase{"listed", true, false, false, "X", "Y", "Y", 2},
                      SetCase{"appended", true, true, true, "X", "Y", "X;Y", 2},
                      SetCase{"appended quoted", true, false, true, "X;Y", "Y;Z", "X;Y;\"Y;Z\"", 2},
                      SetCase{"list equal", true, false, true, "X", "X", "X", 0}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "list equal"
      // becomes "list_equal". The labels must also stay distinct.
      std::string name = info.param.label;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(NameValueList, ValueListSplitsAtSemicolons) {
  tnamevaluelist list;
  list.setnamevalue("n", "1;2;3");
  // The quotes keep b;c together as one item, and the closing semicolon does not add an empty item
  // after it.
  list.setnamevalue("q", "a;\"b;c\";");
  EXPECT_THAT(list.getvaluelist("n"), ElementsAre("1", "2", "3"));
  EXPECT_THAT(list.getvaluelist("q"), ElementsAre("a", "b;c"));
  EXPECT_TRUE(list.getvaluelist("absent").empty());
}

TEST(NameValueList, ExportIsSortedWithoutRegardToCase) {
  tnamevaluelist list;
  // "b" goes in before "B" but comes out after it, so the order of names that differ just in case
  // does not follow insertion.
  for (const char* n : {"b", "C", "a", "B"}) list.setnamevalue(n, n);
  // Starts with a line in it to show that an export replaces the target instead of adding to it.
  StringList out{"left over"};
  list.exportlist(&out);
  EXPECT_THAT(out, ElementsAre("a=a", "B=B", "b=b", "C=C"));
  list.exportnames(&out);
  EXPECT_THAT(out, ElementsAre("a", "B", "b", "C"));
  list.exportlist(nullptr);  // ignored

  tnamevaluelist empty;
  // An empty list still clears the target, which held four names until here.
  empty.exportlist(&out);
  EXPECT_TRUE(out.empty());
}

TEST(NameValueList, SaveAndCsvWriteSortedLines) {
  test::TempDir dir;
  tnamevaluelist list;
  list.setnamevalue("B", "2");
  list.setnamevalue("a", "1,5");
  const std::string text = (dir.path() / "list.txt").string();
  const std::string csv = (dir.path() / "list.csv").string();
  list.savetofile(text);
  list.savetocsv(csv);
  EXPECT_EQ(dir.read("list.txt"), "a=1,5\r\nB=2\r\n");
  // The expected CSV text depends on this shared setting, so a different separator shows up here
  // and not as a puzzling text mismatch.
  EXPECT_EQ(qvrlib().sysformatsettings.ListSeparator, ',');
  EXPECT_EQ(dir.read("list.csv"), "a,1,5\r\nB,2\r\n");  // nothing quoted

  tnamevaluelist back;
  back.loadfromfile(text);
  EXPECT_EQ(back.getvalue("a"), "1,5");
  EXPECT_EQ(back.fileloaded, text);
}

TEST(NameValueList, SavedListsComeBackWithEveryCharacter) {
  // The literal is split before the "d" because a hex escape takes in all hex digits that follow;
  // unsplit, \xB3 and d would be read as one escape.
  const std::string city = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
  test::TempDir dir;
  tnamevaluelist list;
  list.setnamevalue("city", city);
  list.setnamevalue("caf\xC3\xA9", "\xE2\x82\xAC");
  const std::string text = (dir.path() / "list.txt").string();
  list.savetofile(text);
  // This text has characters outside Windows-1252, and the file starts with the UTF-8 byte order
  // mark, which the plain ASCII lists of the previous test do not get. The mark must not end up in
  // the first name when the file is loaded.
  EXPECT_EQ(dir.read("list.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9=\xE2\x82\xAC\r\ncity=" + city + "\r\n");
  tnamevaluelist back;
  back.loadfromfile(text);
  EXPECT_EQ(back.getvalue("city"), city);
  EXPECT_EQ(back.getvalue("caf\xC3\xA9"), "\xE2\x82\xAC");
  list.savetocsv((dir.path() / "list.csv").string());
  EXPECT_EQ(dir.read("list.csv"), "\xEF\xBB\xBF" "caf\xC3\xA9,\xE2\x82\xAC\r\ncity," + city + "\r\n");
}

// Texts that Windows-1252 holds whose 8-bit bytes would be read as UTF-8.
TEST(NameValueList, SavedListsComeBackWhenTheir8BitBytesLookLikeUtf8) {
  test::TempDir dir;
  tnamevaluelist list;
  // In Windows-1252 this text would be the bytes D1 85, which also form one valid UTF-8 character;
  // the value of "b" would be C3 A9, likewise valid. A reader that guesses the encoding from such
  // bytes would return other text.
  list.setnamevalue("a", "\xC3\x91\xE2\x80\xA6");
  list.setnamevalue("b", "\xC3\x83\xC2\xA9");
  for (const char* name : {"list.txt", "list.csv"}) {
    SCOPED_TRACE(name);
    const std::string file = (dir.path() / name).string();
    if (std::string_view(name).ends_with(".csv")) {
      list.savetocsv(file);
    } else {
      list.savetofile(file);
    }
    // Read as raw lines and not through the list, so that one check serves both separators.
    StringList back;
    loadlistfromfile(back, file);
    const char sep = std::string_view(name).ends_with(".csv") ? ',' : '=';
    EXPECT_EQ(back, (StringList{std::string("a") + sep + "\xC3\x91\xE2\x80\xA6",
                                std::string("b") + sep + "\xC3\x83\xC2\xA9"}));
  }
}

TEST(NameValueList, LoadReadsAFileOnceUntilCleared) {
  test::TempDir dir;
  const std::string name = dir.write("n.txt", "K=1\r\n").string();
  tnamevaluelist list;
  list.loadfromfile(name);
  EXPECT_EQ(list.getvalue("K"), "1");

  // The file changes on disk under the same name, which the list does not notice.
  dir.write("n.txt", "K=2\r\n");
  list.loadfromfile(name);
  EXPECT_EQ(list.getvalue("K"), "1");  // the guard holds
  const StringList other{"K=3"};
  list.importlist(&other);             // an import does not reset the guard
  list.loadfromfile(name);
  EXPECT_EQ(list.getvalue("K"), "3");

  // Clearing empties fileloaded along with the contents, and that lets the same name be read
  // again.
  list.clear();
  EXPECT_EQ(list.fileloaded, "");
  list.loadfromfile(name);
  EXPECT_EQ(list.getvalue("K"), "2");
}

TEST(NameValueList, FailedLoadLeavesTheListEmptyAndCountsAsDone) {
  test::TempDir dir;
  const std::string name = (dir.path() / "missing.txt").string();
  tnamevaluelist list;
  list.setnamevalue("x", "1");
  // The failed load discards "x" and still marks the name as loaded. That is why the second load
  // finds nothing, although the file exists by then.
  list.loadfromfile(name);
  EXPECT_EQ(list.count(), 0);
  dir.write("missing.txt", "K=1\r\n");
  list.loadfromfile(name);
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace brevanth
