#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/sessionexchangeobjs.h"
#include "foundation/datetexts.h"
#include "foundation/ownname.h"
#include "foundation/renamecalls.h"
#include "platform/datetime.h"
#include "platform/ui.h"
#include "tests/exchange/orderfixture.h"
#include "tests/foundation/sharecalls.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

std::string readbytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stock lines: product, patient, quantity, sphere, cylinder, diameter, eye,
// description, OPC code, status.
const StringList kStockLines = {
    "SV15,Jones,2,+1.00,-0.50,65,R,SV 1.5,4001234,",
    "ST20,,1,+2,0,70.4,F,Stock 2,,",
    "AC1,Ann,3,x,y,zz,A,Case,77,",
    "CL1,,1,-1,-1,60,C,Clip,5002,",
};

struct Wholesale {
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = test::ordersession(lab);
  usersessiondefn& us = *session->Usersessiondata;
  TEDIobj& edi = sessionediobj(*session);
  std::string folder = (lab.dir.path() / "edi").string();
  Wholesale() {
    us.LabEDIFolder = folder;
    us.LabEDIFileFormat = 1;
    us.UserName = "Acme Opticians";
    us.UserAddress1 = "1 High St";
    us.UserAddress2 = "Leeds";
    us.UserAddress4 = "LS1";
    fs::create_directories(folder);
    session->inp.cusno = "ACME1";
    session->inp.jobreference = "STOCK 9";
    session->inp.ordertypecode = "1";
    session->wholesalelist = kStockLines;
  }
  std::string in(const std::string& name) const { return folder + "/" + name; }
};

TEST(CseFile, RecordsOfAddressSellPriceAndEachLine) {
  Wholesale w;
  test::addresses(*w.session);
  w.session->inp.reqsell = "12.50";
  std::string name = w.in("stock.cse");
  EXPECT_TRUE(w.edi.makecsefile("123456", "2612151430", w.us, true, name, {}));
  EXPECT_EQ(name, w.in("stock.cse"));
  EXPECT_EQ(readbytes(name),
            "0,ACME1,123456 STOCK 9,15/12/26,14:30,S\r\n"
            "2,Ms|Ann|Lee|4 High Street||Leeds|||LS1 4AB||0113 111|Side door||\r\n"
            "4,12.50\r\n"
            "5,1,Jones,2,4001234,SV15,65,1.00,-0.50,R,S\r\n"
            "5,2,,1,,ST20,70,2.00,0.00,F\r\n"
            "5,3,Ann,3,77,AC1,zz,x,y,A,S\r\n"
            "5,4,,1,5002,CL1,60,-1.00,-1.00,C,C\r\n"
            "9,4\r\n");
}

TEST(CseFile, WithoutAddressesOrSellPriceOnlyRecords0_5And9AndHeldUnderASafeName) {
  Wholesale w;
  w.session->wholesalelist = {kStockLines[0]};
  w.session->inp.cusno = "AC/ME";
  std::string name = w.in("x.cse");
  EXPECT_TRUE(w.edi.makecsefile("12:34", "261215", w.us, false, name, {}));
  EXPECT_EQ(name, w.in("AC_ME12_34.holdcse"));
  EXPECT_EQ(readbytes(name),
            "0,AC/ME,12:34 STOCK 9,15/12/26,,S\r\n"
            "5,1,Jones,2,4001234,SV15,65,1.00,-0.50,R,S\r\n"
            "9,1\r\n");
}

