#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/dataobj.h"
#include "lenscalc/shapes/radiilist.h"
#include "tests/catalogue/cataloguefolders.h"
#include "tests/lenscalc/dcsrecords.h"

namespace brevanth {
namespace {

class StandardShapesTest : public test::CatalogueFolderTest {
 protected:
  // Writes a record as standard shape `number` in the files folder's shapes.
  std::string shape(int number, const std::string& bytes) {
    return write("main/StandardShapes/shape" + std::to_string(number) + ".oma", bytes);
  }
  static std::string record(const std::string& name) {
    for (const auto& r : test::DcsRecords())
      if (name == r.name) return r.bytes;
    return {};
  }
};

TEST_F(StandardShapesTest, EveryRecordFormLoadsAsTheTraceReaderReadsIt) {
  int number = 1;
  for (const auto& r : test::DcsRecords()) {
    SCOPED_TRACE(r.name);
    const std::string file = shape(number, r.bytes);
    tradiilist direct;
    ASSERT_TRUE(direct.extractradiilistfromomafile(file, true));
    ASSERT_TRUE(data_->LoadshapelistfromOMA(number));
    EXPECT_EQ(data_->Currentloaded, number);
    EXPECT_EQ(data_->Currentshapelist->radiilist, direct.radiilist);
    ++number;
  }
}

TEST_F(StandardShapesTest, AShapeHeldIsNotReadAgain) {
  const std::string file = shape(12, record("tracer-upload.oma"));
  ASSERT_TRUE(data_->LoadshapelistfromOMA(12));
  EXPECT_EQ(data_->Currentshapelist->count(), 36);
  // Gone from disk: a second call must not even look.
  std::filesystem::remove(file);
  EXPECT_FALSE(data_->LoadshapelistfromOMA(12));
  EXPECT_EQ(data_->Currentshapelist->count(), 36);
  EXPECT_EQ(data_->Currentloaded, 12);
}

TEST_F(StandardShapesTest, MissingAndTracelessFiles) {
  shape(3, record("one-line.oma"));
  ASSERT_TRUE(data_->LoadshapelistfromOMA(3));

  // A missing shape leaves the one held.
  EXPECT_FALSE(data_->LoadshapelistfromOMA(4));
  EXPECT_EQ(data_->Currentloaded, 3);
  EXPECT_EQ(data_->Currentshapelist->count(), 12);

  // A file without a trace, or empty, is not a shape: nothing stays held, so
  // shape 3 is read again afterwards.
  for (const char* bytes : {"REQ=FIL\r\nJOB=1\r\nDBL=18.00\r\n", ""}) {
    SCOPED_TRACE(bytes);
    shape(5, bytes);
    EXPECT_FALSE(data_->LoadshapelistfromOMA(5));
    EXPECT_EQ(data_->Currentloaded, -1);
    EXPECT_EQ(data_->Currentshapelist->count(), 0);
    EXPECT_TRUE(data_->LoadshapelistfromOMA(3));
  }

  // A folder in place of the file.
  std::filesystem::create_directories(path("main/StandardShapes/shape6.oma"));
  EXPECT_FALSE(data_->LoadshapelistfromOMA(6));
  EXPECT_EQ(data_->Currentloaded, 3);
}

TEST_F(StandardShapesTest, TheFolderIsSettableAndNamesAreFoundInAnyCase) {
  data_->StandardShapefolder = folder("user");
  write("user/SHAPE7.OMA", record("tracer-upload.oma"));
  ASSERT_TRUE(data_->LoadshapelistfromOMA(7));
  EXPECT_EQ(data_->Currentshapelist->count(), 36);

  renew();
  EXPECT_FALSE(data_->LoadshapelistfromOMA(7));  // not in the default folder
  EXPECT_EQ(data_->StandardShapefolder, folder("main") + "StandardShapes/");
}

TEST_F(StandardShapesTest, NinetyNineIsTheUsersOwnShape) {
  const std::string file = shape(2, record("tracer-upload.oma"));
  ASSERT_TRUE(data_->LoadshapelistfromOMA(2));
  ASSERT_TRUE(data_->UserShapelist->extractradiilistfromomafile(
      write("user/mine.oma", record("one-line.oma")), true));

  EXPECT_FALSE(data_->LoadshapelistfromOMA(99));
  EXPECT_EQ(data_->Currentloaded, -1);
  EXPECT_EQ(data_->Currentshapelist->radiilist, data_->UserShapelist->radiilist);
  // The standard shape is read again after the user's.
  EXPECT_TRUE(data_->LoadshapelistfromOMA(2));
  EXPECT_EQ(data_->Currentshapelist->count(), 36);
}

}  // namespace
}  // namespace brevanth
