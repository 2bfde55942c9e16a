/*
 * Checks how tdataobj reads catalogue lists from disk. A test writes small files into a folder,
 * calls a loader on data_, then looks at the lists in memory, at a look-up that uses them, or at
 * the companion file that holds the saved index. Calling renew() puts a fresh object behind data_
 * while the files stay, which separates what an object remembers from what is stored on disk. The
 * delimiters and the index separator live outside that object, so several tests set or check them
 * directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalogue/catalogueline.h"
#include "catalogue/dataobj.h"
#include "foundation/qvrlib.h"
#include "tests/catalogue/cataloguefolders.h"

namespace brevanth {
namespace {

// Builds lens lines by position. A line has 22 fields while kLensTitle has 20 names, so positions
// 20 and 21 have no title.
class CatalogueLoadersTest : public test::CatalogueFolderTest {
 protected:
  // A lens line: the code, and fields by position (22 in all).
  static std::string lens(const std::string& code, std::map<int, std::string> fields = {}) {
    StringList f(22);
    f[0] = code;
    f[5] = code + " lens";
    // Runs after the defaults, so a value given for position 5 replaces the "<code> lens"
    // description. Positions count from zero and must stay below 22, as nothing here checks them.
    for (const auto& [at, value] : fields) f[static_cast<size_t>(at)] = value;
    return joindelimited(f, ',');
  }
  // Apps is the twentieth name and so stands at position 19, the key used below to give a line its
  // applications.
  static constexpr const char* kLensTitle =
      "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
      "Source,Min.Ht.,Abbe,Density,Frame,Apps";
};

TEST_F(CatalogueLoadersTest, TheLensCompanionIsWrittenUsedAndRebuiltWhenStale) {
  // Code A comes twice with an empty line before its second entry, so one file covers both a
  // repeated code and the skipping of empty lines.
  const std::string lenses = std::string(kLensTitle) + "\n" + lens("A") + "\n" + lens("B") +
                             "\n\n" + lens("A", {{1, "PC"}}) + "\n";
  write("main/Lenses.4", lenses);
  ASSERT_TRUE(data_->Loadlenslist());
  // The empty line is not kept, so A stands on lines 1 and 3 of the list.
  EXPECT_EQ(companionindex("main/Lenseshash.4"), "A=1:3\r\nB=2\r\n");
  // The whole companion is kept, including the first line that companionindex() leaves out, so
  // that later rebuilds can be compared with it byte for byte.
  const std::string written = read("main/Lenseshash.4");

  // The companion that proves the data is used, whatever the dates say.
  age("main/Lenseshash.4", -200);
  // Taken after the ageing, so an unchanged time after the next load shows that the companion was
  // not written again.
  const auto before = modified("main/Lenseshash.4");
  ASSERT_TRUE(renew().Loadlenslist());
  EXPECT_EQ(modified("main/Lenseshash.4"), before);
  EXPECT_EQ(gethashvalue(data_->LensHashedlist, "A"), "1:3");

  // Its index lines edited, or cut short, under the same first line: rebuilt.
  const std::string proof = written.substr(0, written.find('\n') + 1);
  // The edits are an added name, swapped positions, a missing B and no entries at all. The first
  // line is intact in each, so accepting a companion on that line alone would let all four
  // through.
  for (const std::string& edited :
       {proof + "A=1:3\r\nB=2\r\nEXTRA=2\r\n", proof + "A=2\r\nB=1:3\r\n", proof + "A=1:3\r\n", proof}) {
    write("main/Lenseshash.4", edited);
    age("main/Lenseshash.4", 100);
    ASSERT_TRUE(renew().Loadlenslist());
    EXPECT_EQ(data_->LensHashedlist.indexofname("EXTRA"), -1);
    EXPECT_EQ(gethashvalue(data_->LensHashedlist, "A"), "1:3");
    // The rebuilt companion equals the first one exactly, so its first line must depend on the
    // data and not on when it was written.
    EXPECT_EQ(read("main/Lenseshash.4"), written) << edited;
  }

  // Companions without that line (as written before it existed), or not an
  // index at all, are rebuilt however new they are.
  for (const char* other : {"A=1:3\r\nB=2\r\n", "A=1:3\r\nB=2\r\nEXTRA=2\r\n", "A=2\r\nB=1:3\r\n",
                            "A=1:3\r\nB=2:9\r\n", "A=1:3\r\nB\r\n", "A=x\r\nB=2\r\n", "=1\r\n", "",
                            "A=1:3:\r\nB=2\r\n", "A=0:3\r\nB=2\r\n", "A=1::3\r\nB=2\r\n"}) {
    write("main/Lenseshash.4", other);
    age("main/Lenseshash.4", 100);
    ASSERT_TRUE(renew().Loadlenslist());
    EXPECT_EQ(data_->LensHashedlist.indexofname("EXTRA"), -1);
    EXPECT_EQ(read("main/Lenseshash.4"), written) << other;
  }
}

// A lenses file replaced under its old modification time, whether it grew or
// kept its size, never loads through the companion of the file before.
TEST_F(CatalogueLoadersTest, AFileReplacedUnderItsOldTimeIsIndexedAnew) {
  // Writes codes L100 up to L(199 + added). A renamed value of 0 matches no line since n starts at
  // 100, while 150 turns L150 into M150, which has the same length and so leaves the file size
  // alone.
  const auto lenses = [](int renamed, int added) {
    std::string text = std::string(kLensTitle) + "\n";
    for (int n = 100; n < 200 + added; ++n)
      text += lens((n == renamed ? "M" : "L") + std::to_string(n)) + "\n";
    return text;
  };
  // The cases differ in what could give the change away: both codes and size, codes alone, or size
  // alone.
  struct Case {
    const char* what;
    int renamed, added;
  };
  for (const Case c : {Case{"one code renamed, five added", 150, 5}, Case{"one code renamed, same size", 150, 0},
                       Case{"five added", 0, 5}}) {
    SCOPED_TRACE(c.what);
    // Every case starts from the unchanged file and a load, so that a companion for the old
    // content exists before the file is replaced.
    write("main/Lenses.5", lenses(0, 0));
    ASSERT_TRUE(renew().Loadlenslist());
    // Read before the overwrite and put back after it, so the modification time of the data file
    // cannot reveal the replacement.
    const auto when = modified("main/Lenses.5");
    write("main/Lenses.5", lenses(c.renamed, c.added));
    std::filesystem::last_write_time(path("main/Lenses.5"), when);
    // The companion is also made the newer of the two, so a comparison of dates would wrongly
    // accept it.
    age("main/Lenseshash.5", 100);
    ASSERT_TRUE(renew().Loadlenslist());
    lens_detaildefn l;
    // L150 must be found in the case that renames nothing and must be gone in the other two. An
    // old index would still list it.
    EXPECT_EQ(data_->Readlensdata("L150", l, false), c.renamed == 0);
    if (c.renamed != 0) {
      ASSERT_TRUE(data_->Readlensdata("M150", l, false));
      EXPECT_EQ(l.incode, "M150");
    }
    // With five added, this asks for L200 to L204, codes that an index of the old file does not
    // have.
    for (int n = 200; n < 200 + c.added; ++n) {
      ASSERT_TRUE(data_->Readlensdata("L" + std::to_string(n), l, false)) << n;
      EXPECT_EQ(l.incode, "L" + std::to_string(n));
    }
    // The line after the renamed one must still answer with its own code, which shows that the
    // positions are right as well as the names.
    ASSERT_TRUE(data_->Readlensdata("L151", l, false));
    EXPECT_EQ(l.incode, "L151");
  }
}

// The title here names just three columns, yet the applications stand at position 19 of the lines.
// The filter therefore goes by position and not by the title. ALL has an empty field there and
// passes any filter.
TEST_F(CatalogueLoadersTest, TheApplicationFilterKeepsTheTitleAndIndexesInMemory) {
  write("main/Lenses.1", std::string("Code,Material,Apps\n") + lens("Q1", {{19, "Q:"}}) + "\n" +
                             lens("ALL") + "\n" + lens("T1", {{19, "t:"}}) + "\n" +
                             lens("QT", {{19, "Q:T:"}}) + "\n");
  data_->aApplication = "T:";
  ASSERT_TRUE(data_->Loadlenslist());
  // Title, ALL, T1 and QT make four lines. T1 is kept although its file entry is the lower-case
  // "t:", so case does not matter.
  ASSERT_EQ(data_->Lensdatalist.size(), 4u);
  EXPECT_EQ(data_->Lensdatalist[0], "Code,Material,Apps");
  lens_detaildefn l;
  EXPECT_FALSE(data_->Readlensdata("Q1", l, false));
  for (const char* code : {"ALL", "T1", "QT"}) EXPECT_TRUE(data_->Readlensdata(code, l, false)) << code;
  // The companion describes the whole file: a filtered load neither writes nor reads it.
  EXPECT_FALSE(exists("main/Lenseshash.1"));
  write("main/Lenseshash.1", "T1=1\r\n");
  age("main/Lenseshash.1", 100);
  ASSERT_TRUE(renew().Loadlenslist());  // no filter: the companion is checked, found wrong
  EXPECT_EQ(gethashvalue(data_->LensHashedlist, "T1"), "3");
  data_->aApplication = "T:";
  ASSERT_TRUE(data_->Loadlenslist());
  EXPECT_EQ(gethashvalue(data_->LensHashedlist, "T1"), "2");
}

TEST_F(CatalogueLoadersTest, OnlyTheFirstLinesDecideWhetherLensCodesHoldSpaces) {
  struct Case {
    int spaceat;  // the data line whose code has a space
    bool allowed;
  };
  // Cases 23 and 24 stand on either side of the limit, so a shift by one line, such as not
  // counting the title, makes one of them fail.
  for (const Case c : {Case{9, true}, Case{23, true}, Case{24, false}, Case{30, false}}) {
    std::string text = std::string(kLensTitle) + "\n";
    // Exactly one of the forty codes has a space, so that line alone settles the result.
    for (int n = 1; n <= 40; ++n) text += lens(n == c.spaceat ? "A B" : "L" + std::to_string(n)) + "\n";
    write("main/Lenses.data", text);
    ASSERT_TRUE(renew().Loadlenslist());
    EXPECT_EQ(data_->Allowspacesinlenscode, c.allowed) << c.spaceat;
  }
}

TEST_F(CatalogueLoadersTest, TreatmentsOfOneDescriptionAreToldApartByCode) {
  write("main/Treat.2",
        "Code;Description;Type;Brand\nH1;Hard;1;B1\nH2;Hard;1;B1\n;Blank;1;\nH3;Hard;1;B2\nAR;Anti;0;\n");
  // Starts with the wrong delimiter so that the semicolon checked after the load can only have
  // come from the title.
  cataloguedelimiters.treat = ',';
  ASSERT_TRUE(data_->LoadTreatlist());
  EXPECT_EQ(cataloguedelimiters.treat, ';');
  // The title plus H1, H2, H3 and AR.
  ASSERT_EQ(data_->TreatDatalist.size(), 5u);  // the line without a code is dropped
  treatdetaildefn t;
  // The first line with a description keeps it and later ones get their code in brackets. H3 shows
  // that another brand does not prevent this, and AR that a description used once is left as it
  // is.
  const std::pair<const char*, const char*> cases[] = {
      {"H1", "Hard"}, {"H2", "Hard(H2)"}, {"H3", "Hard(H3)"}, {"AR", "Anti"}};
  for (const auto& [code, description] : cases) {
    ASSERT_TRUE(data_->Readtreatdata(code, t)) << code;
    EXPECT_EQ(t.indescrip, description);
  }
  // The addition is made in the stored line, not just in the decoded record. rfind from position 0
  // serves as a starts-with test, so more fields may follow the brand.
  EXPECT_EQ(data_->TreatDatalist[2].rfind("H2;Hard(H2);1;B1;", 0), 0u) << data_->TreatDatalist[2];
  // "None", in any case, and an empty code clear the record.
  for (const char* code : {"None", "NONE", ""}) {
    // t still holds AR when the loop begins, so the first pass shows that a refused code empties
    // the record instead of leaving the last answer in it.
    EXPECT_FALSE(data_->Readtreatdata(code, t));
    EXPECT_EQ(t.incode, "");
  }
  // A file whose title holds neither separator leaves the delimiter as it was.
  write("main/Treat.3", "Codes\n");
  // Set by hand, because the delimiters are not part of the object that renew() replaces.
  cataloguedelimiters.treat = ';';
  ASSERT_TRUE(renew().LoadTreatlist());
  EXPECT_EQ(cataloguedelimiters.treat, ';');
}

TEST_F(CatalogueLoadersTest, CombinationsBuildTheLookUpAndPerLensLists) {
  write("main/Combi.data",
        "Code;Combination;Description\nC2;LENS1+HC2;Hard\nC1;LENS1+AR1;Anti\n\nC3;LENS2+AR1;Other\n");
  ASSERT_TRUE(data_->LoadCombilist());
  EXPECT_EQ(cataloguedelimiters.combi, ';');
  // Entries read combination=code:description and are sorted by combination, not by file order: C1
  // comes before C2 because LENS1+AR1 sorts before LENS1+HC2.
  EXPECT_EQ(data_->Combilooklist,
            (StringList{"LENS1+AR1=C1:Anti", "LENS1+HC2=C2:Hard", "LENS2+AR1=C3:Other"}));
  // The list per lens keeps the file order instead, so HC2 stands before AR1. The lens name is
  // found whatever its case.
  EXPECT_EQ(gethashvalue(data_->Combidatalist, "lens1"), "HC2;AR1");
  EXPECT_EQ(gethashvalue(data_->Combidatalist, "LENS2"), "AR1");
  // Without a title the first combination is lost.
  write("main/Combi.data", "C2;LENS1+HC2;Hard\nC1;LENS1+AR1;Anti\n");
  // The first line is taken as the title without a look at its content, so the C2 line disappears
  // from the result.
  ASSERT_TRUE(renew().LoadCombilist());
  EXPECT_EQ(data_->Combilooklist, (StringList{"LENS1+AR1=C1:Anti"}));
}

TEST_F(CatalogueLoadersTest, RangesUseASemicolonIndexAndAWrongCompanionIsRewritten) {
  write("main/Ranges.data",
        "Code,Dia,Type\nR1,65,S\nR2,70,S\nR1,70,S\nR3,65,F\nR2,75,S\n");
  ASSERT_TRUE(data_->LoadRangelist());
  // Positions count data lines from 1 and are joined by a semicolon here, while the lens companion
  // uses a colon.
  EXPECT_EQ(companionindex("main/Rangeshash.data"), "R1=1;3\r\nR2=2;5\r\nR3=4\r\n");
  StringList lines;
  ASSERT_TRUE(data_->ReadRangedata("r2", lines));
  EXPECT_EQ(lines, (StringList{"R2,70,S", "R2,75,S"}));
  // The separator is shared through qvrlib(), so loading and reading ranges must leave the colon
  // in place. A semicolon left behind would break the reading of indexes such as "1:3".
  EXPECT_EQ(qvrlib().hashlistseparator, ':');

  // Well formed, with every code present and every position between 1 and 5, yet wrong. Trusted as
  // it is, R3=5 would return the line "R2,75,S".
  write("main/Rangeshash.data", "R1=2;4\r\nR2=1;3\r\nR3=5\r\n");
  age("main/Rangeshash.data", 100);
  ASSERT_TRUE(renew().LoadRangelist());
  ASSERT_TRUE(data_->ReadRangedata("R3", lines));
  EXPECT_EQ(lines, (StringList{"R3,65,F"}));
  EXPECT_EQ(companionindex("main/Rangeshash.data"), "R1=1;3\r\nR2=2;5\r\nR3=4\r\n");
}

TEST_F(CatalogueLoadersTest, AContactLensCompanionWithoutLinesIsRebuilt) {
  StringList fields(22);
  // Position 10 holds the retail code and position 18 the warehouse code. The index is built on
  // the second, as WH1=1 shows below.
  fields[10] = "RET1";
  fields[18] = "WH1";
  const std::string line = joindelimited(fields, ',');
  write("main/ContactLens.data", "SupplyType,Group\n" + line + "\n");
  // An empty companion newer than the data must not pass for a finished index, or no contact lens
  // would be found.
  write("main/ContactLenshash.data", "");
  age("main/ContactLenshash.data", 100);
  ASSERT_TRUE(data_->LoadContactLenslist());
  EXPECT_EQ(companionindex("main/ContactLenshash.data"), "WH1=1\r\n");
  contactlensdefn cl;
  EXPECT_TRUE(data_->ReadContactLensdata("wh1", "", "", "", cl));
  EXPECT_EQ(cl.RetailCode, "RET1");
}

TEST_F(CatalogueLoadersTest, AMissingOptionalKindIsNotSearchedAgain) {
  EXPECT_FALSE(data_->LoadSunglasslist());
  // The mark "!" stands where a file name would be and records that the search was made and found
  // nothing.
  EXPECT_EQ(data_->CurrentSunglassDatafilename, "!");
  EXPECT_FALSE(data_->LoadPretintlist());
  EXPECT_FALSE(data_->LoadExcludeCombolist());
  EXPECT_FALSE(data_->LoadPhotolenslist());
  EXPECT_FALSE(data_->LoadPackagelist());
  EXPECT_FALSE(data_->LoadProductionlist());
  EXPECT_FALSE(data_->LoadRestrictlist(false));
  // Files delivered later are not seen by this object...
  write("main/Sunglass.1", "F1=A\n");
  write("main/Pretint.1", "Lens,Coat\nL1,,,,ACT\n");
  write("main/ExcludeCombo.1", "Code,Incompatible\nA,B\n");
  write("main/Restrict.data", "Code,Min Power\nL1,-4.00\n");
  EXPECT_FALSE(data_->LoadSunglasslist());
  EXPECT_FALSE(data_->LoadPretintlist());
  EXPECT_FALSE(data_->LoadExcludeCombolist());
  EXPECT_FALSE(data_->LoadRestrictlist(false));
  restrictdatadefn r;
  // The reading method gives the same answer as the loader, so a look-up does not start a second
  // search either.
  EXPECT_FALSE(data_->ReadRestrictdata("L1", r));
  // ...but are by the next one.
  tdataobj& fresh = renew();
  EXPECT_TRUE(fresh.LoadSunglasslist());
  EXPECT_TRUE(fresh.LoadPretintlist());
  EXPECT_TRUE(fresh.LoadExcludeCombolist());
  // No loader was called for restrictions on this object, so the reading method loads the list by
  // itself.
  EXPECT_TRUE(fresh.ReadRestrictdata("L1", r));
  // Powers are held in hundredths: "-4.00" becomes -400.
  EXPECT_EQ(r.inminpower, -400);
  // A found optional kind loads once.
  write("main/Sunglass.2", "F1=B\n");
  EXPECT_TRUE(fresh.LoadSunglasslist());
  EXPECT_EQ(fresh.Sunglassnv->getvalue("F1"), "A");
}

TEST_F(CatalogueLoadersTest, LoadDataLoadsOnceAndReloadDataAgain) {
  write("main/Lenses.1", std::string(kLensTitle) + "\n" + lens("A") + "\n");
  write("main/Treat.1", "Code,Description\nT1,Tint\n");
  write("main/Frames.1", "Frame,Description\nF1,Metal\n");
  data_->LoadData();
  EXPECT_TRUE(data_->Dataloaded);
  EXPECT_EQ(data_->Lensdatalist.size(), 2u);
  EXPECT_EQ(data_->Framedatalist.size(), 2u);
  // A higher version with one more lens. The list stays at two lines, title and A, until
  // ReloadData looks for the files again.
  write("main/Lenses.2", std::string(kLensTitle) + "\n" + lens("A") + "\n" + lens("B") + "\n");
  data_->LoadData();
  EXPECT_EQ(data_->Lensdatalist.size(), 2u);
  data_->ReloadData();
  EXPECT_EQ(data_->Lensdatalist.size(), 3u);
  EXPECT_EQ(data_->CurrentLensDatafilename, folder("main") + "Lenses.2");
  // A lens list loaded already is not read again.
  tdataobj& other = renew();
  ASSERT_TRUE(other.Loadlenslist());
  // Holds nothing but a title, so reading it would shrink the list from three lines to one and
  // show up at once.
  write("main/Lenses.3", std::string(kLensTitle) + "\n");
  other.LoadData();
  EXPECT_EQ(other.Lensdatalist.size(), 3u);
}

TEST_F(CatalogueLoadersTest, MacrosPerSupplierWithTheGenericFileAsFallback) {
  write("main/Macros.ini", "[Lenses]\nFFA=1\nFFB=1\n");
  write("main/SupMacros.2", "[Lenses]\nSUP1=1\n");
  StringList log;
  ASSERT_TRUE(data_->LoadMacro(&log));
  // The last log line gives the number of freeform lenses, here FFA and FFB.
  EXPECT_EQ(log.back(), "FFLenses=     2");
  // Spaces around the code and its case are ignored.
  EXPECT_TRUE(data_->isFreeForm(" ffa "));
  EXPECT_FALSE(data_->isFreeForm("SUP1"));
  log.clear();
  // The log holds the supplier line alone, without the FFLenses count that ended the log of the
  // load above.
  EXPECT_TRUE(data_->LoadMacroforsupplier("General", &log));
  EXPECT_EQ(log, (StringList{"Macro supplier:General"}));
  EXPECT_TRUE(data_->LoadMacroforsupplier("Sup", &log));
  EXPECT_TRUE(data_->isFreeForm("SUP1"));
  // There is no OtherMacros file, so the generic macros are loaded while the supplier keeps its
  // own name. FFB can only come from Macros.ini.
  EXPECT_TRUE(data_->LoadMacroforsupplier("Other", &log));
  EXPECT_EQ(data_->MacroSuppliername, "Other");
  EXPECT_TRUE(data_->isFreeForm("FFB"));
}

TEST_F(CatalogueLoadersTest, AuthorisationCodesMatchWholeEntries) {
  data_->LoadLensesNeedingAuthorisation();
  // A missing file gives an empty string, against which even an empty code finds no match.
  EXPECT_EQ(data_->LensesneedingAuthorisation, "");
  EXPECT_FALSE(data_->LensNeedAuthorisation("", ""));
  write("main/Authorisation_codes.txt", "XAB\nY\nMAKER\n");
  data_->LoadLensesNeedingAuthorisation();
  // Each entry is closed by a bar and one more bar ends the string.
  EXPECT_EQ(data_->LensesneedingAuthorisation, "XAB|Y|MAKER||");
  struct Case {
    const char* code;
    const char* manuf;
    bool needed;
  };
  // AB, X and MAK are parts of entries and must not match. The empty code is refused although the
  // string ends in two bars with nothing between them. A match on the manufacturer is enough, as
  // with Z and "maker".
  const Case cases[] = {{"XAB", "", true}, {"xab", "", true}, {"AB", "", false}, {"", "", false},
                        {"X", "", false},  {"Y", "", true},   {"Z", "maker", true}, {"Z", "MAK", false}};
  for (const Case& c : cases)
    EXPECT_EQ(data_->LensNeedAuthorisation(c.code, c.manuf), c.needed) << c.code << "/" << c.manuf;

  tauthorisationorder order;
  order.rsph = "-1.00";
  order.rlenscode = order.llenscode = "Y";
  EXPECT_TRUE(data_->AuthorisationNeeded(order));
  // An order that already has its authorisation is not asked about again, whatever its lenses.
  order.Authorisation = "OK123";
  EXPECT_FALSE(data_->AuthorisationNeeded(order));
  // Clears the earlier powers and the authorisation, which would otherwise decide the answer.
  order = {};
  order.rlenscode = "Y";  // no right power: the right lens is not asked about
  order.lsph = "+1.00";
  order.llenscode = "Z";
  EXPECT_FALSE(data_->AuthorisationNeeded(order));
}

TEST_F(CatalogueLoadersTest, GlazeSettingsTakeTheirTagColumnFromTheTitle) {
  write("main/GlazingSettings.csv",
        "FrameID;Type;LensID;MinPower;MaxPower;Tags;Tag2\nF1;;;;;A;B\n");
  ASSERT_TRUE(data_->LoadGlazesettinglist(""));
  EXPECT_EQ(cataloguedelimiters.glazesetting, ';');
  EXPECT_EQ(data_->GlzSettdata->tagscol, 6);
  glazesettingdefn g;
  EXPECT_TRUE(data_->ReadGlazesettingdata("F1", g));
  EXPECT_FALSE(data_->ReadGlazesettingdata("F9", g));
  // Glaze settings also have to leave the shared separator as a colon, like ranges above.
  EXPECT_EQ(qvrlib().hashlistseparator, ':');
}

// The catalogue reads its saved lists back: a character beyond Windows-1252
// survives, a list that fits it stays Windows-1252, and a list that cannot
// be written says so.
TEST_F(CatalogueLoadersTest, SavedListsComeBackAsTheyWere) {
  // The text is UTF-8, where the accented letter takes two bytes. Saved as Windows-1252 it becomes
  // the single byte E9.
  write("main/Lenses.2", std::string(kLensTitle) + "\n" + lens("A", {{5, "Caf\xC3\xA9 lens"}}) + "\n");
  ASSERT_TRUE(data_->Loadlenslist());
  ASSERT_TRUE(data_->Savelenslist(path("main/Lenses.3")));
  EXPECT_EQ(read("main/Lenses.3").substr(0, 3), "Cod");  // no byte-order mark
  EXPECT_NE(read("main/Lenses.3").find("Caf\xE9 lens"), std::string::npos);

  // The Greek letter has no place in Windows-1252, so the whole file changes to UTF-8 and starts
  // with a byte-order mark.
  data_->Lensdatalist.push_back(lens("B", {{5, "\xCE\xA9 lens"}}));
  // Copied first, because renew() discards the object that holds the list.
  const StringList saved = data_->Lensdatalist;
  ASSERT_TRUE(data_->Savelenslist(path("main/Lenses.4")));
  EXPECT_EQ(read("main/Lenses.4").substr(0, 3), "\xEF\xBB\xBF");
  // Lenses.4 is now the highest version, so this load reads the file just saved.
  ASSERT_TRUE(renew().Loadlenslist());
  EXPECT_EQ(data_->CurrentLensDatafilename, path("main/Lenses.4"));
  EXPECT_EQ(data_->Lensdatalist, saved);
  lens_detaildefn l;
  ASSERT_TRUE(data_->Readlensdata("b", l, false));
  EXPECT_EQ(l.indescrip, "\xCE\xA9 lens");

  // Saving does not create the folder. It reports the failure through its result.
  EXPECT_FALSE(data_->Savelenslist(path("main/no such folder/Lenses.5")));
  EXPECT_FALSE(data_->SaveTintfamilylist(path("main/TintFamily.1")));  // never loaded
  EXPECT_FALSE(exists("main/TintFamily.1"));
}

}  // namespace
}  // namespace brevanth