TEST(CseFile, AccountPromptRepeatsUntilGivenAndACancelWritesNothing) {
  {
    Wholesale w;
    w.session->inp.cusno.clear();
    ScriptedUI ui;
    SetUI(&ui);
    ui.Push({"OK", " "});
    ui.Push({"OK", "ACME9"});
    std::string name = w.in("a.cse");
    EXPECT_TRUE(w.edi.makecsefile("1", "261215", w.us, true, name, {}));
    SetUI(nullptr);
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(w.session->inp.cusno, "ACME9");
    EXPECT_EQ(readbytes(name).substr(0, 8), "0,ACME9,");
    ASSERT_TRUE(w.session->QVRLoglist);
    EXPECT_NE(w.session->QVRLoglist->back().find("Manual CSE account number entered ACME9"),
              std::string::npos);
  }
  {
    Wholesale w;
    w.session->inp.cusno.clear();
    ScriptedUI ui;
    SetUI(&ui);
    ui.Push({"Cancel", "ACME9"});
    std::string name = w.in("b.cse");
    EXPECT_FALSE(w.edi.makecsefile("1", "261215", w.us, true, name, {}));
    SetUI(nullptr);
    EXPECT_FALSE(fs::exists(w.in("b.cse")));
    EXPECT_EQ(w.session->inp.cusno, "");
  }
  {
    // Unattended, the prompt is answered blank: it gives up instead of asking for ever.
    Wholesale w;
    w.session->inp.cusno.clear();
    ScriptedUI ui;
    SetUI(&ui);
    std::string name = w.in("c.cse");
    EXPECT_FALSE(w.edi.makecsefile("1", "261215", w.us, true, name, {}));
    SetUI(nullptr);
    EXPECT_EQ(ui.shown.size(), 3u);
    EXPECT_FALSE(fs::exists(w.in("c.cse")));
  }
}

// A wholesale order's file is named by its customer and second. Another
// order's file of that second (planted here for this second and the next
// ones, as another program would leave it) is kept, and two orders of one
// customer within it are two whole files, each in the form the supplier
// reads.
TEST(CseFile, TwoWholesaleOrdersOfACustomerInOneSecondAreTwoFiles) {
  Wholesale w;
  w.session->inp.ordertypecode = "31";
  const std::string first = w.edi.GetEDIFilename(-1);
  ASSERT_EQ(first.rfind(w.in("ACME1"), 0), 0u) << first;
  ASSERT_EQ(first.size(), w.in("ACME1").size() + 16) << first;
  // Names "ACME1" + yymmddhhmmss + ".cse", this second and the next two.
  std::vector<std::string> planted;
  for (int i = 0; i < 3; ++i) {
    planted.push_back(w.in("ACME1" + datetimetoyymmddhhmmss(Now() + i / 86400.0) + ".cse"));
  }
  for (const std::string& name : planted) std::ofstream(name, std::ios::binary) << "another order\r\n";
  std::vector<std::string> written;
  for (const char* reference : {"FIRST", "SECOND"}) {
    w.session->inp.jobreference = reference;
    std::string name;
    EXPECT_TRUE(w.edi.makecsefile("7", "2612151430", w.us, true, name, {}));
    written.push_back(name);
  }
  for (const std::string& name : planted) EXPECT_EQ(readbytes(name), "another order\r\n") << name;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NE(written[0], written[1]);
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(written[i]);
    EXPECT_EQ(written[i].rfind(w.in("ACME1"), 0), 0u);
    const std::string stamp = fs::path(written[i]).filename().string().substr(5);
    EXPECT_EQ(stamp.size(), 16u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), 12u);
    EXPECT_EQ(stamp.substr(12), ".cse");
    const std::string bytes = readbytes(written[i]);
    EXPECT_EQ(bytes.rfind(std::string("0,ACME1,7 ") + (i == 0 ? "FIRST" : "SECOND") + ",15/12/26,14:30,S\r\n", 0),
              0u)
        << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "9,4\r\n");
  }
  // Nothing else is left in the folder: no temporary file.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(w.folder)) ++files;
  EXPECT_EQ(files, planted.size() + written.size());
}

// The rename calls of a file system for the test's length: the system's,
// one without the rename that never replaces (an NFS share), or one that
// refuses hard links too (as fs.protected_hardlinks may).
class FileSystem {
 public:
  enum Kind { kLocal, kNoNoReplaceRename, kNoLinks };
  explicit FileSystem(Kind kind) : calls_(callsof(kind)) {}

