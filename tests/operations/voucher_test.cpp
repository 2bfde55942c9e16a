// Vouchers: the tables opened through zydataapp on the real server, the
// import of the waiting file and its archive, and rules and product lists
// read back (the checks: voucherchecks_test.cpp).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/fileops.h"
#include "foundation/ownname.h"
#include "foundation/renamecalls.h"
#include "foundation/takenfile.h"
#include "operations/orders/voucherobj.h"
#include "operations/zyoperations.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"
#include "tests/foundation/sharecalls.h"
#include "tests/foundation/uploads.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

const char kHeader[] =
    "Voucher,Actiontype,Supplier,Products1,Products2,Offerpc,Offervalue,Pricelist,Start,End,Account,Order1,"
    "Order2,Value1,Value2,Vouchervalue,EarlierOrder,Credit1,Credit2,SalesCode,Extras\r\n";

std::string voucherline(const std::string& code, const std::string& products1) {
  return code + ",2,SUP," + products1 + ",,10,5.5,1,260101,261231,,0,0,0,0,0,N,0,0,SC,\r\n";
}

// zydataapp open on the test database with the operations installed.
class VoucherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyfilesfolder = files_.path().string() + "/";
    installzyoperations();
    makezydataapp();
    const test::ServerAddress& a = db_.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db_.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db_.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
  }
  void TearDown() override {
    closezydataapp();
    jarfinalization();
  }
  bool open() { return zyapp->OpenVouchertables("tester"); }
  // vouchers.csv as an upload that landed a while ago.
  fs::path upload(const std::string& bytes) { return test::landed(files_.write("vouchers/vouchers.csv", bytes)); }
  tVoucherObj& vouch() { return *zyvoucherobj(); }
  std::vector<std::string> archives() {
    std::vector<std::string> names;
    const fs::path folder = files_.path() / "vouchers" / "Voucherarc";
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }
  bool logged(const std::string& text) {
    for (const std::string& line : zyapp->Openlog)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  test::TestDatabase db_;
  test::TempDir files_;
};

TEST_F(VoucherTest, OpeningImportsTheWaitingFileAndArchivesIt) {
  upload(std::string(kHeader) + voucherline("SPRING01", "LENS1") + voucherline("SPRING02", "*ORDER"));
  ASSERT_TRUE(open());
  EXPECT_TRUE(vouch().Voucheropened);
  EXPECT_EQ(db_.cell("select count(*) from vouchers"), "2");
  EXPECT_EQ(db_.cell("select `End` from vouchers where Voucher='SPRING01'"), "261231");
  EXPECT_FALSE(fs::exists(files_.path() / "vouchers" / "vouchers.csv"));
  ASSERT_EQ(archives().size(), 1u);
  EXPECT_EQ(archives()[0].rfind("vouchers_", 0), 0u);

  // A second file in the same second: a code already there is kept, the new
  // one added, and the earlier archive stays.
  upload(std::string(kHeader) + voucherline("SPRING01", "OTHER") + voucherline("SPRING03", "LENS1"));
  vouch().AutoImportVoucher("");
  EXPECT_EQ(db_.cell("select count(*) from vouchers"), "3");
  EXPECT_EQ(db_.cell("select Products1 from vouchers where Voucher='SPRING01'"), "LENS1");
  EXPECT_EQ(archives().size(), 2u);
}

// A file written on Linux, its lines ending in "\n" alone, is imported as
// one ending in "\r\n" is, not archived with nothing taken from it.
TEST_F(VoucherTest, AFileWhoseLinesEndInLineFeedsIsImported) {
  std::string text = std::string(kHeader) + voucherline("SPRING01", "LENS1") + voucherline("SPRING02", "*ORDER");
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) text.erase(at, 1);
  ASSERT_EQ(text.find('\r'), std::string::npos);
  upload(text);
  ASSERT_TRUE(open());
  EXPECT_EQ(db_.query("select Voucher, Products1, `End` from vouchers order by Voucher"),
            (std::vector<test::Row>{{"SPRING01", "LENS1", "261231"}, {"SPRING02", "*ORDER", "261231"}}));
  EXPECT_EQ(archives().size(), 1u);
}

