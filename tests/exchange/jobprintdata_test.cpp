/*
 * Builds an order with its job, laboratory and customer records in memory, runs makejobprintdata
 * on them and checks the name=value lines that come out. Fixture fills the records and its lines
 * method returns the print split into lines, so a test changes a few members first and then asks
 * for the lines. The print comes back as text when the file name is empty and goes to a file when
 * one is given. The shipping groups are read from the global zycustomersettings, and the messages
 * of a print are fetched from jobprintmessages after the call.
 */
#include "exchange/printing/jobprintdata.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>


#include "foundation/linebreaks.h"
#include "recordtables/customersettings.h"
#include "tests/exchange/jobprintgolden.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Holds a job complete enough to print. Tests replace single members after construction, so a
// changed default here shifts the expected values of the checks that rely on it.
struct Fixture {
  tdborderrec order;
  tdbjobsrec jobs;
  tlabconfigrec lab;
  customerdefn customer;
  Fixture() {
    order.OrderId = jobs.OrderId = "ORD-42";
    order.setjobnum("42");
    order.OrderStatus = 20;
    order.EnteredDate = "2103151230";
    order.ReceivedDate = "2103161000";
    // Entries are name=value lines ended by CRLF. Where a value has a semicolon the right eye
    // comes first: Sph=-1.25;+0.50 prints -1.25 for a price line marked R and +0.50 for one marked
    // L.
    jobs.JobData =
        "Sph=-1.25;+0.50\r\nCyl=-0.75;0\r\nAxis=90;0\r\nAdd=2.00;2.00\r\nPD=32.00;31.50\r\n"
        "NEARPD=30.50;30.00\r\nCoat=None;HMC\r\nCoatdesc=No treatment;Hard multi coat\r\n"
        "Tintdesc=Grey;Brown\r\nReqtintdesc=;Blue\r\nSup=;Stock\r\ntray=T12\r\nDia=70;70\r\n"
        "refer=AB12-XY9Z\r\nTotalNett=99.00\r\nTrf=2\r\nSundries=S1:Cloth|S2:Case\r\nWant=210320\r\n";
    // Price lines are parted by bars and their fields by colons, with code, description and
    // quantity in front. The two lens lines stop before the eye letter, which the postage line
    // carries as its eighth field.
    jobs.PriceData = "LENS1:Lens:1:10:0:10:0|LENS1:Lens:1:10:0:10:0|POST:Postage:1:4.5:0:4.50:0:P:0";
    jobs.CommentData = "first|Entered EDI: call before fitting|other";
    lab.labname = "Lens Lab";
    lab.Inhousemess = "In house";
    lab.Finishedmess = "From stock";
    lab.Orderedinmess = "Ordered in";
    lab.TrafficNotSuitablemess = "Not for driving";
    lab.wantedmessage = "Wanted by";
    customer.account = "C100";
    customer.name = "Optics & Co";
    customer.address1 = "1 High St";
    customer.countrycode = "GB";
    customer.currencycode = "GBP";
    customer.Deliverybox = "B1";
  }
  // Checks with EXPECT because a fatal gtest check needs a function returning void. A refused
  // print is therefore reported and the test goes on with whatever the text holds.
  StringList lines(int linesperpage, const StringList* extra = nullptr) {
    std::string text;
    EXPECT_TRUE(makejobprintdata("", order, jobs, lab, customer, linesperpage, extra, text));
    StringList out;
    foreachline(text, [&](std::string_view l) {
      // Today's date and time are the only values a fixture cannot hold.
      if (l.rfind("PrintDate=", 0) == 0) out.push_back("PrintDate=<today>");
      else if (l.rfind("PrintTime=", 0) == 0) out.push_back("PrintTime=<now>");
      else out.emplace_back(l);
    });
    return out;
  }
};

