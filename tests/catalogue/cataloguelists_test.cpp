/*
 * Builds small lens, treatment, range and frame files in a temporary folder, loads them through
 * the catalogue object and compares the lists it derives. The loads come before the calls that
 * make lists, since those work on the loaded lines. Where a result is also kept in a file, a
 * renewed object over the same folders shows whether that file is read, rebuilt or left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/folders.h"
#include "tests/catalogue/cataloguefolders.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

class CatalogueListsTest : public test::CatalogueFolderTest {
 protected:
  // A lens line: code, material, style, design, description, AR, hard, tint, UV,
  // then the frame/remote-edge field.
  static std::string lens(const std::string& code, const std::string& description,
                          const std::string& material = "CR39", const std::string& ar = "",
                          const std::string& style = "Single", const std::string& design = "",
                          const std::string& remote = "") {
    // Fields not set here stay empty but still hold their place, so the remote-edge value lands at
    // index 18.
    StringList f(22);
    f[0] = code;
    f[1] = material;
    f[3] = style;
    f[4] = design;
    f[5] = description;
    f[6] = ar;
    f[18] = remote;
    return joindelimited(f, ',');
  }
};

TEST_F(CatalogueListsTest, ValueListsAndBrands) {
  write("main/Lenses.1", "Code\n" + lens("L1", "One", "CR39", "0") + "\n" +
                             lens("L2", "Two", "PC", "AR1", "Bifocal", "D28") + "\n" +
                             lens("L3", "Three", "cr39", " 1 ") + "\n");
  write("main/Treat.1", "Code,Description,Type,Brand\nT1,Tint,2,BrandX\nT2,Hard,1,0\n");
  ASSERT_TRUE(data_->Loadlenslist());
  EXPECT_TRUE(data_->Allmateriallist.empty());  // the treatments are not loaded yet
  ASSERT_TRUE(data_->LoadTreatlist());
  // "CR39" and "cr39" count as one material, in the spelling met first.
  EXPECT_EQ(data_->Allmateriallist, (StringList{"CR39", "PC"}));
  EXPECT_EQ(data_->Allstylelist, (StringList{"Bifocal", "Single"}));
  // "Other" and "Regular" are in the list though no lens line names them as a design.
  EXPECT_EQ(data_->Alldesignlist, (StringList{"D28", "Other", "Regular"}));
  // Brands come from the lens AR field and the treatment Brand column together; "0" and " 1 " are
  // flags there, not brands.
  EXPECT_EQ(data_->Alltreatbrandlist, (StringList{"AR1", "BrandX"}));
}

TEST_F(CatalogueListsTest, EveryProductOnceWithTheDescriptionThatSortsFirst) {
  write("main/Lenses.1", "Code\n" + lens("sv1", "B lens") + "\n" + lens("sv1", "A lens") + "\n");
  write("main/Treat.1", "Code,Description\nar,Anti\n,Nothing\n");
  write("main/Frames.1", "Frame,Description\nF1,Round\nF1,Round big\nF2,Square\n");
  data_->LoadData();
  data_->MakeAllproductlist();
  // A key is the kind's letter (F, L or T) and the code in upper case. "A lens" wins over "B lens"
  // although its line comes second, and the treatment without a code is left out.
  EXPECT_EQ(data_->Allproductlist.lines(),
            (StringList{"FF1=Round", "FF2=Square", "LSV1=A lens", "TAR=Anti"}));
  EXPECT_EQ(gethashvalue(data_->Allproductlist, "lsv1"), "A lens");
}

TEST_F(CatalogueListsTest, AllowedAdditionsPerSlotAndTheirCache) {
  write("main/Lenses.1", "Code\n" + lens("P1", "Prog", "CR39", "", "Vari", "Soft") + "\n" +
                             lens("P2", "Prog2", "CR39", "", "Vari", "Hard") + "\n");
  // P1's slots cover 1.00 to 2.00 and 2.50 to 3.50, its second row lies above the top of the
  // table, and P2's range starts below zero. NOLENS has no lens line, and 1.00 must still name P1.
  write("main/Ranges.data",
        "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2\n"
        "P1,65,S,1.00,2.00,2.50,3.50\n"
        "P1,70,S,17.00,17.00,,\n"
        "P2,65,S,-1.00,0.25,,\n"
        "NOLENS,65,S,1.00,1.00,,\n");
  ASSERT_TRUE(data_->Loadlenslist());
  data_->MakeAllowedAddlist();
  const tnamevaluelist& adds = *data_->AllowedAddnv;
  // The 17.00 row shows up at 16.00, the highest addition in the table.
  for (const char* add : {"1.00", "1.25", "1.50", "1.75", "2.00", "2.50", "3.00", "3.50", "16.00"})
    EXPECT_EQ(adds.getvalue(std::string("CODE") + add), "P1") << add;
  // 2.75 and 3.25 stay empty although they lie inside P1's second slot, which is filled at 2.50,
  // 3.00 and 3.50.
  for (const char* add : {"2.25", "2.75", "3.25", "4.00"})
    EXPECT_EQ(adds.getvalue(std::string("CODE") + add), "") << add;
  EXPECT_EQ(adds.getvalue("CODE0.00"), "P2");
  EXPECT_EQ(adds.getvalue("CODE0.25"), "P2");
  EXPECT_EQ(adds.getvalue("DES1.00"), "Soft");
  EXPECT_EQ(adds.getvalue("STY0.25"), "Vari");
  // 0.00 to 16.00 in quarter steps is 16 / 0.25 + 1 = 65 additions, each with a CODE, DES and STY
  // entry, empty ones included.
  EXPECT_EQ(adds.count(), 65 * 3);
  ASSERT_TRUE(exists("main/AllowedAdds.txt"));

  // A cache newer than the range and lens files is read as it stands.
  write("main/AllowedAdds.txt", "CODE1.00=CACHED\n");
  // Dated ahead, so that the cache is clearly newer than source files written moments before.
  age("main/AllowedAdds.txt", 100);
  tdataobj& second = renew();
  ASSERT_TRUE(second.Loadlenslist());
  second.MakeAllowedAddlist();
  EXPECT_EQ(second.AllowedAddnv->getvalue("CODE1.00"), "CACHED");
  // A range file touched later makes the next object rebuild it.
  age("main/Ranges.data", 200);
  // The ranges are now at 200 seconds against the cache's 100. A new object is needed, as the
  // earlier one already holds its list.
  tdataobj& third = renew();
  ASSERT_TRUE(third.Loadlenslist());
  third.MakeAllowedAddlist();
  EXPECT_EQ(third.AllowedAddnv->getvalue("CODE1.00"), "P1");
  EXPECT_NE(read("main/AllowedAdds.txt").find("CODE1.00=P1"), std::string::npos);
}

TEST_F(CatalogueListsTest, FinishedLensesAndRangeSubstitutes) {
  // Substitutes and classes live in the program's files folder, which every
  // test process shares.
  const fs::path programfiles = getfilesfolder();
  // The lock file lies in this folder, so the folder has to exist first.
  fs::create_directories(programfiles);
  test::FileLock lock(programfiles / ".substitute.lock");
  const fs::path substitute = programfiles / "Substitute.txt";
  const fs::path classification = programfiles / "Finished_classification.data";
  // Without this file the classes are worked out from the lenses, which the first half of the test
  // expects.
  fs::remove(classification);
  // " FIN " counts as FIN once its spaces are dropped, but FINE is an ordinary range code.
  std::ofstream(substitute, std::ios::binary) << "X1=R5\r\nX2= FIN \r\nX3=FINE\r\n";

  write("main/Lenses.1", "Code\n" + lens("S1", "Stock (st)", "CR39") + "\n" +
                             lens("S2", "Ranged", "PC") + "\n" + lens("S3", "Other", "CR39") + "\n" +
                             lens("S4", "Plain") + "\n");
  write("main/Ranges.data", "Code,Dia,Type\nS2,65,F\nS3,65,S\nS9,65,F\n");
  ASSERT_TRUE(data_->Loadlenslist());
  data_->MakeFinishedlenslist();
  // S1 is finished by the "(st)" in its description, S2 by its range row of type F. S3 has a row
  // of type S, S4 has neither sign, and S9 has a range but no lens.
  EXPECT_EQ(data_->Finishedlenslist, (StringList{"S1=Stock (st)", "S2=Ranged"}));
  // Each class is a material with its finished lens codes.
  EXPECT_EQ(data_->Finishedclasslist, (StringList{"CR39=S1", "PC=S2"}));
  EXPECT_EQ(data_->Finishedlensnv->getvalue("S2"), "Ranged");
  EXPECT_EQ(data_->Substrangecodelist, (StringList{"X1=R5", "X3=FINE"}));
  EXPECT_EQ(data_->Substrangefinlist, (StringList{"X2"}));

  std::ofstream(classification, std::ios::binary) << "GLASS=G1\r\n";
  tdataobj& other = renew();
  ASSERT_TRUE(other.Loadlenslist());
  other.MakeFinishedlenslist();
  // Once the classification file exists, its classes replace those derived from the materials.
  EXPECT_EQ(other.Finishedclasslist, (StringList{"GLASS=G1"}));
  // Removed while the lock is still held, so other test processes do not pick these files up.
  fs::remove(substitute);
  fs::remove(classification);
}

TEST_F(CatalogueListsTest, RemoteEdgeLists) {
  write("main/Lenses.1", "Code\n" + lens("R0", "d", "CR39", "", "", "", "0") + "\n" +
                             lens("R1", "d", "CR39", "", "", "", "1") + "\n" +
                             lens("R2", "d", "CR39", "", "", "", "2") + "\n");
  ASSERT_TRUE(data_->Loadlenslist());
  data_->MakeDisallowedRemoteEdgelenslist();
  // "2" means remote edging only and "0" none at all; R1 with "1" is in neither list.
  EXPECT_EQ(data_->RemoteEdgeOnlylenslist, (StringList{"R2"}));
  EXPECT_EQ(data_->DisallowedRemoteEdgeLenslist, (StringList{"R0"}));
}

TEST_F(CatalogueListsTest, TheFrameBrandIndexLiesBesideItsFrameFile) {
  useuserfolders();
  write("main/Frames.1",
        "Frame,Description,Eyesize,DBL,Colour code,Colour description,Frame type\n"
        "F1,Metal,50,18,C1,Black,MT\nF2,Oval metal,50,18,C1,Black,MT\nF3,Oval round,50,18,,,PL\n");
  ASSERT_TRUE(data_->LoadFramelist());
  // The numbers are frame rows counted from 1: both Oval frames give 2:3, while the one-word
  // "Metal" goes under N/A.
  EXPECT_EQ(data_->FrameBrandslist, (StringList{"N/A=1", "Oval=2:3"}));
  EXPECT_EQ(read("main/brands.txt"), "N/A=1\r\nOval=2:3\r\n");
  EXPECT_EQ(data_->tracefolder, folder("main") + "trace_files");
  // A user's own frame file gets its own index.
  write("user/Frames.1", "Frame,Description\nU1,Square frame\n");
  tdataobj& user = renew();
  ASSERT_TRUE(user.LoadFramelist());
  EXPECT_EQ(user.FrameBrandslist, (StringList{"Square=1"}));
  // The user's frames are read in place of the main ones, and the main index must not be
  // overwritten by theirs.
  EXPECT_EQ(read("main/brands.txt"), "N/A=1\r\nOval=2:3\r\n");
  EXPECT_TRUE(exists("user/brands.txt"));
}

}  // namespace
}  // namespace brevanth