TEST_F(VoucherTest, HeaderOfTheWrongWidthIsArchivedWithoutImport) {
  std::string header = kHeader;
  header.replace(header.find(",Extras"), 7, "");
  upload(header + voucherline("SPRING01", "LENS1"));
  ASSERT_TRUE(open());
  EXPECT_EQ(db_.cell("select count(*) from vouchers"), "0");
  EXPECT_TRUE(logged("Incorrect number of columns"));
  EXPECT_EQ(archives().size(), 1u);
}

TEST_F(VoucherTest, EmptyFileStaysAndIsLogged) {
  upload("");
  ASSERT_TRUE(open());
  EXPECT_TRUE(logged("Cannot load"));
  EXPECT_TRUE(fs::exists(files_.path() / "vouchers" / "vouchers.csv"));
  EXPECT_TRUE(archives().empty());
}

TEST_F(VoucherTest, FileTheServerRefusesStaysInPlace) {
  ASSERT_TRUE(open());
  db_.exec("CREATE TRIGGER refusevouchers BEFORE INSERT ON vouchers FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no new vouchers'");
  upload(std::string(kHeader) + voucherline("SPRING01", "LENS1"));
  vouch().AutoImportVoucher("");
  EXPECT_TRUE(logged("Cannot load"));
  EXPECT_TRUE(fs::exists(files_.path() / "vouchers" / "vouchers.csv"));
  EXPECT_TRUE(archives().empty());
}

// On a share without the rename that never replaces (an NFS share), the
// next upload arriving the usual way (written aside, renamed over the name)
// while the imported file is archived: the upload stays for the next
// import. Where the archive name is taken too, the imported file, held
// under the import's own name, goes to the next archive name.
const char* uploadfolder = nullptr;  // where the stand-in's upload arrives
bool archivetaken = false;           // the stand-in puts another file under the archive name first

int linkwhileanuploadarrives(const char* from, const char* to) {
  if (uploadfolder && std::string_view(to).find("/Voucherarc/") != std::string_view::npos) {
    const fs::path folder = std::exchange(uploadfolder, nullptr);
    test::uploadover(folder / "vouchers.csv", std::string(kHeader) + voucherline("SPRING03", "LENS1"));
    if (archivetaken) std::ofstream(to, std::ios::binary) << "another archive\r\n";
  }
  return ::link(from, to);
}

TEST_F(VoucherTest, AnUploadArrivingWhileTheFileIsArchivedStays) {
  ASSERT_TRUE(open());
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken);
    db_.exec("delete from vouchers");
    fs::remove_all(files_.path() / "vouchers");
    const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
    const fs::path folder = upload(first).parent_path();
    RenameCalls calls = systemrenamecalls();
    calls.noreplacerename = test::noreplacerenameinvalid;
    calls.hardlink = linkwhileanuploadarrives;
    const RenameCalls before = setrenamecalls(calls);
    const std::string keptfolder = folder.string();
    uploadfolder = keptfolder.c_str();
    archivetaken = taken;
    vouch().AutoImportVoucher("");
    setrenamecalls(before);
    EXPECT_EQ(uploadfolder, nullptr) << "the upload never came";
    EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
    const std::string upload = std::string(kHeader) + voucherline("SPRING03", "LENS1");
    EXPECT_EQ(files_.read("vouchers/vouchers.csv"), upload);
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().front() == '.') kept.push_back(e.path().string());
    EXPECT_TRUE(kept.empty());
    std::vector<std::string> archived;
    for (const std::string& name : archives()) archived.push_back(files_.read("vouchers/Voucherarc/" + name));
    std::sort(archived.begin(), archived.end());
    const std::vector<std::string> want =
        taken ? std::vector<std::string>{first, "another archive\r\n"} : std::vector<std::string>{first};
    EXPECT_EQ(archived, want);
    // The upload is the next import's.
    vouch().AutoImportVoucher("");
    EXPECT_EQ(db_.cell("select group_concat(Voucher order by Voucher) from vouchers"), "SPRING01,SPRING03");
    EXPECT_FALSE(fs::exists(folder / "vouchers.csv"));
  }
}

// The dot names standing in the vouchers folder, with what each holds.
std::vector<std::pair<std::string, std::string>> dotfiles(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().front() == '.') found.emplace_back(e.path().string(), readfileansi(e.path().string()));
  return found;
}

