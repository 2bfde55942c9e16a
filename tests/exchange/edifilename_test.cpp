/*
 * Checks how the name and folder of an order file follow from the file format, the user name, the
 * order and the user's settings. Free functions for the extension, the format and the timed names
 * are tested alone, then GetEDIFilename is run on a whole order. That call also has effects the
 * tests rely on: it records the format used, creates subfolders, marks local files and writes to
 * the session's log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/sessionexchangeobjs.h"
#include "foundation/datetexts.h"
#include "platform/datetime.h"
#include "tests/exchange/orderfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Members are initialised in the order of their declaration, and each uses those before it: the
// session needs the folder, and the two references point into the session. Moving them would leave
// a reference bound too early.
struct EdiNames {
  test::LabFolder lab;
  std::unique_ptr<tQVRDatadefn> session = test::ordersession(lab);
  usersessiondefn& us = *session->Usersessiondata;
  TEDIobj& edi = sessionediobj(*session);
  std::string folder = (lab.dir.path() / "edi").string();
  EdiNames() {
    us.LabEDIFolder = folder;
    us.LabEDIFileFormat = 1;
    test::uncutorder(*session);
    // Set after uncutorder has filled the order, so that this customer number is the one in the
    // expected names.
    session->inp.cusno = "ACME1";
  }
  std::string in(const std::string& name) const { return folder + "/" + name; }
  bool logged(const std::string& text) const {
    // A session that has logged nothing may have no list at all.
    if (!session->QVRLoglist) return false;
    for (const std::string& line : *session->QVRLoglist)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(EdiFileName, ExtensionPerFormat) {
  struct Case {
    int format;
    const char* lab;
    const char* user;
    const char* extension;
  } cases[] = {
      {0, "", "", ".ediorder"}, {1, "", "", ".xfr"},       {2, "", "", ".rx"},
      {3, "", "", ".xfr"},      {4, "", "", ".hoya"},      {4, "PENTAX lab", "", ".pentax"},
      {5, "", "", ".xml"},      {5, "", "shop t12", ".T12"}, {6, "", "", ".RXE"},
      {7, "", "b2b", ".xml"},   {8, "", "", ".OPS"},       {9, "", "", ".xml"},
      {10, "", "", ".csv"},     {11, "", "", ".xml"},      {12, "", "", ".ou1"},
      {13, "", "", ".xml"},     {14, "", "", ".edi"},      {15, "", "", ".olo"},
      {16, "", "", ".csv"},     {17, "", "", ".csv"},      {20, "", "", ".xml"},
      {21, "", "", ".txt"},     {22, "", "", ".t12"},      {23, "", "", ".boss"},
      {24, "", "", ".xml"},     {25, "", "", ".vca"},      {26, "", "", ".xml"},
      {27, "", "", ".hkoorder"}, {28, "", "", ".xfr"},     {99, "", "", ".xfr"},
  };
  // A name can override the format's usual extension: format 5 gives .xml, but .T12 for a user
  // called shop t12. An unknown format such as 99 gets .xfr.
  for (const Case& c : cases) {
    EXPECT_EQ(edifileextension(c.format, c.lab, c.user), c.extension) << c.format << " " << c.user;
  }
}

TEST(EdiFileName, FormatChosenByTheUserName) {
  EXPECT_EQ(edifileformatforuser(1, "Acme"), 1);
  EXPECT_EQ(edifileformatforuser(1, "Acme b2b"), 13);
  EXPECT_EQ(edifileformatforuser(1, "Acme T12"), 22);
  // The number after edi: wins in either case and ends at the first character that is not a digit.
  // Without digits the given format stays.
  EXPECT_EQ(edifileformatforuser(1, "Acme edi:14 more text"), 14);
  EXPECT_EQ(edifileformatforuser(1, "Acme EDI:7"), 7);
  EXPECT_EQ(edifileformatforuser(1, "Acme edi:ab"), 1);
  EXPECT_EQ(edifileformatforuser(1, "Acme edi:"), 1);
}

TEST(EdiFileName, CustomerAndSafeReferenceInTheEdiFolder) {
  EdiNames n;
  // Passing -1 selects the format from the settings, here 1. Any other number applies to this call
  // and is recorded in Usefileformat.
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("ACME1SMITH_12.xfr"));
  EXPECT_EQ(n.edi.edifilename, n.in("ACME1SMITH_12.xfr"));
  EXPECT_EQ(n.edi.Usefileformat, 1);
  EXPECT_EQ(n.edi.GetEDIFilename(14), n.in("ACME1SMITH_12.edi"));
  EXPECT_EQ(n.edi.Usefileformat, 14);

  // Dots and slashes are replaced one for one, so ../A/B becomes ___A_B and cannot lead out of the
  // folder.
  n.session->inp.jobreference = "../A/B";
  n.session->inp.cusno = "../x";
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("___x___A_B.xfr"));
  // The reference now keeps its dots and loses only the slashes, while the customer part is still
  // cleaned as before.
  n.session->Unicode = true;  // reserved characters only
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("___x.._A_B.xfr"));

  // The user's laboratory reference takes the place of the customer number.
  n.us.UserLabreference = "LAB/7";
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("LAB_7.._A_B.xfr"));
  EXPECT_TRUE(n.logged("GetEdiFileName  FALSE FALSE FALSE"));
}

TEST(EdiFileName, HeldOrdersGoToTheWaitingFolder) {
  EdiNames n;
  // Held orders go to a subfolder, which the call creates itself.
  n.us.LabEDIholdorders = true;
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("waiting/ACME1SMITH_12.xfr"));
  EXPECT_TRUE(fs::is_directory(n.in("waiting")));
}

TEST(EdiFileName, FormatsWithNamesOfTheirOwn) {
  EdiNames n;
  // This format uses the customer as a folder, not as part of the name, and creates it.
  EXPECT_EQ(n.edi.GetEDIFilename(5), n.in("ACME1/SMITH_12.xml"));
  EXPECT_TRUE(fs::is_directory(n.in("ACME1")));
  // Used as it stands, this customer number would name the parent folder, so the dots must be
  // replaced.
  n.session->inp.cusno = "..";
  EXPECT_EQ(n.edi.GetEDIFilename(5), n.in("__/SMITH_12.xml"));
  n.session->inp.cusno = "AC ME";
  EXPECT_EQ(n.edi.GetEDIFilename(9), n.in("AC_ME-SMITH_12.xml"));
  n.session->inp.jobnum = "J/77";
  EXPECT_EQ(n.edi.GetEDIFilename(15), n.in("J_77.olo"));
  // Without a job number the name is made from the clock: two digits for the day and six for the
  // time, which with .olo gives the 8 + 4 characters counted below.
  n.session->inp.jobnum.clear();
  const std::string timed = n.edi.GetEDIFilename(15);
  EXPECT_EQ(timed.substr(0, n.folder.size() + 3), n.folder + "/" + todaydd());
  EXPECT_EQ(timed.size(), n.folder.size() + 1 + 8 + 4);
}

TEST(EdiFileName, WholesaleOrdersAreCseFilesWhateverTheFormat) {
  EdiNames n;
  // Order type 31 overrides the requested format 14. The date after the customer is followed by
  // six digits of time and the extension.
  n.session->inp.ordertypecode = "31";
  n.session->inp.cusno = "AC/1";
  const std::string name = n.edi.GetEDIFilename(14);
  const std::string prefix = n.in("AC_1" + getyymmdd(0));
  EXPECT_EQ(name.substr(0, prefix.size()), prefix);
  EXPECT_EQ(name.size(), prefix.size() + 6 + 4);
  EXPECT_EQ(name.substr(name.size() - 4), ".cse");
}

// Date and time come from one reading of the clock: around midnight and
// the year's end, never the day before with the new day's time.
TEST(EdiFileName, TimedNamesTakeDateAndTimeFromOneMoment) {
  // The milliseconds are cut off, not rounded: 23:59:59.999 stays 235959 on the same day.
  struct Case {
    DateTimeParts when;
    const char* cse;
    const char* olo;
  } cases[] = {
      {{2026, 12, 15, 23, 59, 59, 999}, "/edi/AC1261215235959.cse", "15235959"},
      {{2026, 12, 16, 0, 0, 0, 0}, "/edi/AC1261216000000.cse", "16000000"},
      {{2026, 12, 31, 23, 59, 59, 999}, "/edi/AC1261231235959.cse", "31235959"},
      {{2027, 1, 1, 0, 0, 0, 0}, "/edi/AC1270101000000.cse", "01000000"},
      {{2028, 2, 29, 12, 5, 9, 500}, "/edi/AC1280229120509.cse", "29120509"},
  };
  for (const Case& c : cases) {
    const TDateTime when = EncodeDateTime(c.when);
    EXPECT_EQ(wholesalefilename("/edi/", "AC1", when), c.cse);
    EXPECT_EQ(timedolonumber(when), c.olo);
  }
  // The order's name is that of a moment of the call.
  EdiNames n;
  n.session->inp.ordertypecode = "31";
  // The clock may pass to the next second during the call, so the name may match the reading
  // before or the one after.
  const TDateTime before = Now();
  const std::string name = n.edi.GetEDIFilename(-1);
  const TDateTime after = Now();
  EXPECT_TRUE(name == wholesalefilename(n.folder + "/", "ACME1", before) ||
              name == wholesalefilename(n.folder + "/", "ACME1", after))
      << name;
}

TEST(EdiFileName, LocalUncutOrdersGoToTheLocalFolderAsFormat26) {
  EdiNames n;
  n.us.LabLocalEdiFolder = (n.lab.dir.path() / "local").string();
  n.session->inp.ordertypecode = "0";
  n.session->inp.rmanuf = "LOCAL";
  // With neither sphere nor cylinder the left eye does not count, and the right maker alone
  // decides that the order is local.
  n.session->inp.lsph.clear();
  n.session->inp.lcyl.clear();
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.us.LabLocalEdiFolder + "/ACME1SMITH_12.xml");
  EXPECT_EQ(n.edi.Usefileformat, 26);
  EXPECT_TRUE(n.us.LocalEDIfile);
  EXPECT_TRUE(n.logged("GetEdiFileName " + n.us.LabLocalEdiFolder +
                       " TRUE TRUE TRUE LOCAL SV15 LOCAL SV15 Local TRUE FALSE"));

  // The left eye entered with another maker: the supplier's folder.
  n.session->inp.lsph = "-0.50";
  n.session->inp.lmanuf = "Other";
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("ACME1SMITH_12.xfr"));
  // The mark is reset by a later call that is not local, so it describes the latest name only.
  EXPECT_FALSE(n.us.LocalEDIfile);

  // Not uncut: never local.
  n.session->inp.lmanuf = "local";
  n.session->inp.ordertypecode = "1";
  EXPECT_EQ(n.edi.GetEDIFilename(-1), n.in("ACME1SMITH_12.xfr"));
}

}  // namespace
}  // namespace brevanth
