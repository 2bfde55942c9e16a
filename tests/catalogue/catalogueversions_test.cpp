/*
 * Checks how the current file of each catalogue kind is chosen among numbered versions, CSV files,
 * default names and several folders. The finders do more than search: they also delete surplus
 * versions and outdated companions and may create a default file, so the tests look at the folders
 * after the call as well as at the returned name. Files must therefore be written before the
 * finder runs.
 */
#include "catalogue/catalogueversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalogue/dataobj.h"
#include "tests/catalogue/cataloguefolders.h"

namespace brevanth {
namespace {

class CatalogueVersionsTest : public test::CatalogueFolderTest {
 protected:
  // The file name of a full name.
  static std::string nameof(const std::string& full) {
    return std::filesystem::path(full).filename().string();
  }
};

TEST_F(CatalogueVersionsTest, HighestNumberedVersionWinsThenTheCsvThenTheDefault) {
  // The files present in the folder and the name that must be chosen from them.
  struct Case {
    std::vector<const char*> files;
    const char* current;
  };
  // Extensions compare as numbers, so 10 beats 2 and 12345 beats 9999, which a comparison as text
  // would turn round. Any number beats the CSV, which beats the default, and the case of the name
  // does not matter. Where 3 and 03 are the same number, the plain form wins.
  const Case cases[] = {
      {{"Lenses.2", "Lenses.10", "Lenses.CSV", "Lenses.data"}, "Lenses.10"},
      {{"Lenses.9", "Lenses.10", "Lenses.100"}, "Lenses.100"},
      {{"Lenses.CSV", "Lenses.data"}, "Lenses.CSV"},
      {{"Lenses.csv"}, "Lenses.csv"},
      {{"Lenses.data"}, "Lenses.data"},
      {{"Lenses.3", "Lenses.03"}, "Lenses.3"},
      {{"lenses.7", "Lenses.data"}, "lenses.7"},
      {{"Lenses.", "Lenses.CSV"}, "Lenses."},
      // A file being written under a temporary name is no version.
      {{"Lenses.9", "Lenses.10.tmp0000abcd"}, "Lenses.9"},
      {{"Lenses.12345", "Lenses.9999"}, "Lenses.12345"},
  };
  for (const Case& c : cases) {
    // Empties the folder so that the files of one case, such as Lenses.100, do not win the next
    // one.
    std::filesystem::remove_all(path("main"));
    std::filesystem::create_directories(path("main"));
    for (const char* file : c.files) write(std::string("main/") + file, "Code\n");
    tdataobj& data = renew();
    EXPECT_EQ(nameof(data.FindcurrentLensDataname()), c.current) << c.files.front();
  }
}

TEST_F(CatalogueVersionsTest, UserGroupAndFrameGroupFoldersComeBeforeTheMainFolder) {
  useuserfolders();
  // The main folder has the higher number on purpose: 40 here against 3 in the user folder shows
  // that the folder is decided before the version.
  write("main/Lenses.40", "Code\n");
  write("main/Treat.7", "Code\n");
  write("main/Frames.5", "Frame\n");
  write("user/Lenses.3", "Code\n");
  write("group/Treat.CSV", "Code\n");
  write("framegroup/Frames.1", "Frame\n");
  write("framegroup/Treat.9", "Code\n");  // the frame group has frames and shapes only
  EXPECT_EQ(data_->FindcurrentLensDataname(), folder("user") + "Lenses.3");
  EXPECT_EQ(data_->FindCurrentTreatDataname(), folder("group") + "Treat.CSV");
  EXPECT_EQ(data_->FindCurrentFrameDataname(), folder("framegroup") + "Frames.1");
  // No Ranges file was written anywhere, so this call itself creates the default one, and in the
  // main folder.
  EXPECT_EQ(data_->FindCurrentRangeDataname(), folder("main") + "Ranges.data");
  // The lens finder notes the folders it searched.
  EXPECT_EQ(data_->DataObjLoglist.front(), "Usersfile");
  EXPECT_EQ(data_->DataObjLoglist[1], "Lenscheck:" + folder("user"));
  // User folders never get a default file.
  EXPECT_FALSE(exists("user/Ranges.data"));
  EXPECT_FALSE(exists("group/Ranges.data"));
  EXPECT_TRUE(exists("main/Ranges.data"));
}

TEST_F(CatalogueVersionsTest, AFolderKeepsItsTenHighestVersions) {
  useuserfolders();
  // Twelve versions lose 1 and 2, and the fifteen in the user folder lose 1 to 5. The limit is
  // applied per folder and kind.
  for (int n = 1; n <= 12; ++n) write("main/Lenses." + std::to_string(n), "Code\n");
  for (int n = 1; n <= 15; ++n) write("user/Treat." + std::to_string(n), "Code\n");
  write("main/Lenses.CSV", "Code\n");
  // Choosing the current file is also what removes the old versions, so the checks on the folder
  // have to come after this call.
  EXPECT_EQ(nameof(data_->FindcurrentLensDataname()), "Lenses.12");
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(exists("main/Lenses." + std::to_string(n)), n >= 3) << n;
  // The CSV has no number. It neither counts towards the ten nor gets deleted.
  EXPECT_TRUE(exists("main/Lenses.CSV"));
  EXPECT_EQ(nameof(data_->FindCurrentTreatDataname()), "Treat.15");
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(exists("user/Treat." + std::to_string(n)), n >= 6) << n;
}

TEST_F(CatalogueVersionsTest, MissingDefaultsAreCreatedWithTheirTitleWhereTheKindAllows) {
  // Neither prices nor glaze settings nor optional kinds get a file.
  EXPECT_EQ(data_->FindCurrentPriceDataname(), "");
  EXPECT_EQ(data_->FindCurrentGlazeSettingDataname(""), "");
  EXPECT_EQ(data_->FindCurrentSunglassDataname(), "");
  EXPECT_EQ(data_->FindCurrentRestrictDataname(false), "");
  EXPECT_FALSE(exists("main/Prices.data"));
  EXPECT_FALSE(exists("main/Restrict.data"));

  // For lenses the missing default is created on the spot, with a title line ended by a carriage
  // return and line feed.
  EXPECT_EQ(data_->FindcurrentLensDataname(), folder("main") + "Lenses.data");
  EXPECT_EQ(read("main/Lenses.data"),
            "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,"
            "OrganicMineral,Default,Manuf,Min.Fitt.Ht\r\n");
  EXPECT_EQ(data_->FindCurrentConvDataname(), folder("main") + "conv.ini");
  EXPECT_EQ(read("main/conv.ini"), "ConvData\r\n");
  // The argument decides: with false, as above, nothing was created, and with true the default
  // file appears.
  EXPECT_EQ(data_->FindCurrentRestrictDataname(true), folder("main") + "Restrict.data");
  EXPECT_TRUE(exists("main/Restrict.data"));

  // Glaze settings are found by their CSV name; prices by their default name.
  write("main/GlazingSettings.csv", "Frame,Type\n");
  write("main/Prices.data", "List,Product\n");
  EXPECT_EQ(data_->FindCurrentGlazeSettingDataname(""), folder("main") + "GlazingSettings.csv");
  EXPECT_EQ(data_->FindCurrentPriceDataname(), folder("main") + "Prices.data");
  // A folder given for glaze settings is the only one searched.
  write("group/GlazingSettings.4", "Frame,Type\n");
  EXPECT_EQ(data_->FindCurrentGlazeSettingDataname(folder("group")),
            folder("group") + "GlazingSettings.4");
}

// A companion belongs to one version of the data. Picking Lenses.12 removes the companions of
// version 11 and of the default file, while the data file Lenses.11 itself stays.
TEST_F(CatalogueVersionsTest, CompanionsOfOtherVersionsGoWhenTheCurrentFileIsChosen) {
  write("main/Lenses.11", "Code\n");
  write("main/Lenseshash.11", "A=1\n");
  write("main/Lenses.12", "Code\n");
  write("main/Lenseshash.12", "A=1\n");
  write("main/Lenseshash.data", "A=1\n");
  EXPECT_EQ(nameof(data_->FindcurrentLensDataname()), "Lenses.12");
  EXPECT_EQ(data_->CurrentLensHashfilename, folder("main") + "Lenseshash.12");
  EXPECT_FALSE(exists("main/Lenseshash.11"));
  EXPECT_FALSE(exists("main/Lenseshash.data"));
  EXPECT_TRUE(exists("main/Lenseshash.12"));
  EXPECT_TRUE(exists("main/Lenses.11"));
  // The finder also records the date of the chosen file. Zero would mean that none was noted.
  EXPECT_NE(data_->CurrentLensdatafiledate, 0);
}

TEST_F(CatalogueVersionsTest, CompanionNames) {
  struct Case {
    const char* data;
    const char* companion;
  };
  // The word hash goes in front of the last extension. A name without one is returned unchanged,
  // and the dot in the folder a.b does not count as an extension.
  const Case cases[] = {{"Lenses.12", "Lenseshash.12"},
                        {"Treat.CSV", "Treathash.CSV"},
                        {"/srv/files/Prices.data", "/srv/files/Priceshash.data"},
                        {"Ranges.data", "Rangeshash.data"},
                        {"NoExtension", "NoExtension"},
                        {"/tmp/a.b/NoExtension", "/tmp/a.b/NoExtension"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(data_->FindHashFilename(c.data), c.companion) << c.data;
}

TEST_F(CatalogueVersionsTest, NextVersionNumbersOnFromTheCurrentFile) {
  write("main/Treat.7", "Code\n");
  write("main/Treat.8", "Code\n");
  // Set by hand to a version that is not the highest. Counting starts at 8, which is taken, and so
  // ends at 9.
  data_->CurrentTreatDatafilename = folder("main") + "Treat.7";
  EXPECT_EQ(data_->IncCurrentTreatDatafile(), folder("main") + "Treat.9");
  // The default name has no number to go on from, so counting starts at 1 and then passes over
  // numbers already in use.
  data_->CurrentTreatDatafilename = folder("main") + "Treat.data";
  EXPECT_EQ(data_->IncCurrentTreatDatafile(), folder("main") + "Treat.1");
  write("main/Treat.1", "Code\n");
  EXPECT_EQ(data_->IncCurrentTreatDatafile(), folder("main") + "Treat.2");
  // A folder of that name takes the number too: the name is for a new file.
  std::filesystem::create_directories(path("main/Treat.2"));
  EXPECT_EQ(data_->IncCurrentTreatDatafile(), folder("main") + "Treat.3");
  data_->CurrentLensDatafilename = folder("main") + "Lenses.CSV";
  EXPECT_EQ(data_->IncCurrentLensdatafile(), folder("main") + "Lenses.1");
  // Without a current file the name is built from the main folder and the usual name of the kind.
  data_->CurrentFramesDatafilename.clear();
  EXPECT_EQ(data_->incCurrentFrameDatafile(), folder("main") + "Frames.1");
  // Nothing is created.
  EXPECT_FALSE(exists("main/Frames.1"));
}

TEST_F(CatalogueVersionsTest, ASupplierWithoutMacrosGetsTheGenericOnes) {
  useuserfolders();
  write("main/Macros.3", "[Lenses]\nFF1=1\n");
  // The supplier's name goes in front of "Macros" to form the file name, as in XsupMacros.ini
  // below.
  data_->MacroSuppliername = "Xsup";
  EXPECT_EQ(data_->FindCurrentMacroname(), folder("main") + "Macros.3");
  // Falling back on the generic file must not change the supplier's name, or the next search would
  // no longer look for that supplier's own macros.
  EXPECT_EQ(data_->MacroSuppliername, "Xsup");
  write("group/XsupMacros.ini", "[Lenses]\n");
  EXPECT_EQ(data_->FindCurrentMacroname(), folder("group") + "XsupMacros.ini");
  // A supplier name that reaches outside the folder, or is a pattern, has no file of its own.
  write("XsupMacros.ini", "[Lenses]\n");
  for (const char* supplier : {"../Xsup", "*", "-x"}) {
    data_->MacroSuppliername = supplier;
    EXPECT_EQ(data_->FindCurrentMacroname(), folder("main") + "Macros.3") << supplier;
  }
}

TEST_F(CatalogueVersionsTest, AuthorisationCodesComeFromTheMainFolderOnly) {
  useuserfolders();
  // Its number 9 would beat anything in the main folder if the user folder were searched for this
  // kind.
  write("user/Authorisation_codes.9", "U1\n");
  EXPECT_EQ(data_->FindCurrentAuthorisationname(), "");
  // The .txt name serves as the default here and gives way to the numbered version written next.
  write("main/Authorisation_codes.txt", "A1\n");
  EXPECT_EQ(data_->FindCurrentAuthorisationname(), folder("main") + "Authorisation_codes.txt");
  write("main/Authorisation_codes.2", "A2\n");
  EXPECT_EQ(data_->FindCurrentAuthorisationname(), folder("main") + "Authorisation_codes.2");
}

}  // namespace
}  // namespace brevanth