// An upload landing between the read and the archive stays for the next
// import, whatever became of the file read: imported and archived, or
// refused and put back (kept under its own name, the upload having the old
// one), on a local disk and on a share without the rename that never
// replaces.
TEST_F(VoucherTest, AnUploadLandingInTheMiddleOfTheImportWaitsForTheNext) {
  ASSERT_TRUE(open());
  struct Case {
    const char* what;
    bool share;
    bool refused;
  };
  for (const Case& c : {Case{"imported", false, false}, Case{"imported on a share", true, false},
                        Case{"refused", false, true}}) {
    SCOPED_TRACE(c.what);
    db_.exec("delete from vouchers");
    db_.exec("drop trigger if exists refusevouchers");
    fs::remove_all(files_.path() / "vouchers");
    zyapp->Openlog.clear();
    if (c.refused)
      db_.exec("CREATE TRIGGER refusevouchers BEFORE INSERT ON vouchers FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no new vouchers'");
    const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
    const std::string next = std::string(kHeader) + voucherline("SPRING03", "LENS1");
    const fs::path file = upload(first);
    RenameCalls calls = systemrenamecalls();
    if (c.share) calls.noreplacerename = test::noreplacerenameinvalid;
    const RenameCalls before = setrenamecalls(calls);
    {
      test::WithOthers others({ttakenstep::puttingaway, next, ""});
      vouch().AutoImportVoucher("");
    }
    setrenamecalls(before);
    EXPECT_TRUE(test::otherswork().landing.empty()) << "the upload never came";

    EXPECT_EQ(files_.read("vouchers/vouchers.csv"), next);
    const auto dots = dotfiles(file.parent_path());
    if (!c.refused) {
      EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
      ASSERT_EQ(archives().size(), 1u);
      EXPECT_EQ(files_.read("vouchers/Voucherarc/" + archives()[0]), first);
      EXPECT_TRUE(dots.empty());
    } else {
      EXPECT_EQ(db_.cell("select count(*) from vouchers"), "0");
      EXPECT_TRUE(archives().empty());
      ASSERT_EQ(dots.size(), 1u);
      EXPECT_EQ(dots[0].second, first);
      EXPECT_TRUE(logged(file.string() + " is not imported: kept as " + dots[0].first + ", since a newer " + file.string() +
                         " arrived meanwhile"));
      db_.exec("drop trigger refusevouchers");
    }
    // The upload is the next import's; a file kept under the import's own
    // name is named, and stays for a person.
    vouch().AutoImportVoucher("");
    EXPECT_EQ(db_.cell("select group_concat(Voucher order by Voucher) from vouchers"),
              c.refused ? "SPRING03" : "SPRING01,SPRING03");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(dotfiles(file.parent_path()), dots);
    if (c.refused) {
      EXPECT_TRUE(logged(dots[0].first + " holds " + file.string() + " from a reading that did not end"));
    }
  }
}