 private:
  static RenameCalls callsof(Kind kind) {
    if (kind == kLocal) return systemrenamecalls();
    RenameCalls calls = test::sharecalls();
    if (kind == kNoLinks) calls.hardlink = test::linkfailswith<EPERM>;
    return calls;
  }
  test::RenameCallsFor calls_;
};

// A wholesale order's file that cannot be written leaves every other file
// as it was and gives back no name: not the name of another order's file.
TEST(CseFile, AFileNotWrittenGivesBackNoNameAndSaysWhy) {
  struct Case {
    FileSystem::Kind filesystem;
    int planted;  // seconds from a few before now whose names are taken
    std::string why;
  } cases[] = {
      {FileSystem::kLocal, 70, "every name from "},
      {FileSystem::kNoNoReplaceRename, 70, "every name from "},
      {FileSystem::kNoLinks, 70, "every name from "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filesystem);
    FileSystem filesystem(c.filesystem);
    Wholesale w;
    w.session->inp.ordertypecode = "31";
    std::set<std::string> planted;
    for (int i = -3; i < c.planted - 3; ++i)
      planted.insert(w.in("ACME1" + datetimetoyymmddhhmmss(Now() + i / 86400.0) + ".cse"));
    for (const std::string& name : planted) std::ofstream(name, std::ios::binary) << "another order\r\n";
    std::string name;
    EXPECT_FALSE(w.edi.makecsefile("7", "2612151430", w.us, true, name, {}));
    EXPECT_EQ(name, "");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(w.folder)) {
      left.insert(entry.path().string());
      EXPECT_EQ(readbytes(entry.path().string()), "another order\r\n");
    }
    EXPECT_EQ(left, planted);
    ASSERT_TRUE(w.session->QVRLoglist);
    const std::string logged = w.session->QVRLoglist->back();
    EXPECT_NE(logged.find("CSE file not written: "), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.why), std::string::npos) << logged;
    EXPECT_NE(logged.find(w.in("ACME1")), std::string::npos) << logged;
  }
}

// Two programs that write a wholesale order of one customer at the same
// moment (two processes let go together) write two whole files, on a file
// system without the rename that never replaces too.
TEST(CseFile, TwoProgramsWritingAtOnceWriteTwoFiles) {
  for (const FileSystem::Kind kind : {FileSystem::kLocal, FileSystem::kNoNoReplaceRename, FileSystem::kNoLinks}) {
    SCOPED_TRACE(kind);
    FileSystem filesystem(kind);
    Wholesale w;
    w.session->inp.ordertypecode = "31";
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* reference : {"FIRST", "SECOND"}) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        char byte;
        const bool started = ::read(go[0], &byte, 1) == 0;  // the parent closed its end
        w.session->inp.jobreference = reference;
        std::string name;
        ::_exit(started && w.edi.makecsefile("7", "2612151430", w.us, true, name, {}) ? 0 : 1);
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::vector<std::string> references;
    for (const auto& entry : fs::directory_iterator(w.folder)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(entry.path().extension(), ".cse");
      const std::string bytes = readbytes(entry.path().string());
      EXPECT_EQ(bytes.substr(bytes.size() - 5), "9,4\r\n");
      references.push_back(bytes.substr(0, bytes.find(",15/12/26")));
    }
    std::sort(references.begin(), references.end());
    EXPECT_EQ(references, (std::vector<std::string>{"0,ACME1,7 FIRST", "0,ACME1,7 SECOND"}));
  }
}

// A link that another program's order file comes to first: put under the
// new name once this program found it free (and reserved it), before the
// link, which the file system then refuses or makes.
std::string plantedname;
template <bool Links>
int linkafteranotherorder(const char* from, const char* to) {
  if (plantedname.empty() && std::string_view(to).ends_with(".cse")) {
    plantedname = to;
    std::ofstream(to, std::ios::binary) << "another order\r\n";
  }
  if (Links) return ::link(from, to);
  errno = EPERM;
  return -1;
}

