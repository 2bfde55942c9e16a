/*
 * Runs tzymapping against a mappings table that each test creates for itself. Rows go in through
 * recordmapping for lens and coating pairs or recordopcmapping for single codes, and are checked
 * by plain SQL or by the finders. The external code is looked up on an object opened with
 * opensecondary, the internal code on one opened with openprimary. Creating the table has to come
 * before either opening.
 */
#include "recordtables/tables/mapping.h"

#include <gtest/gtest.h>

#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

class MappingTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(byexternal_.createmappingtable(*conn_.get()));
    ASSERT_TRUE(byexternal_.opensecondary(conn_.name()));
    byexternal_.refreshonfind = false;
    EXPECT_FALSE(byexternal_.primaryopened);
  }
  void TearDown() override { byexternal_.close(); }
  std::vector<test::Row> rows() {
    // Ordering by external code fixes the row positions the tests index, so ABC+HC is r[0] and XYZ
    // is r[1].
    return db_.query("SELECT externalcode, internalcode, mappingtype, notes FROM mappings ORDER BY externalcode");
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  // Built from db_ and dir_, so it has to stay declared after both.
  test::BusinessConnection conn_{db_, dir_};
  tzymapping byexternal_;
};

TEST_F(MappingTable, LensAndCoatingPairRecordedOnce) {
  ASSERT_TRUE(byexternal_.recordmapping("ABC", "HC", "1001", "20", "Single vision", "Hard coat"));
  auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].value_or(""), "ABC+HC");
  EXPECT_EQ(r[0][1].value_or(""), "1001+20");
  EXPECT_EQ(r[0][2].value_or(""), "P");
  EXPECT_EQ(r[0][3].value_or(""), "Single vision+Hard coat");
  // The internal codes differ this time, but the external pair ABC+HC is already recorded, and
  // that alone refuses the call.
  EXPECT_FALSE(byexternal_.recordmapping("ABC", "HC", "1002", "21", "", ""));
  // A lens without a coating maps the lens alone.
  ASSERT_TRUE(byexternal_.recordmapping("XYZ", "", "2002", "", "Bifocal", ""));
  r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1][0].value_or(""), "XYZ");
  EXPECT_EQ(r[1][1].value_or(""), "2002");
  EXPECT_EQ(r[1][3].value_or(""), "Bifocal");
}

TEST_F(MappingTable, RefusedMappingsStoreNothing) {
  // One case for each refusal: no external lens, no internal lens, and an internal pair equal to
  // the external one.
  struct Case {
    const char* external;
    const char* externalcoat;
    const char* internal;
    const char* internalcoat;
  } cases[] = {{"", "HC", "1001", "20"}, {"ABC", "HC", "", "20"}, {"ABC", "HC", "ABC", "HC"}};
  for (const auto& c : cases)
    EXPECT_FALSE(byexternal_.recordmapping(c.external, c.externalcoat, c.internal, c.internalcoat, "", "")) << c.external;
  EXPECT_FALSE(byexternal_.recordopcmapping("L1", "L1", "same"));
  EXPECT_FALSE(byexternal_.recordopcmapping("", "L1", "empty"));
  EXPECT_FALSE(byexternal_.recordopcmapping("L1", "", "empty"));
  EXPECT_TRUE(rows().empty());
}

TEST_F(MappingTable, LookUpsBothWays) {
  ASSERT_TRUE(byexternal_.recordopcmapping("OWN1", "EXT1", "from order 5"));
  ASSERT_TRUE(byexternal_.recordopcmapping("OWN3", "EXT3", ""));
  // OWN9 is new, yet ext1 equals the stored EXT1 when case is ignored, so no third row appears.
  EXPECT_FALSE(byexternal_.recordopcmapping("OWN9", "ext1", "again, other case"));
  auto r = rows();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][2].value_or(""), "O");
  EXPECT_EQ(r[0][3].value_or(""), "from order 5");

  EXPECT_EQ(byexternal_.findinternalmapping("ext1"), "OWN1");
  // Not mapped: empty, though the nearest row is EXT3.
  EXPECT_EQ(byexternal_.findinternalmapping("EXT2"), "");
  // Sorts after the last row, so the search ends with no nearest row to compare.
  EXPECT_EQ(byexternal_.findinternalmapping("ZZZ"), "");

  tzymapping byinternal;
  ASSERT_TRUE(byinternal.openprimary(conn_.name()));
  byinternal.refreshonfind = false;
  EXPECT_TRUE(byinternal.primaryopened);
  EXPECT_EQ(byinternal.findexternalmapping("own3"), "EXT3");
  EXPECT_EQ(byinternal.findexternalmapping("OWN2"), "");
  // loadall must return both rows and leave the caller's limitcount as it found it.
  const int32_t limit = byinternal.limitcount;
  EXPECT_EQ(byinternal.loadall(), 2);
  EXPECT_EQ(byinternal.limitcount, limit);
  byinternal.close();
}

TEST_F(MappingTable, ClearedRecordHasABlankKind) {
  byexternal_.d.mappingtype = U'P';
  byexternal_.d.notes = "x";
  byexternal_.cleardata();
  EXPECT_EQ(byexternal_.d.mappingtype, U' ');
  EXPECT_EQ(byexternal_.d.notes, "");
}

}  // namespace
}  // namespace brevanth