// An archive the file system refuses (a folder the account may not write)
// leaves the file imported but not archived back under its name, as before
// the import took it, not under the import's own name as a stopped run
// leaves it.
int archiverefused(const char* from, const char* to) {
  if (std::string_view(to).find("/Voucherarc/") != std::string_view::npos) {
    errno = EACCES;
    return -1;
  }
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

TEST_F(VoucherTest, AFileThatCannotBeArchivedGoesBackUnderItsName) {
  ASSERT_TRUE(open());
  const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
  const fs::path file = upload(first);
  RenameCalls calls = systemrenamecalls();
  calls.noreplacerename = archiverefused;
  const RenameCalls before = setrenamecalls(calls);
  vouch().AutoImportVoucher("");
  setrenamecalls(before);
  EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
  EXPECT_TRUE(archives().empty());
  EXPECT_EQ(files_.read("vouchers/vouchers.csv"), first);
  EXPECT_TRUE(dotfiles(file.parent_path()).empty());
  EXPECT_TRUE(logged("Cannot archive " + file.string() + " (error 5)"));
  EXPECT_TRUE(logged(file.string() + " is not archived: left for the next run"));
}

// A file still being written where it lands (as an FTP server writes) is
// neither imported in part nor archived: left whole under its name for a
// later import, which then takes it all.
TEST_F(VoucherTest, AFileStillBeingWrittenIsLeftWholeForALaterImport) {
  ASSERT_TRUE(open());
  const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
  const std::string rest = voucherline("SPRING02", "LENS1");
  const std::string next = std::string(kHeader) + voucherline("SPRING03", "LENS1");
  struct Case {
    const char* what;
    long secondsago;   // the file's time when the import starts
    bool writtento;    // a line added while it is held
    bool uploadlands;  // an upload takes the name at the same moment
    const char* said;
  };
  const Case cases[] = {
      {"changed 2 seconds ago", 2, false, false, " changed within the last 10 seconds"},
      {"dated ahead", -30, false, false, " is dated after this machine's clock"},
      {"written to while read", 3600, true, false, " changed while it was read: left for the next run"},
      {"written to while an upload lands", 3600, true, true, " changed while it was read: kept as "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_.exec("delete from vouchers");
    fs::remove_all(files_.path() / "vouchers");
    zyapp->Openlog.clear();
    const fs::path file = files_.write("vouchers/vouchers.csv", first);
    ASSERT_TRUE(test::datedago(file, c.secondsago));
    {
      test::WithOthers others({ttakenstep::taken, c.uploadlands ? next : "", c.writtento ? rest : ""});
      vouch().AutoImportVoucher("");
    }
    EXPECT_EQ(db_.cell("select count(*) from vouchers"), "0");
    EXPECT_TRUE(archives().empty());
    EXPECT_TRUE(logged(file.string() + c.said)) << c.said;
    const auto dots = dotfiles(file.parent_path());
    const std::string whole = c.writtento ? first + rest : first;
    if (c.uploadlands) {
      EXPECT_EQ(files_.read("vouchers/vouchers.csv"), next);
      ASSERT_EQ(dots.size(), 1u);
      EXPECT_EQ(dots[0].second, whole);
      fs::remove(dots[0].first);
    } else {
      EXPECT_EQ(files_.read("vouchers/vouchers.csv"), whole);
      EXPECT_TRUE(dots.empty());
    }
    // Once still, the file is taken whole.
    test::landed(file);
    vouch().AutoImportVoucher("");
    EXPECT_EQ(db_.cell("select group_concat(Voucher order by Voucher) from vouchers"),
              c.uploadlands ? "SPRING03" : c.writtento ? "SPRING01,SPRING02" : "SPRING01");
    EXPECT_EQ(archives().size(), 1u);
  }
}

// An account that may read the vouchers folder but not change it: the file
// is imported where it stands at every opening (codes already there kept,
// so nothing twice), and neither archived nor erased, so no upload that
// lands under its name can be lost with it.
TEST_F(VoucherTest, AFileTheAccountMayNotMoveIsImportedWhereItStands) {
  ASSERT_TRUE(open());
  const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
  const std::string second = first + voucherline("SPRING02", "LENS2");
  const fs::path file = upload(first);
  RenameCalls calls = systemrenamecalls();
  calls.rename = test::renamefailswith<EPERM>;
  test::RenameCallsFor standin(calls);
  for (const std::string& bytes : {first, second}) {
    SCOPED_TRACE(bytes.size());
    upload(bytes);
    zyapp->Openlog.clear();
    vouch().AutoImportVoucher("");
    EXPECT_EQ(files_.read("vouchers/vouchers.csv"), bytes);
    EXPECT_TRUE(dotfiles(file.parent_path()).empty());
    EXPECT_FALSE(fs::exists(file.parent_path() / "Voucherarc"));
    EXPECT_EQ(zyapp->Openlog,
              (StringList{"Cannot archive " + file.string() + " (error 5): Cannot move " + file.string() +
                              ": it was read where it stands, since this account may not rename it (Operation not "
                              "permitted)",
                          file.string() + " is not archived: left for the next run"}));
  }
  EXPECT_EQ(db_.query("select Voucher, Products1, `End` from vouchers order by Voucher"),
            (std::vector<test::Row>{{"SPRING01", "LENS1", "261231"}, {"SPRING02", "LENS2", "261231"}}));
}

// What a writer adds to the file after the import's own read, as it is
// about to be archived, is never archived unread: the file stays whole
// under its name, and the next opening imports every voucher in it.
TEST_F(VoucherTest, AFileChangedAsItIsArchivedComesBackWhole) {
  ASSERT_TRUE(open());
  for (const bool inplace : {false, true}) {
    SCOPED_TRACE(inplace);
    db_.exec("delete from vouchers");
    fs::remove_all(files_.path() / "vouchers");
    zyapp->Openlog.clear();
    const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
    const std::string whole = first + voucherline("SPRING02", "LENS1");
    const fs::path file = upload(first);
    RenameCalls calls = systemrenamecalls();
    if (inplace) calls.rename = test::renamefailswith<EACCES>;
    test::RenameCallsFor standin(calls);
    {
      test::WithOthers others({ttakenstep::puttingaway, "", voucherline("SPRING02", "LENS1"), ttakenstep::puttingaway});
      vouch().AutoImportVoucher("");
      EXPECT_TRUE(test::otherswork().added.empty()) << "the writer never came";
    }
    EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
    ASSERT_TRUE(fs::exists(file)) << "archived unread";
    EXPECT_EQ(files_.read("vouchers/vouchers.csv"), whole);
    EXPECT_TRUE(archives().empty());
    EXPECT_TRUE(dotfiles(file.parent_path()).empty());
    EXPECT_TRUE(logged(file.string() + " changed while it was imported: left for the next run"));

    // Once still, the next opening takes it whole.
    test::landed(file);
    vouch().AutoImportVoucher("");
    EXPECT_EQ(db_.cell("select group_concat(Voucher order by Voucher) from vouchers"), "SPRING01,SPRING02");
    if (inplace) {
      EXPECT_EQ(files_.read("vouchers/vouchers.csv"), whole);
    } else {
      ASSERT_EQ(archives().size(), 1u);
      EXPECT_EQ(files_.read("vouchers/Voucherarc/" + archives()[0]), whole);
    }
  }
}

// A row with another number of fields than the header (one cut short in a
// file made by hand, the last row of an upload cut mid-line, one with a
// field too many) is not loaded, and each is named by its line; the rows
// around it load as before, fields holding the separator in quotes and
// line ends inside quotes counted as the load splits them. The file sent
// whole later brings the rows in.
TEST_F(VoucherTest, ARowThatIsNotWholeIsNotLoaded) {
  ASSERT_TRUE(open());
  const std::string cut =
      std::string(kHeader) +                                                               // line 1
      voucherline("SPRING01", "LENS1") +                                                   // 2
      "STALL036,2,SUP\r\n"                                                                 // 3
      "\r\n"                                                                               // 4: blank, no row
      "SPRING02,2,SUP,\"L,1\",,10,5.5,1,260101,261231,,0,0,0,0,0,N,0,0,SC,\"A\r\nB\"\r\n"  // 5-6
      "SPRING03,2,SUP,LENS1,,10,5.5,1,260101,261231,,0,0,0,0,0,N,0,0,SC,,X\r\n"            // 7
      "SPRING04,2,SUP,LENS1,,10,5.5,1,260101,2612";                                        // 8: cut
  const fs::path file = upload(cut);
  zyapp->Openlog.clear();
  vouch().AutoImportVoucher("");
  EXPECT_EQ(db_.query("select Voucher, Products1, `End`, Extras from vouchers order by Voucher"),
            (std::vector<test::Row>{{"SPRING01", "LENS1", "261231", ""}, {"SPRING02", "L,1", "261231", "A\r\nB"}}));
  const std::string name = file.string();
  EXPECT_EQ(zyapp->Openlog, (StringList{name + " line 3: 3 fields where the header has 21: not loaded",
                                        name + " line 7: 22 fields where the header has 21: not loaded",
                                        name + " line 8: 10 fields where the header has 21: not loaded"}));
  ASSERT_EQ(archives().size(), 1u);
  EXPECT_EQ(files_.read("vouchers/Voucherarc/" + archives()[0]), cut);

  upload(std::string(kHeader) + voucherline("STALL036", "LENS1") + voucherline("SPRING04", "LENS1"));
  zyapp->Openlog.clear();
  vouch().AutoImportVoucher("");
  EXPECT_TRUE(zyapp->Openlog.empty()) << zyapp->Openlog.front();
  EXPECT_EQ(db_.query("select Voucher, `End` from vouchers order by Voucher"),
            (std::vector<test::Row>{
                {"SPRING01", "261231"}, {"SPRING02", "261231"}, {"SPRING04", "261231"}, {"STALL036", "261231"}}));
}

// A plain file where the archive folder goes: said as such, the file
// imported and back under its name, the file in the way untouched.
TEST_F(VoucherTest, AFileWhereTheArchiveFolderGoesIsNamed) {
  ASSERT_TRUE(open());
  const std::string first = std::string(kHeader) + voucherline("SPRING01", "LENS1");
  const fs::path file = upload(first);
  files_.write("vouchers/Voucherarc", "not a folder");
  zyapp->Openlog.clear();
  vouch().AutoImportVoucher("");
  EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
  EXPECT_EQ(zyapp->Openlog,
            (StringList{"Cannot create " + (file.parent_path() / "Voucherarc/").string() +
                            ": a file stands where the folder goes",
                        file.string() + " is not archived: left for the next run"}));
  EXPECT_EQ(files_.read("vouchers/vouchers.csv"), first);
  EXPECT_EQ(files_.read("vouchers/Voucherarc"), "not a folder");
}

// A program stopped while it held the file left it under the import's own
// name: the next import names it and leaves it, importing only what waits
// under the import's name.
TEST_F(VoucherTest, AFileAStoppedImportLeftIsNamedAndNotImported) {
  const fs::path file = upload(std::string(kHeader) + voucherline("SPRING01", "LENS1"));
  const std::string left = ownname(file.string(), "importing");
  const std::string held = std::string(kHeader) + voucherline("SPRING09", "LENS1");
  std::ofstream(left, std::ios::binary) << held;
  ASSERT_TRUE(open());
  EXPECT_EQ(db_.cell("select group_concat(Voucher) from vouchers"), "SPRING01");
  EXPECT_EQ(dotfiles(file.parent_path()), (std::vector<std::pair<std::string, std::string>>{{left, held}}));
  const std::string line = left + " holds " + file.string() + " from a reading that did not end";
  EXPECT_TRUE(logged(line));
  ASSERT_EQ(archives().size(), 1u);
  // Said at every import while it stands, with no file to import too.
  zyapp->Openlog.clear();
  vouch().AutoImportVoucher("");
  EXPECT_TRUE(logged(line));
  EXPECT_EQ(db_.cell("select count(*) from vouchers"), "1");
}

TEST_F(VoucherTest, RulesAndProductListsReadBack) {
  ASSERT_TRUE(open());
  db_.exec("insert into vouchers (Voucher, Actiontype, Products1, Products2, Order1) values "
           "('SUMMER2026', '3', 'R1', 'R2', 0)");
  db_.exec("insert into voucher_products (Applicable, Product, Altcode) values "
           "('R1', 'LENS1', 'PRICE1'), ('R1', 'D:Progressive', ''), ('R2', 'LENS9', ''), ('R3', 'P:PK1', '')");
  tVoucherObj& v = vouch();
  v.LoadVoucherrules("SUMMER2026");
  EXPECT_TRUE(v.ValidVoucher);
  EXPECT_EQ(v.Voucherdata.Actiontype, "3");
  EXPECT_EQ(v.ProductLoaded, "R1");
  EXPECT_EQ(v.products1, (StringList{"LENS1", "D:Progressive"}));
  EXPECT_EQ(v.products2, (StringList{"LENS9", "PRICE1"}));
  EXPECT_FALSE(v.PackageVoucher);
  v.LoadVoucherrules("NOSUCH");
  EXPECT_FALSE(v.ValidVoucher);
  db_.exec("update vouchers set Products1 = 'R3' where Voucher = 'SUMMER2026'");
  v.Voucherdata.clear();
  v.LoadVoucherrules("SUMMER2026");
  EXPECT_TRUE(v.PackageVoucher);
  EXPECT_EQ(v.products1, (StringList{"P:PK1"}));
}

}  // namespace
}  // namespace brevanth