// Another program's order file put under the name in the moment this one's
// is given it stays as it is, on a share without links too (where the file
// is renamed to the name): the order goes under the next second's name.
TEST(CseFile, AnOrderPutUnderTheNameMidMoveStaysAndTheOrderTakesTheNext) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links);
    RenameCalls calls = test::sharecalls();
    calls.hardlink = links ? linkafteranotherorder<true> : linkafteranotherorder<false>;
    test::RenameCallsFor share(calls);
    plantedname.clear();
    Wholesale w;
    w.session->inp.ordertypecode = "31";
    w.session->inp.jobreference = "FIRST";
    std::string name;
    EXPECT_TRUE(w.edi.makecsefile("7", "2612151430", w.us, true, name, {}));
    ASSERT_FALSE(plantedname.empty()) << "the other order never came";
    EXPECT_EQ(readbytes(plantedname), "another order\r\n");
    EXPECT_NE(name, plantedname);
    const std::string bytes = readbytes(name);
    EXPECT_EQ(bytes.rfind("0,ACME1,7 FIRST,15/12/26,14:30,S\r\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "9,4\r\n");
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(w.folder)) files.insert(entry.path().string());
    EXPECT_EQ(files, (std::set<std::string>{plantedname, name}));
  }
}

// The lines of the session log that hold `part`, each from there on (after
// the time and the process that head it).
std::vector<std::string> loggedwith(const Wholesale& w, const std::string& part) {
  std::vector<std::string> lines;
  if (w.session->QVRLoglist)
    for (const std::string& line : *w.session->QVRLoglist)
      if (const size_t at = line.find(part); at != std::string::npos) lines.push_back(line.substr(at));
  return lines;
}

// The files and folders of the wholesale folder, dot names too.
std::set<std::string> entriesof(const Wholesale& w) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(w.folder)) names.insert(entry.path().filename().string());
  return names;
}

// Another program's reservation of the order file `name` (its file "holder"),
// made `age` seconds ago.
void reserve(const std::string& name, int age) {
  const fs::path folder = fs::path(name).parent_path() / ("." + fs::path(name).filename().string() + ".reserved");
  fs::create_directories(folder);
  const std::string holder = (folder / "holder").string();
  std::ofstream(holder, std::ios::binary).close();
  const timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, holder.c_str(), times, 0), 0) << holder;
}