std::string joined(const StringList& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(JobPrintDataTest, AFixtureJobGivesTheExpectedFile) {
  Fixture f;
  // DeliveryBox is given here as B9 while the customer record says B1, so the comparison with the
  // whole expected text also fixes what becomes of a value that has two sources.
  const StringList extra{"Courier=KXJ", "DeliveryBox=B9"};
  const std::string got = joined(f.lines(10, &extra));
  EXPECT_EQ(got, test::kJobPrintExpected);
}

// Compares whole lines: "Pricecode=" matches only an empty value and is not found as the start of
// "Pricecode=C0".
bool has(const StringList& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int count(const StringList& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The job data list's keys are found without regard to case: a list whose
// names are written in capitals or in small letters prints the same values
// as the writer's own spelling, and the lines the print rewrites keep their
// names.
TEST(JobPrintDataTest, KeysInAnyCasePrintTheSameValues) {
  const std::string extra =
      "ExternalJobNum=77\r\nHPrism=1.5;0\r\nHPrismdir=IN;\r\nEye=52\r\nDbl=18\r\nColourdescrip=Black\r\n"
      "UVDesc=No treatment;Blue\r\nShapesource=0\r\nRadii=1,2,3\r\nComment=Fit with care\r\nOT=0\r\n";
  // One price line for each kind of size text: right lens, prism, left lens and frame. The eighth
  // field (R, L or F) picks the values that go into Pricesize.
  const std::string prices =
      "LENS1:Lens:1:10:0:10:0:R:0|PRISM1:Prism:1:5:0:5:0:R:0|LENS1:Lens:1:10:0:10:0:L:0|FR1:Frame:1:5:0:5:0:F:0";
  // Changes the letters before the first "=" and copies the rest untouched. Each line must contain
  // "=": without one, find gives npos and the substr below throws std::out_of_range.
  const auto recased = [](const std::string& text, int (*change)(int)) {
    std::string out;
    foreachline(text, [&](std::string_view line) {
      const size_t eq = line.find('=');
      for (size_t i = 0; i < eq && i < line.size(); ++i) out += static_cast<char>(change(line[i]));
      out += std::string(line.substr(eq)) + "\r\n";
    });
    return out;
  };
  // Names folded to small letters, for comparing the three prints.
  const auto folded = [&](const StringList& lines) {
    // Values keep their case here, so a print that altered a value rather than a name would still
    // show up as a difference.
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return recased(text, [](int c) { return std::tolower(c); });
  };
  Fixture f;
  f.jobs.JobData += extra;
  f.jobs.PriceData = prices;
  // Twenty lines per page keeps the four price lines on one page. A page break would add a
  // "<NEWPAGE>" line, which has no "=" for recased to split at.
  const StringList written = f.lines(20);
  // Traced from the data: the prism line shows 1.50IN from HPrism=1.5 and HPrismdir=IN, and the
  // frame line shows 52 18 Black from Eye, Dbl and Colourdescrip. RINSET is 32.00 - 30.50 = 1.50,
  // from PD and NEARPD. The empty right half of Reqtintdesc takes Grey from Tintdesc, while "None"
  // and "No treatment" print as empty halves.
  for (const char* line : {"ExternalJobnum=77", "UVdesc=;Blue", "Coat=;HMC", "Reqtintdesc=Grey;Blue",
                           "Pricesize=-1.25/-0.75@90 2.00|1.50IN|+0.50 2.00|52 18 Black", "RINSET=1.50",
                           "TRAY+=T12+", "Traffic=Not for driving", "Shapedia=70;70"})
    EXPECT_TRUE(has(written, line)) << line << "\n" << joined(written);
  EXPECT_FALSE(has(written, "Radii=1,2,3")) << joined(written);
  // CommentData still holds the "Entered EDI:" text, but this job data brings a Comment of its
  // own, and the EDI text must not appear as a COMMENT line.
  EXPECT_EQ(count(written, "COMMENT= call before fitting"), 0) << joined(written);
  // The unary plus turns each lambda into a plain function pointer. Without it the two lambdas
  // would have different types and could not share one initializer list.
  for (int (*change)(int) : {+[](int c) { return std::toupper(c); }, +[](int c) { return std::tolower(c); }}) {
    Fixture g;
    g.jobs.JobData = recased(g.jobs.JobData + extra, change);
    g.jobs.PriceData = prices;
    const StringList lines = g.lines(20);
    // Both sides are folded because only the values have to agree exactly; the spelling of the
    // names may follow the stored list.
    EXPECT_EQ(folded(lines), folded(written)) << g.jobs.JobData;
  }
}

// With 10 lines per page nine price lines fit, so 20 lines split into C0 to C8, C9 to C17 and C18
// to C19: three pages with two breaks between them.
TEST(JobPrintDataTest, PagesHoldOneLineFewerThanLinesPerPage) {
  Fixture f;
  f.jobs.PriceData.clear();
  for (int i = 0; i < 20; ++i) f.jobs.PriceData += (i ? "|" : "") + std::string("C") + std::to_string(i) + ":D:1:1:0:1:0:R:0";
  const StringList ten = f.lines(10);
  EXPECT_EQ(count(ten, "<NEWPAGE>"), 2);
  EXPECT_TRUE(has(ten, "TotPages=3"));
  EXPECT_TRUE(has(ten, "Pricecode=C0|C1|C2|C3|C4|C5|C6|C7|C8"));
  EXPECT_TRUE(has(ten, "Pricecode=C18|C19"));
  EXPECT_TRUE(has(ten, "Totalqty=20"));

  f.jobs.PriceData = "A:D:1:1:0:1:0:R:0|B:D:1:1:0:1:0:R:0";
  for (int lpp : {1, 0, -3}) {  // below 1 counts as 1: a page before every line
    const StringList one = f.lines(lpp);
    // Two price lines give two breaks, so the page before the first break carries no price line at
    // all.
    EXPECT_EQ(count(one, "<NEWPAGE>"), 2) << lpp;
    EXPECT_EQ(one[std::find(one.begin(), one.end(), "Pricecode=") - one.begin()], "Pricecode=");
  }
}

// No price lines still make one page, with an empty Pricecode and a quantity of 0. The stored
// TotalNett=99.00 must not print here, and ORD4 takes the last four digits of job number 1234567.
TEST(JobPrintDataTest, AJobWithoutPriceLinesIsOnePage) {
  Fixture f;
  f.jobs.PriceData.clear();
  f.order.setjobnum("1234567");
  const StringList l = f.lines(10);
  EXPECT_EQ(count(l, "<NEWPAGE>"), 0);
  EXPECT_TRUE(has(l, "TotPages=1"));
  EXPECT_TRUE(has(l, "Pricecode="));
  EXPECT_TRUE(has(l, "Filename="));
  EXPECT_TRUE(has(l, "Totalqty=0"));
  EXPECT_TRUE(has(l, "ORD4=4567"));
  EXPECT_FALSE(has(l, "TotalNett=99.00"));
}

TEST(JobPrintDataTest, WholesaleColumnsAndGaps) {
  Fixture f;
  // W0 and W1 describe the two price lines below in the same order, with matching quantities 2 and
  // 1. Size and prescription share one field, "65 -2.25 -0.75".
  f.jobs.JobData = "OT=31\r\nW0=L,SV1,Single vision,65 -2.25 -0.75,Mrs A,2,OPC1,B7\r\nW1=L,SV1,Single vision,65 -1.00 +0.50,Mr B,1,OPC1,B7\r\n";
  f.jobs.PriceData = "SV1:Single vision:2:5:0:10:0:L:3|SV1:Single vision:1:5:0:5:0:L:3";
  // The gap adds one blank column before the product. Both price lines have code SV1, so no second
  // gap comes between them, and the W- columns get the same blank to stay in step.
  f.lab.gapbetweenproducts = true;
  f.lab.separatesize = true;
  // A minus cylinder is turned into a plus one by adding it to the sphere: -2.25 -0.75 becomes
  // -3.00 +0.75. The second line has +0.50 already and stays as it is.
  f.lab.alwayspluscyl = true;
  const StringList l = f.lines(10);
  EXPECT_TRUE(has(l, "Pricecode= |SV1|SV1")) << joined(l);
  EXPECT_TRUE(has(l, "W-Patient= |Mrs A|Mr B")) << joined(l);
  EXPECT_TRUE(has(l, "Pricesize= |65|65")) << joined(l);
  EXPECT_TRUE(has(l, "W-Rx= | -3.00 +0.75| -1.00 +0.50")) << joined(l);
  EXPECT_TRUE(has(l, "W-Line= |1|2")) << joined(l);
}

// A named print leaves the caller's text alone and puts its own path into the Filename line; the
// tests with an empty name get an empty Filename instead.
TEST(JobPrintDataTest, AFileIsWrittenOnlyWhenNamed) {
  Fixture f;
  test::TempDir dir;
  const std::string path = (dir.path() / "print.txt").string();
  std::string text = "untouched";
  EXPECT_TRUE(makejobprintdata(path, f.order, f.jobs, f.lab, f.customer, 10, nullptr, text));
  EXPECT_EQ(text, "untouched");
  EXPECT_NE(dir.read("print.txt").find("Filename=" + path), std::string::npos);
}

// A customer's shipping group prints as its description; with the groups
// not read (no settings to read them from) the page is not made, rather
// than print the code for it, and the next print reads them again. A
// customer without a group needs none.
TEST(JobPrintDataTest, AShippingGroupNotDescribedMakesNoPage) {
  struct tcase {
    const char* name;
    const char* group;
    bool loaded;  // the groups read before the print
    bool made;
    const char* printed;  // the CustomerShippingGroup line
  };
  const tcase cases[] = {
      {"no group", "", false, true, "CustomerShippingGroup="},
      {"a group, the groups read", "PARCO", true, true, "CustomerShippingGroup=Parcel service"},
      {"a group, the groups not read", "PARCO", false, false, ""},
  };
  // The settings are global to the test program, so they are copied here and put back after the
  // loop. The checks in between do not end the test early, so the last line is reached after a
  // failed case too.
  const zycustomersettingsdefn saved = zycustomersettings;
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh settings; otherwise the groups loaded by the second case would
    // still be there for the third.
    zycustomersettings = zycustomersettingsdefn();
    if (c.loaded) {
      zycustomersettings.shippingcodelist = {"PARCO=Parcel service"};
      zycustomersettings.customersettingsloaded = true;
    }
    Fixture f;
    f.customer.shippinggroup = c.group;
    test::TempDir dir;
    const std::string path = (dir.path() / "print.txt").string();
    std::string text = "untouched";
    // Run once with a file name and once without, since a refusal has to hold for both ways: no
    // file is left behind and no text is filled.
    EXPECT_EQ(makejobprintdata(path, f.order, f.jobs, f.lab, f.customer, 10, nullptr, text), c.made);
    EXPECT_EQ(std::filesystem::exists(path), c.made);
    EXPECT_EQ(makejobprintdata("", f.order, f.jobs, f.lab, f.customer, 10, nullptr, text), c.made);
    // The line breaks on both sides demand a whole line, so the first case passes only when
    // nothing follows the "=". For the refused case the search is for an empty line, which must be
    // missing as well.
    const std::string line = std::string("\r\n") + c.printed + "\r\n";
    EXPECT_EQ(text.find(line) != std::string::npos, c.made) << text;
    // A refused print must not mark the groups as loaded, or the next print would take the empty
    // list for the real one.
    EXPECT_EQ(zycustomersettings.customersettingsloaded, c.loaded);
  }
  zycustomersettings = saved;
}

// A laboratory record whose settings could not be read makes no page: its
// name, address and VAT rates would be defaults standing in for them.
TEST(JobPrintDataTest, ALaboratoryNotReadMakesNoPage) {
  Fixture f;
  // Any text in notread stands for a failed read. It is repeated at the end of the message, so the
  // reason reaches whoever looks at the messages.
  f.lab.notread = "setting Labname not read: the settings rows are not open";
  test::TempDir dir;
  const std::string path = (dir.path() / "print.txt").string();
  std::string text = "untouched";
  EXPECT_FALSE(makejobprintdata(path, f.order, f.jobs, f.lab, f.customer, 10, nullptr, text));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(makejobprintdata("", f.order, f.jobs, f.lab, f.customer, 10, nullptr, text));
  // The old contents must not survive a refusal, as a caller could take them for a print.
  EXPECT_EQ(text, "");
  // Fatal, because calling back() on an empty list is undefined.
  ASSERT_FALSE(jobprintmessages().empty());
  EXPECT_EQ(jobprintmessages().back(), "Job 42: the laboratory's settings were not read: " + f.lab.notread);
}

}  // namespace
}  // namespace brevanth

