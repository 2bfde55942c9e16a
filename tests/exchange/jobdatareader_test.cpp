/*
 * Checks how a list of "Key=value" lines becomes the inputs, addresses and wholesale lines of an
 * order session. Many tests hand a short list to the reader and look at single fields; others let
 * makejobdatalist write the list first and read it into a second session, which ties writer and
 * reader together. The session of the fixture is often read into more than once, so a reading also
 * has to replace what the one before it left. Log entries are looked up by a part of their text.
 * The basic reader, the reader for one whole text and the conversion of single lines for display
 * are checked on their own.
 */
#include "exchange/jobdata/jobdatareader.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/jobdata/jobdatalist.h"
#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "tests/exchange/orderfixture.h"

namespace brevanth {
namespace {

class JobDataReaderTest : public ::testing::Test {
 protected:
  // Declared before session_, which is built from it: members are initialised in this order.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = test::ordersession(lab_);

  // Returns the session's own inputs, not a copy. A second call changes what a reference from the
  // first one shows.
  tInputdefn& read(const StringList& list) {
    readjobdatalist(*session_, list);
    return session_->inp;
  }
  // Looks through the whole log for a part of a line. Entries of earlier readings count too,
  // unless the test clears the log in between.
  bool logged(const std::string& text) const {
    for (const std::string& line : *session_->QVRLoglist)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// Older spellings such as Lensdescrip must fill the same fields as the current keys, and order
// types 2 and 3 must be kept as they are.
TEST_F(JobDataReaderTest, OlderKeysAndOrderTypesStillRead) {
  tInputdefn& i = read({"OT=3", "Lens=SV15;SV16", "Lensdescrip=Old one;Old two", "Tint=BR;GR",
                        "Tintdesc=Brown;Grey", "Usertintdesc=Brown 20%;"});
  EXPECT_EQ(i.ordertypecode, "3");
  EXPECT_EQ(i.rlensdescrip, "Old one");
  EXPECT_EQ(i.llensdescrip, "Old two");
  EXPECT_EQ(i.rusertintdescrip, "Brown 20%");
  // The left part of Usertintdesc is empty, so the left eye falls back to its Tintdesc, "Grey",
  // while the right keeps "Brown 20%".
  EXPECT_EQ(i.lusertintdescrip, "Grey");
  EXPECT_FALSE(logged("Tracedata not found"));

  // Type 2 is the older remote-edged order: one without a trace is logged.
  i = read({"OT=2", "USER=acme1", "refer=R1", "Tracefilename=t.oma"});
  EXPECT_EQ(i.ordertypecode, "2");
  // The message names the account, the reference and the trace file, so all three lines must be
  // read before it is put together.
  EXPECT_TRUE(logged("Tracedata not found for remote edged job acme1 R1 t.oma"));
}

// A height may carry words after its number. "18.50 Above HCL" leaves 18.50 as the height, and the
// words choose the direction code.
TEST_F(JobDataReaderTest, OcHeightKeepsItsLeadingNumberAndTakesTheReferenceText) {
  struct Case {
    const char* line;
    const char *right, *left;
    // A number without words gives -1 and an empty part gives 0, so "no reference named" and "no
    // height" stay apart.
    int rcode, lcode;
  };
  const Case cases[] = {
      {"OCht=18.50 Above HCL;21 seg", "18.50", "21", HtAboveHCL, HtAboveSeg},
      {"OCht=18;", "18", "", -1, 0},
      {"OCht=17,5 hcl;19", "17,5", "19", HtAboveHCL, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    tInputdefn& i = read({"OT=1", "Height=20;20", c.line});
    EXPECT_EQ(i.rocht, c.right);
    EXPECT_EQ(i.locht, c.left);
    EXPECT_EQ(i.rochtdircode, c.rcode);
    EXPECT_EQ(i.lochtdircode, c.lcode);
  }
  // A given direction keeps the height as written.
  tInputdefn& i = read({"OT=1", "OCht=18.50 Above HCL;", "OChtdir=2;"});
  EXPECT_EQ(i.rocht, "18.50 Above HCL");
  EXPECT_EQ(i.rochtdircode, 2);
}

TEST_F(JobDataReaderTest, MissingHeightsReadAsZeroOnTheCentreLineUnlessADirectionIsGiven) {
  // A Boxht line does not help without a Height line: the box height reads as 0 too, although 25
  // was sent.
  tInputdefn& i = read({"OT=1", "Boxht=25;25"});
  EXPECT_EQ(i.rht, "0");
  EXPECT_EQ(i.lboxht, "0");
  EXPECT_EQ(i.rhtdircode, HtOnHCL);
  // The inputs are assigned to themselves here, as i already refers to them; it is the reading
  // that changes them. The height is still 0, but the given direction 2 stands in place of the
  // centre line.
  i = read({"OT=1", "Htdir=2;2"});
  EXPECT_EQ(i.lht, "0");
  EXPECT_EQ(i.rhtdircode, 2);
  EXPECT_EQ(i.lhtdircode, 2);
}

TEST_F(JobDataReaderTest, RightOnlyOrderDropsStrayLeftValues) {
  // The empty left parts of Lens and Lensdesc make this a right-only order, so the left sphere
  // -3.00 and the left tint BR are dropped although they were sent.
  tInputdefn& i = read({"OT=1", "Lens=SV15;", "Lensdesc=SV 1.5;", "Sph=+1.00;-3.00", "Tint=;BR",
                        "Grad=1"});
  EXPECT_EQ(i.rsph, "+1.00");
  EXPECT_EQ(i.lsph, "");
  EXPECT_EQ(i.ltintcode, "");
  // Grad is read from its first part for both eyes.
  EXPECT_TRUE(i.rgradtint);
  // The left flag stands even though this order has no left eye.
  EXPECT_TRUE(i.lgradtint);
}

TEST_F(JobDataReaderTest, CalcCentInTheCommentClearsTheCentres) {
  tInputdefn& i = read({"OT=1", "Cent=2.0;2.2", "Comment=Fit calccent  please"});
  EXPECT_EQ(i.rcent, "");
  EXPECT_EQ(i.lcent, "");
  // Only the word itself is cut out. The one blank before it and the two after it stay, which
  // makes three.
  EXPECT_EQ(i.specins, "Fit   please");
}

TEST_F(JobDataReaderTest, WholesaleLinesSkipAMissingFirstTwoAndEndAtTheNextGap) {
  // Counting may start at W1 when there is no W0. W3 is missing, so the reading ends there and W4
  // is not taken.
  read({"OT=31", "W1=a", "W2=b", "W4=d"});
  EXPECT_EQ(session_->wholesalelist, (StringList{"a", "b"}));
  read({"OT=31", "W0=a", "W1=b", "W3=d", "Lens=SV15;SV15"});
  // The second reading replaces the first list instead of adding to it, and W3 is left out because
  // W2 is missing.
  EXPECT_EQ(session_->wholesalelist, (StringList{"a", "b"}));
  // The Lens line is passed over: the reading of this order type ends with its W lines.
  EXPECT_EQ(session_->inp.rlenscode, "");
}

TEST_F(JobDataReaderTest, FirstLineOfAKeyCountsWhateverItsCase) {
  // The upper-case REFER comes first and wins over the later refer, and the blanks around its
  // value are trimmed.
  tInputdefn& i = read({"OT=1", "REFER= first ", "refer=second", "custreference=C9"});
  EXPECT_EQ(i.jobreference, "first");
  EXPECT_EQ(i.CustReference, "C9");
}

TEST_F(JobDataReaderTest, ReportModeReadsLensesAndPowersOnly) {
  // Has to be set before the reading, since the session is where the reader finds the mode.
  session_->reportmode = true;
  tInputdefn& i = read({"OT=1", "Lens=SV15;SV15", "Lensdesc=SV;SV", "Coat=HMC;HMC", "Sph=+1.00;+1.25",
                        "HPrism=1.00;", "pd=31;32", "Height=20;20", "Mark=AB", "Polish=1",
                        "DelTown=Leeds", "Radii=2500;2500;2500"});
  EXPECT_EQ(i.rcoatcode, "HMC");
  EXPECT_EQ(i.lsph, "+1.25");
  EXPECT_EQ(i.rhprism, "1.00");
  // This value and those below had lines in the list, so their being empty shows that the reader
  // passed over them.
  EXPECT_EQ(i.rpd, "");
  EXPECT_EQ(i.rht, "");
  EXPECT_EQ(i.Markingstr, "");
  EXPECT_EQ(i.polish, "");
  EXPECT_EQ(session_->DelAddress.Town, "");
}

// The marking is the text between the double quotes, without the quotes or any brackets around
// them. A description without quotes gives an empty marking, which also shows that the one from
// the previous case is gone.
TEST_F(JobDataReaderTest, MarkingComesFromTheLensDescription) {
  const struct {
    const char* description;
    const char* marking;
  } cases[] = {
      {"Progressive \"AB12\" 1.6", "AB12"},
      {"Lens (\"XY\") hard", "XY"},
      {"No quote here", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    tInputdefn& i = read({"OT=1", "Lens=P1;", std::string("Lensdesc=") + c.description + ";"});
    EXPECT_EQ(i.Markingstr, c.marking);
  }
}

TEST_F(JobDataReaderTest, TraceFileComesFromTheCustomersTraceFolderAndBadNamesAreMissing) {
  const std::string record = "REQ=FIL\r\nTRCFMT=1;4;E;R;F\r\nR=2500;2000;2500;2000\r\nDBL=18.00\r\n";
  // The file lies in a folder named after the account, which is why each list below needs its USER
  // line to find it.
  lab_.dir.write("trace_files/acme1/T1.oma", record);
  tInputdefn& i = read({"OT=11", "USER=acme1", "Shapesource=3", "Tracefilename=c:\\trace\\T1.oma"});
  // Only the last part of the sent path is kept: "c:\trace\T1.oma" becomes "T1.oma" and is looked
  // up in the account's folder.
  EXPECT_EQ(i.tracefilename, "T1.oma");
  EXPECT_NE(i.trackdatatext.find("TRCFMT"), std::string::npos);

  // Accounts with path steps in them do not lead to a file: the trace text is empty again,
  // although the reading before had filled it.
  for (const char* account : {"../acme1", ".."}) {
    SCOPED_TRACE(account);
    i = read({"OT=1", std::string("USER=") + account, "Tracefilename=T1.oma"});
    EXPECT_EQ(i.trackdatatext, "");
    EXPECT_TRUE(logged("Missing "));
  }
  // Cleared so that the message checked next can only come from this reading.
  session_->QVRLoglist->clear();
  i = read({"OT=1", "USER=acme1", "Tracefilename=nothere.oma"});
  EXPECT_TRUE(logged("Missing " + lab_.files() + "trace_files/acme1/nothere.oma"));
}

// The trace says 31.00, so it must not replace the 17 from FrameDBL. Once a Dbl line is added, its
// 19 goes before FrameDBL.
TEST_F(JobDataReaderTest, ATraceDblAboveThirtyMillimetresIsIgnored) {
  const std::string record = test::Crlf({"REQ=FIL", "TRCFMT=1;4;E;R;F", "R=2500;2000;2500;2000", "DBL=31.00"});
  StringList list = {"OT=11", "Shapesource=2", "Tracedata=" + base64encode(record), "FrameDBL=17"};
  EXPECT_EQ(read(list).framedbl, "17");
  list.push_back("Dbl=19");
  EXPECT_EQ(read(list).framedbl, "19");
}

TEST_F(JobDataReaderTest, PrivateDataIsOneLineOnlyWhenKept) {
  test::uncutorder(*session_);
  // "|" separates the entries, and an entry in double quotes may hold a "|" of its own. This text
  // therefore makes two lines, the second being "Note=a|b" without its quotes.
  session_->inp.privatedatastr = "Colour=Red|\"Note=a|b\"\r\n";
  StringList list;
  makejobdatalist(*session_, list, false);
  // An assertion and not an expectation, because the next line counts back from the end, and
  // size() - 2 would wrap round on a shorter list.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[list.size() - 2], "Colour=Red");
  EXPECT_EQ(list.back(), "Note=a|b");
  auto other = test::ordersession(lab_);
  readjobdatalist(*other, list);
  // Spread over lines, the entries look like ordinary keys, and the reader does not gather them
  // again.
  EXPECT_EQ(other->inp.privatedatastr, "");

  test::uncutorder(*session_);
  session_->inp.privatedatastr = "Colour=Red|Note=x";
  // With true the text goes out whole under one key, and so it can be read back.
  makejobdatalist(*session_, list, true);
  EXPECT_EQ(list.back(), "PrivateData=Colour=Red|Note=x");
  readjobdatalist(*other, list);
  EXPECT_EQ(other->inp.privatedatastr, "Colour=Red|Note=x");
}

// A value's line break or ";" can add no key and no eye part.
TEST_F(JobDataReaderTest, ValuesNeverReadBackAsStructure) {
  test::uncutorder(*session_);
  tInputdefn& i = session_->inp;
  // Each break becomes a single blank, "\r\n" included. Left as a break, it would make lines that
  // look like a lens code and an order type.
  i.specins = "Rush\r\nLens=EVIL;EVIL\nOT=31";
  i.rlensdescrip = "SV; \"special\"";
  i.llensdescrip = "Line\rbreak";
  StringList list;
  makejobdatalist(*session_, list, false);
  auto other = test::ordersession(lab_);
  readjobdatalist(*other, list);
  EXPECT_EQ(other->inp.specins, "Rush Lens=EVIL;EVIL OT=31");
  // The type and the lens code are still those of the fixture order, so nothing from the comment
  // was taken for a line.
  EXPECT_EQ(other->inp.ordertypecode, "1");
  EXPECT_EQ(other->inp.rlenscode, "SV15");
  EXPECT_EQ(other->inp.rlensdescrip, "SV; \"special\"");
  EXPECT_EQ(other->inp.llensdescrip, "Line break");
}

TEST_F(JobDataReaderTest, BasicReaderTakesIdentityFrameLensesAndOnRequestThePrescription) {
  const StringList list = {"OT=1",        "refer=B1",        "FrameA=52",     "Libframecode=FR1",
                           "Lens=SV15;",  "Coat=HMC;HMC",    "Tint=BR;",      "Sph=+1.00;+2.00",
                           "pd=31;32",    "Htdir=2;",        "Comment=kept?", "Ftypecode=3"};
  // With false the powers, centre distances and height directions stay out, while the frame type
  // is still read.
  readbasicjobdatalist(*session_, list, false);
  tInputdefn& i = session_->inp;
  EXPECT_EQ(i.jobreference, "B1");
  EXPECT_EQ(i.framea, "52");
  EXPECT_EQ(i.libframecode, "FR1");
  EXPECT_EQ(i.lcoatcode, "HMC");
  // No eye flags: the left coat stays; no description defaults but the tint's.
  EXPECT_EQ(i.rcoatdescrip, "");
  EXPECT_EQ(i.rusertintdescrip, "");
  EXPECT_EQ(i.rsph, "");
  EXPECT_EQ(i.specins, "");
  EXPECT_EQ(i.frametypecode, 3);
  // The same list again with true: now the prescription lines are filled as well. The reference i
  // stays valid because the session is the same.
  readbasicjobdatalist(*session_, list, true);
  EXPECT_EQ(i.lsph, "+2.00");
  EXPECT_EQ(i.lpd, "32");
  EXPECT_EQ(i.rhtdircode, 2);
  readbasicjobdatalist(*session_, {"OT=31", "W1=b"}, false);
  // Unlike the full reader, this one leaves the wholesale lines empty.
  EXPECT_EQ(session_->wholesalelist, StringList{});
}

TEST_F(JobDataReaderTest, OneTextListReadsWithAnyLineBreaks) {
  // Uses "\r\n", "\n" and "\r" once each; all three have to end a line.
  makenewinprec(*session_, "OT=1\r\nrefer=A1\nTray=T9\rUSER=acme2");
  EXPECT_EQ(session_->inp.jobreference, "A1");
  EXPECT_EQ(session_->inp.jobtray, "T9");
  EXPECT_EQ(session_->inp.cusno, "acme2");
}

// The names, streets, town and company of an address are the values the
// readers unescape: whatever the writer wrote of them reads back as it was.
TEST_F(JobDataReaderTest, AddressesReadBackAsWritten) {
  // Backslashes at the end, doubled, or before a letter are the hard cases. "C:\new" holds a
  // backslash and an n, which unescaping would turn into a line break if the writer did not escape
  // the backslash first.
  const char* const values[] = {"Unit 4\\5",        "C:\\new",          "O'Brien",   "Flat 2\\",
                                "\\\\server\\share", "Zoë \"Zed\" Ñandú", "a\\tb\\\\c", "100%\\_off"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    test::uncutorder(*session_);
    for (Addressdefn* a : {&session_->DelAddress, &session_->InvAddress}) {
      // All twelve fields get the same value, those the readers unescape and those they do not.
      // The writer must therefore escape just the first kind, or one of them would come back
      // changed.
      a->Title = a->FirstName = a->LastName = a->StreetName1 = a->StreetName2 = a->Town = value;
      a->County = a->Country = a->PostCode = a->DelInstructions = a->Telephone = a->Company = value;
    }
    StringList list;
    makejobdatalist(*session_, list, false);
    auto other = test::ordersession(lab_);
    readjobdatalist(*other, list);
    for (const Addressdefn* a : {&other->DelAddress, &other->InvAddress})
      for (const std::string* field : {&a->Title, &a->FirstName, &a->LastName, &a->StreetName1, &a->StreetName2,
                                       &a->Town, &a->County, &a->Country, &a->PostCode, &a->DelInstructions,
                                       &a->Telephone, &a->Company})
        EXPECT_EQ(*field, value);
  }
}

// Lists stored before read as they did: an escape in a name, street, town
// or company is undone, a value without one stands, and the other address
// fields are never unescaped.
TEST_F(JobDataReaderTest, StoredAddressesReadAsBefore) {
  // The lone backslash at the end of "Leeds\" begins no escape and stays. In the title and the
  // note a backslash and its letter remain two characters, even where they look like a line break.
  read({"OT=1", "DelFirstName=O\\'Brien", "DelStreet1=4 High Street", "DelTown=Leeds\\", "InvCompany=A\\\\B Ltd",
        "DelTitle=Dr\\x", "InvNote=Ring\\n twice"});
  EXPECT_EQ(session_->DelAddress.FirstName, "O'Brien");
  EXPECT_EQ(session_->DelAddress.StreetName1, "4 High Street");
  EXPECT_EQ(session_->DelAddress.Town, "Leeds\\");
  EXPECT_EQ(session_->InvAddress.Company, "A\\B Ltd");
  EXPECT_EQ(session_->DelAddress.Title, "Dr\\x");
  EXPECT_EQ(session_->InvAddress.DelInstructions, "Ring\\n twice");
}

// The reader trims a per-eye value before it splits it: a part with blanks
// at its ends still reads back as its text, quotes and all.
TEST_F(JobDataReaderTest, PerEyePartsWithBlanksAtTheirEndsReadBack) {
  // Blanks at the outer ends vanish with the first trimming, so a quote that stood behind them can
  // become the first or last character of the whole value. The splitting must not take it for
  // quoting.
  const struct {
    const char *right, *left;
  } cases[] = {
      {" \"Brand\" 1.6", "\"Brand\" "},
      {"  a;\"b\"  ", " \"c\" "},
      {"\r\n\"q", "\"r\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.right) + "|" + c.left);
    test::uncutorder(*session_);
    session_->inp.rlensdescrip = c.right;
    session_->inp.llensdescrip = c.left;
    StringList list;
    makejobdatalist(*session_, list, false);
    auto other = test::ordersession(lab_);
    readjobdatalist(*other, list);
    // The expected text is worked out in the same order, breaks to blanks and then trimmed: a line
    // break followed by "q with its quote leaves just the quote and the q.
    EXPECT_EQ(other->inp.rlensdescrip, trimstr(linebreakstoblanks(c.right)));
    EXPECT_EQ(other->inp.llensdescrip, trimstr(linebreakstoblanks(c.left)));
    EXPECT_EQ(other->inp.rlenscode, "SV15");
    EXPECT_EQ(other->inp.llenscode, "SV15");
  }
}

// Shown as it stands, a line gives its value as the readers take it: only
// the escaped address fields change, and stay one line.
TEST_F(JobDataReaderTest, LinesAsReadUndoOnlyTheAddressEscapes) {
  // The key must match as a whole but in any case: "invcompany" is unescaped, "DelStreet1X" and
  // "Del" are not. In "C:\new" the escape gives a line break, which is shown as a blank, hence "C:
  // ew". A line without a key stands as it is.
  const struct {
    const char *line, *shown;
  } cases[] = {
      {"DelStreet1=Unit 4\\\\5", "DelStreet1=Unit 4\\5"},
      {"invcompany=A\\\\B \\'Ltd\\'", "invcompany=A\\B 'Ltd'"},
      {"DelTown=C:\\new", "DelTown=C: ew"},
      {"DelTitle=Dr\\\\x", "DelTitle=Dr\\\\x"},
      {"DelStreet1X=a\\\\b", "DelStreet1X=a\\\\b"},
      {"Del=a\\\\b", "Del=a\\\\b"},
      {"Lensdesc=\"a;b\";c\\\\d", "Lensdesc=\"a;b\";c\\\\d"},
      {"no name \\\\ here", "no name \\\\ here"},
  };
  for (const auto& c : cases) EXPECT_EQ(jobdatalineasread(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace brevanth