// On sshfs, which answers a rename over a folder holding a file EPERM, not
// ENOTEMPTY, a name another program holds reserved is passed over for the
// next free second, as on a local disk, and a reservation a killed program
// left an hour ago is taken over.
TEST(CseFile, AReservedNameOnSshfsIsPassedOverOrTakenOverOnceStale) {
  const struct {
    int age;
    int seconds;  // reserved from three seconds before now
  } cases[] = {{0, 7}, {3600, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    RenameCalls calls = test::sharecalls();
    calls.rename = test::renameassshfs;
    calls.removefolder = test::removefolderassshfs;
    test::RenameCallsFor share(calls);
    Wholesale w;
    w.session->inp.ordertypecode = "31";
    std::set<std::string> reserved;
    for (int i = -3; i < c.seconds - 3; ++i) {
      const std::string name = "ACME1" + datetimetoyymmddhhmmss(Now() + i / 86400.0) + ".cse";
      reserve(w.in(name), c.age);
      reserved.insert(name);
    }
    std::string name;
    ASSERT_TRUE(w.edi.makecsefile("7", "2612151430", w.us, true, name, {})) << w.session->QVRLoglist->back();
    const std::string bytes = readbytes(name);
    EXPECT_EQ(bytes.rfind("0,ACME1,7 STOCK 9,15/12/26,14:30,S\r\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "9,4\r\n");
    const std::string written = fs::path(name).filename().string();
    // A live reservation stays its holder's; a stale one is taken over, the
    // others left.
    std::set<std::string> want{written};
    for (const std::string& other : reserved)
      if (c.age == 0 || other != written) want.insert("." + other + ".reserved");
    EXPECT_EQ(reserved.count(written), c.age == 0 ? 0u : 1u) << written;
    EXPECT_EQ(entriesof(w), want);
  }
}

// A link answered as sshfs answers it where a pick-up takes the new name the
// moment it appears: made, taken, and answered ENOENT.
bool linkmade = false, linktaken = false;
std::string pickedup;
int linkansweredmissing(const char* from, const char* to) {
  if (linkmade && ::link(from, to) != 0) return -1;
  if (linktaken) fs::rename(to, pickedup);
  errno = ENOENT;
  return -1;
}

// Where the link's answer does not tell whether the order was given its
// name, the order is kept under the move's own name and the log says it may
// have been sent, not that it was not written (sent again, it would come
// twice); a link answered so whose name holds the order is a link made.
TEST(CseFile, ALinkWhoseAnswerDoesNotTellKeepsTheOrderAndSaysItMayHaveBeenSent) {
  const struct {
    const char* what;
    bool made, taken;
  } cases[] = {{"made and picked up at once", true, true}, {"not made", false, false}, {"made", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RenameCalls calls = test::sharecalls();
    calls.hardlink = linkansweredmissing;
    test::RenameCallsFor share(calls);
    linkmade = c.made;
    linktaken = c.taken;
    Wholesale w;
    pickedup = (w.lab.dir.path() / "picked up").string();
    w.session->inp.ordertypecode = "31";
    std::string name;
    const bool written = w.edi.makecsefile("7", "2612151430", w.us, true, name, {});
    EXPECT_EQ(written, c.made && !c.taken);
    const std::set<std::string> left = entriesof(w);
    ASSERT_EQ(left.size(), 1u);
    const std::string kept = *left.begin();
    const std::string order = readbytes(w.in(kept));
    EXPECT_EQ(order.rfind("0,ACME1,7 STOCK 9,15/12/26,14:30,S\r\n", 0), 0u) << order;
    EXPECT_EQ(order.substr(order.size() - 5), "9,4\r\n");
    EXPECT_EQ(fs::exists(pickedup) ? readbytes(pickedup) : "", c.taken ? order : "");
    if (written) {
      EXPECT_EQ(w.in(kept), name);
      EXPECT_EQ(loggedwith(w, "CSE file"), std::vector<std::string>{});
      continue;
    }
    // ".<order>.cse_<pid>_<count>.tmp.moving-<pid>-<hex>"
    EXPECT_EQ(name, "");
    const std::string temp = w.in(kept.substr(1, kept.rfind(".moving-") - 1));
    const std::string wanted = temp.substr(0, temp.rfind(".cse_") + 4);
    EXPECT_EQ(loggedwith(w, "CSE file"),
              std::vector<std::string>{"CSE file may have been given its name: Not known whether " + temp +
                                       " was renamed to " + wanted + ": the link to " + wanted +
                                       " was answered \"No such file or directory\" (a program may have taken "
                                       "that name the moment it appeared): the file is kept as " +
                                       w.in(kept) + "; see whether the supplier has the order before sending it "
                                       "again"});
  }
}

// A wholesale order that a move given up in its middle left under the
// move's own name is named at every later order, with what to do, and left
// as it is; other programs' dot names are not.
TEST(CseFile, AnOrderAStoppedMoveLeftIsNamedAtTheNextOrder) {
  Wholesale w;
  w.session->inp.ordertypecode = "31";
  const std::string order = w.in("ACME1261214093000.cse");
  const std::string left = ownname(order + "_4242_1.tmp", "moving");
  const std::string others[] = {ownname(w.in("ACME1261214093000.cse"), "moving"),
                                ownname(w.in("ACME1.holdcse_1_1.tmp"), "importing"), w.in("ACME1.cse_1_1.tmp")};
  for (const std::string& file : {left, others[0], others[1], others[2]})
    std::ofstream(file, std::ios::binary) << "an order\r\n";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::string name;
    ASSERT_TRUE(w.edi.makecsefile("7", "2612151430", w.us, true, name, {}));
    ASSERT_EQ(loggedwith(w, left).size(), run + 1u);
    EXPECT_EQ(loggedwith(w, left).back(),
              left + " holds the wholesale order " + order + " from a move that did not end (a program stopped " +
                  "in the move, or one still at it): not sent on its own; unless the supplier has it, give it " +
                  "that name or a later second's without replacing a file (mv -n), else remove it");
    for (const std::string& file : others) EXPECT_EQ(loggedwith(w, file), std::vector<std::string>{}) << file;
    EXPECT_EQ(readbytes(left), "an order\r\n");
  }
}

TEST(MaxFile, HeaderAndLinesWhenAnOpcCodeIsNumeric) {
  Wholesale w;
  w.us.UserLabreference = "LAB7";
  w.session->wholesalelist = {"L,SV15,SV 1.5,65 +1.00 -0.50,R1,2,4001234,B1",
                              "F,FR1,Frame,Black,R1,1,FRAME-OPC,"};
  std::string name = w.in("order.xfr");
  EXPECT_FALSE(w.edi.makemaxfile("900", "2612151430", w.us, true, name));
  EXPECT_EQ(name, w.in("order.ang"));
  EXPECT_EQ(readbytes(name),
            "900,LAB7 STOCK 9,900,15/12/2026,LAB7,Acme Opticians,,,,1 High St,Leeds,LS1\r\n"
            "2,4001234,SV 1.5 65 +1.00 -0.50\r\n"
            "1,FRAME-OPC,Frame Black\r\n");
}

TEST(MaxFile, NoNumericOpcCodeWritesNothingAndHeldNamesAreSafe) {
  Wholesale w;
  w.session->wholesalelist = {"F,FR1,Frame,Black,R1,1,FRAME-OPC,"};
  std::string name = w.in("order.xfr");
  EXPECT_FALSE(w.edi.makemaxfile("900", "2612151430", w.us, true, name));
  EXPECT_FALSE(fs::exists(name));

  w.session->wholesalelist = {"L,SV15,SV 1.5,65 +1.00 -0.50,R1,2,4001234,B1"};
  w.session->inp.cusno = "../ACME";
  name = w.in("order.xfr");
  EXPECT_FALSE(w.edi.makemaxfile("9/0", "2612151430", w.us, false, name));
  EXPECT_EQ(name, w.in("___ACME9_0.holdang"));
  EXPECT_TRUE(fs::exists(name));
}

TEST(MaxFile, WithoutAnOrderNumberTheCounterGivesOne) {
  Wholesale w;
  w.session->wholesalelist = {"L,SV15,SV 1.5,65 +1.00 -0.50,R1,2,4001234,B1"};
  w.lab.dir.write("recno.txt", "[Data]\r\nRecordid=41\r\n");
  std::string name = w.in("order.xfr");
  w.edi.makemaxfile("", "2612151430", w.us, true, name);
  EXPECT_EQ(readbytes(name).substr(0, 9), "ACME10042");
  EXPECT_NE(w.lab.dir.read("recno.txt").find("Recordid=42"), std::string::npos);
}

TEST(LucasFile, FixedColumnsAndCheckExtensionForALineWithoutOpc) {
  Wholesale w;
  w.us.Labname = "Northgate Optical Lab";
  w.session->wholesalelist = {kStockLines[0], kStockLines[3]};
  std::string name = w.in("order.xfr");
  EXPECT_FALSE(w.edi.makelucasfile("5", "2612151430", w.us, true, name));
  EXPECT_EQ(name, w.in("order.txt"));
  const std::string head = "01LUCAS_EUR      Northgate Optic" "STOCK 9             "
                           "ACME1          " "20261215" "20261215" "NORNN";
  const std::string expected = head + std::string(126 - head.size(), ' ') + "NNN" +
                               std::string(274 - 129, ' ') + "\r\n" +
                               "1000004001234   00002\r\n" "100001" "5002      00001\r\n";
  EXPECT_EQ(readbytes(name), expected);

  w.session->wholesalelist = kStockLines;
  name = w.in("order.xfr");
  w.edi.makelucasfile("5", "2612151430", w.us, true, name);
  EXPECT_EQ(name, w.in("order.checktxt"));
  EXPECT_TRUE(fs::exists(name));
}

TEST(CzvFiles, FinishedAndSemiFinishedBodiesAndCsv) {
  Wholesale w;
  w.us.UserLabreference = "LAB7";
  std::string name;
  EXPECT_FALSE(w.edi.makeczvwholesalefile("77", "2612151430", w.us, true, name));
  const std::string day = todayddmmyy().substr(0, 4);
  EXPECT_EQ(name, w.in("F" + day + ".csv"));
  EXPECT_EQ(readbytes(w.in("F" + day + ".csv")), ",1\r\n");
  EXPECT_EQ(readbytes(w.in("F" + day + ".body")),
            "A/C Number:ACME1  LAB7\r\nName:Acme Opticians\r\nOrder id:77\r\nReference:STOCK 9\r\n"
            "Finished lenses\r\n"
            "     1    Stock 2 70.4 +2 0 F   \r\n"
            "Total:1\r\n");
  EXPECT_EQ(readbytes(w.in("S" + day + ".csv")), "4001234,2\r\n77,3\r\n5002,1\r\n");
  EXPECT_EQ(readbytes(w.in("S" + day + ".body")),
            "A/C Number:ACME1  LAB7\r\nName:Acme Opticians\r\nOrder id:77\r\nReference:STOCK 9\r\n"
            "Semi-finished lenses\r\n"
            "     2  4001234  SV 1.5 65 +1.00 -0.50 R   Jones\r\n"
            "     3  77  Case zz x y A   Ann\r\n"
            "     1  5002  Clip 60 -1 -1 C   \r\n"
            "Total:6\r\n");
}

TEST(CzvFiles, OnlyFinishedLensesWriteOnlyTheFFilesWithTheCounter) {
  Wholesale w;
  w.session->wholesalelist = {kStockLines[1]};
  std::string name;
  w.edi.makeczvwholesalefile("", "2612151430", w.us, true, name);
  const std::string day = todayddmmyy().substr(0, 4);
  EXPECT_EQ(name, w.in("F" + day + "000001.csv"));
  EXPECT_TRUE(fs::exists(w.in("F" + day + "000001.body")));
  EXPECT_FALSE(fs::exists(w.in("S" + day + "000001.csv")));
  EXPECT_NE(readbytes(w.in("F" + day + "000001.body")).find("Order id:ACME10001\r\n"),
            std::string::npos);
}

TEST(OpcFile, SegmentsPerLineAndTotal) {
  Wholesale w;
  w.session->wholesalelist = {kStockLines[0], kStockLines[1]};
  std::string name;
  EXPECT_FALSE(w.edi.makeopcfile("123", "2612151430", "ACME1", w.us, true, name));
  EXPECT_EQ(name, w.in("ACME1STOCK_9.opc"));
  EXPECT_EQ(readbytes(name), "FSTDA01+\r\nCACME1+\r\nD" + todayddmmyyyy() +
                                 "+\r\nP123+\r\nTJones+\r\nN4001234+\r\nQ2+\r\n"
                                 "NST20:70.4:+2:0:F+\r\nQ1+\r\nX3+\r\n");
}

TEST(VisionWebFile, WritesNothing) {
  Wholesale w;
  std::string name;
  EXPECT_FALSE(w.edi.makevisionwebfile("1", "261215", w.us, true, name));
  EXPECT_TRUE(fs::is_empty(w.folder));
}

}  // namespace
}  // namespace brevanth