namespace brevanth {
namespace {

TEST(JobPrintDataTest, GlazingTracesAreLookedUpByPlainNamesOnly) {
  Fixture f;
  test::TempDir dir;
  f.lab.useglazingshape = true;
  // The folder ends in a slash because the trace's file name is appended to it directly, as the
  // second expected message shows.
  f.lab.glazingfolder = (dir.path() / "glazing").string() + "/";
  f.lab.glazingext = ".vca";
  f.jobs.JobData = "ShapeSource=2\r\n";
  // The trace name is the tray with the extension added. A tray with path parts would lead out of
  // the glazing folder, so it is refused and no path is built from it.
  f.order.JobTray = "../../secret";
  f.lines(10);
  EXPECT_EQ(jobprintmessages(), (StringList{"No radii 2 TRUE 20", "Trace name refused: ../../secret.vca"}));
  f.order.JobTray = "T7";
  f.lines(10);
  // Again two messages and not four: the list holds those of the latest print alone.
  EXPECT_EQ(jobprintmessages(), (StringList{"No radii 2 TRUE 20", f.lab.glazingfolder + "T7.vca"}));
}

// The job's address lines print as the list's readers give them: a name or
// street written with its backslashes escaped, or escaped by an earlier
// program, shows as the order has it; other lines stand as stored.
TEST(JobPrintDataTest, AddressLinesPrintAsTheReadersGiveThem) {
  Fixture f;
  // The C++ literal doubles each backslash, so DelStreet1 is stored with two of them and prints
  // with one. DelTitle and refer are stored with two as well and keep both, which marks the limit
  // of the unescaping.
  f.jobs.JobData = "refer=A\\\\B\r\nDelStreet1=Unit 4\\\\5\r\nDelFirstName=O\\'Brien\r\nDelTitle=Dr\\\\x\r\n";
  const StringList lines = f.lines(10);
  EXPECT_TRUE(has(lines, "DelStreet1=Unit 4\\5")) << joined(lines);
  EXPECT_TRUE(has(lines, "DelFirstName=O'Brien")) << joined(lines);
  EXPECT_TRUE(has(lines, "DelTitle=Dr\\\\x")) << joined(lines);
  EXPECT_TRUE(has(lines, "refer=A\\\\B")) << joined(lines);
}

}  // namespace
}  // namespace brevanth
