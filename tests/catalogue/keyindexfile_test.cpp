/*
 * Checks the key index of a data file and the companion file that saves it for the next load. The
 * data is read first, which also fills in a digest of its content, and the index step then either
 * takes the companion or builds anew. A companion counts only if content, column, separator and
 * the list of lines agree with it. The result value tells which way was taken, so the tests can
 * see a rebuild even when the index looks the same.
 */
#include "catalogue/keyindexfile.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/keyindex.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "tests/catalogue/cataloguefolders.h"

namespace brevanth {
namespace {

class KeyIndexFileTest : public test::CatalogueFolderTest {
 protected:
  // Reads the data file as the loaders do, then its index.
  tkeyindexorigin load(const std::string& text, tkeyindexfile file = {}) {
    write("main/Data.1", text);
    data.clear();
    // This call fills file.data, which loadkeyindex needs to judge the companion, so it must come
    // first.
    loadlistfromfile(data, path("main/Data.1"), file.data);
    if (file.companion.empty()) file.companion = path("main/Datahash.1");
    return loadkeyindex(data, index, file);
  }
  StringList data;
  HashList index;
};

TEST_F(KeyIndexFileTest, ACompanionIsUsedOnlyForTheDataAndIndexItWasMadeFor) {
  const std::string text = "Code,Name\nK1,a\nK2,b\nK1,c\n";
  EXPECT_EQ(load(text), tkeyindexorigin::builtandsaved);
  EXPECT_EQ(load(text), tkeyindexorigin::companion);
  EXPECT_EQ(gethashvalue(index, "k1"), "1:3");

  struct Case {
    const char* what;
    std::string text;
    int column;
    char separator;
  };
  const Case cases[] = {
      {"one byte changed", "Code,Name\nK1,a\nK3,b\nK1,c\n", 0, ':'},
      {"another column", text, 1, ':'},
      {"another separator", text, 0, ';'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(text);  // the companion of `text`
    tkeyindexfile file;
    file.column = c.column;
    file.separator = c.separator;
    EXPECT_EQ(load(c.text, file), tkeyindexorigin::builtandsaved);
    // The second load shows that the rebuild replaced the companion, not just the index in memory.
    EXPECT_EQ(load(c.text, file), tkeyindexorigin::companion);
  }
  // An index built with ";" must leave the global separator as it was.
  EXPECT_EQ(qvrlib().hashlistseparator, ':');
}

TEST_F(KeyIndexFileTest, ADifferentSelectionOfTheSameFileIsIndexedAnew) {
  const std::string text = "Code,Name\nK1,a\nK2,b\n";
  load(text);
  // The same bytes, one line fewer kept: the companion proves another list.
  data.pop_back();
  tkeyindexfile file;
  file.data = contentdigest(text);
  file.companion = path("main/Datahash.1");
  file.save = false;
  EXPECT_EQ(loadkeyindex(data, index, file), tkeyindexorigin::built);
  EXPECT_EQ(index.indexofname("K2"), -1);
}

TEST_F(KeyIndexFileTest, DataNotReadFromAFileIsIndexedInMemoryOnly) {
  const StringList lines{"Code", "K1"};
  // The digest is left unset, so there is nothing to tie a companion to and none is written.
  tkeyindexfile file;
  file.companion = path("main/Datahash.1");
  EXPECT_EQ(loadkeyindex(lines, index, file), tkeyindexorigin::built);
  EXPECT_FALSE(exists("main/Datahash.1"));
  EXPECT_EQ(gethashvalue(index, "K1"), "1");
}

// The literal is broken before the "d" because a hex escape would otherwise take that letter as
// one more digit.
TEST_F(KeyIndexFileTest, KeysBeyondAsciiComeBackFromTheCompanion) {
  // "Ã©" fits Windows-1252, whose bytes would read back as "é".
  const std::string text = "Code,Name\n\xC5\x81\xC3\xB3" "d\xC5\xBA,a\n\xC3\x83\xC2\xA9,b\ncaf\xC3\xA9,c\n";
  EXPECT_EQ(load(text), tkeyindexorigin::builtandsaved);
  EXPECT_EQ(load(text), tkeyindexorigin::companion);
  EXPECT_EQ(gethashvalue(index, "\xC3\x83\xC2\xA9"), "2");
  EXPECT_EQ(gethashvalue(index, "CAF\xC3\xA9"), "3");
  EXPECT_EQ(gethashvalue(index, "\xC3\xA9"), "");
}

}  // namespace
}  // namespace brevanth
