/*
 * Checks the translation of messages and screens through text files in a lang_files folder, one
 * file per language code and screen. A langmessdefn is set up by init and owns a langrec, which
 * holds the file's records as "kind_name=text" lines. In read mode look-ups replace a text by its
 * translation; in write mode they leave it alone and collect missing texts. Message tests call
 * init, readlangfile, the look-ups and then done, which saves what write mode collected. Screen
 * tests skip readlangfile, because doscreenparse loads the file itself.
 */
#include "foundation/language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The UTF-8 byte order mark. Saved files start with it, and a file without it may be read as
// eight-bit text.
const std::string kBom = "\xEF\xBB\xBF";

TEST(LangMessageKey, NormalisesTheEnglishText) {
  struct Case {
    std::string text, key;
  };
  // "Save & Close" loses its "&" and keeps both blanks as underscores, hence the two in a row.
  // Quotes, colons, slashes and "=" become underscores too, so the first "=" of a record always
  // ends its name. Texts that differ only in such characters share one key.
  for (const Case& c : {Case{"Save & Close", "Save__Close"}, Case{"  &Open  ", "Open"},
                        Case{"a=b:c\"d'e\\f/g", "a_b_c_d_e_f_g"}, Case{"", ""}}) {
    EXPECT_EQ(langmessagekey(c.text), c.key) << c.text;
  }
}

TEST(LangMess, EmptyCodeUsesTheDefaultFile) {
  test::TempDir dir;
  langmessdefn t;
  // The arguments are the screen component (none here), the base folder, the form name, the
  // language code and whether to collect texts. The call also creates the lang_files folder.
  t.init(nullptr, dir.path().string(), "orders", "", false);
  EXPECT_EQ(t.alangcode, "Default");
  EXPECT_EQ(fs::path(t.langrec.langfilename), dir.path() / "lang_files" / "Default_orders.lang");
  EXPECT_TRUE(fs::is_directory(dir.path() / "lang_files"));
  t.done();
}

TEST(LangMess, ReadModeTranslatesWhatTheFileHolds) {
  test::TempDir dir;
  // The blanks after "fermer" are there on purpose: they must not reach the translated text.
  dir.write("lang_files/FR_orders.lang",
            kBom + "message_Save__Close=Enregistrer et fermer  \r\nmessage_Empty=\r\n"
                   "MESSAGE_CANCEL=Annuler\r\n");
  langmessdefn t;
  t.init(nullptr, dir.path().string(), "orders", "FR", false);
  t.langrec.readlangfile("orders", "FR");
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"Save & Close", "Enregistrer et fermer"},
                        Case{"Empty", ""},           // an empty translation still replaces
                        Case{"cancel", "Annuler"},   // names ignore case
                        Case{"Unknown text", "Unknown text"}}) {
    std::string s = c.in;
    // The text is replaced in place, and without a record it stays as it was.
    t.findmessage(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  std::string s;
  // Only the part before the first "|" is looked up, and that part is also the answer when no
  // record exists.
  t.readmessage(s, "Cancel|the rest is dropped");
  EXPECT_EQ(s, "Annuler");
  t.readmessage(s, "Not there|tail");
  EXPECT_EQ(s, "Not there");
  t.done();
}

TEST(LangMess, WriteModeCollectsMissingMessagesSorted) {
  test::TempDir dir;
  // The file starts with two records of one name in different case, an empty line and a record
  // without text. Saving keeps the first Zeta, drops the empty line and fills Blank with its own
  // English text.
  dir.write("lang_files/Default_msgs.lang",
            kBom + "message_Zeta=Zeta held\r\n\r\nmessage_Blank=\r\nMESSAGE_ZETA=ZETA HELD\r\n");
  langmessdefn t;
  t.init(nullptr, dir.path().string(), "msgs", "", true);
  t.langrec.readlangfile("msgs", "");
  // "{template}" must not be collected: a text in braces is a placeholder, not a message.
  for (std::string s : {"beta", "Zeta", "Blank", "Alpha one", "{template}"}) {
    const std::string before = s;
    t.findmessage(s);
    EXPECT_EQ(s, before);
  }
  // Stores a given translation under the key of the English text, where findmessage would store
  // the English text itself.
  t.writemessage("Gamma", "Translated gamma");
  t.done();
  // Records are sorted without regard to case, which puts "beta" before "Blank" and both after
  // "Alpha_one".
  EXPECT_EQ(dir.read("lang_files/Default_msgs.lang"),
            kBom +
                "message_Alpha_one=Alpha one\r\n"
                "message_beta=beta\r\n"
                "message_Blank=Blank\r\n"
                "message_Gamma=Translated gamma\r\n"
                "message_Zeta=Zeta held\r\n");
}

TEST(LangFile, EightBitFileIsReadAndRewrittenAsUtf8) {
  test::TempDir dir;
  // No byte order mark, and \xDF and \xFC are not valid UTF-8 here, so the file counts as
  // eight-bit text.
  dir.write("lang_files/DE_main.lang", "message_Close=Schlie\xDF" "en\r\nbutton_Ok=Gr\xFC\xDF\r\n");
  langfiledefn f;
  f.init(dir.path().string());
  f.readlangfile("main", "DE");
  std::string text;
  ASSERT_TRUE(f.readrecord("message", "Close", text));
  EXPECT_EQ(text, "Schlie\xC3\x9F" "en");
  // Nothing was saved in between: reading alone has rewritten the file as UTF-8 with its mark.
  EXPECT_EQ(dir.read("lang_files/DE_main.lang"),
            kBom + "message_Close=Schlie\xC3\x9F" "en\r\nbutton_Ok=Gr\xC3\xBC\xC3\x9F\r\n");
}

TEST(LangMess, MessagesWithLineBreaksAreOneRecordAndFoundAgain) {
  test::TempDir dir;
  const std::string messages[] = {"Line one\r\nLine two", "First\nSecond\nThird", "Old\rMac",
                                  "Plain message"};
  {
    langmessdefn w;
    w.init(nullptr, dir.path().string(), "msgs", "", true);
    w.langrec.readlangfile("msgs", "");
    // A line break becomes "|" in the text and one underscore in the key. "\r\n" counts as one
    // break, so "Line one\r\nLine two" is kept under Line_one_Line_two.
    for (const std::string& m : messages) {
      std::string s = m;
      w.findmessage(s);
      EXPECT_EQ(s, m);
    }
    w.done();
  }
  // One line per message, and nothing else.
  EXPECT_EQ(dir.read("lang_files/Default_msgs.lang"),
            kBom +
                "message_First_Second_Third=First|Second|Third\r\n"
                "message_Line_one_Line_two=Line one|Line two\r\n"
                "message_Old_Mac=Old|Mac\r\n"
                "message_Plain_message=Plain message\r\n");
  dir.write("lang_files/DE_msgs.lang", kBom + "message_Line_one_Line_two=Zeile eins|Zeile zwei\r\n");
  struct Case {
    std::string code, in, out;
  };
  // The file only holds "|" and not which kind of break it stood for, so the kind has to come from
  // the text passed in. Each of the three kinds is tried for that reason.
  for (const Case& c : {Case{"", "Line one\r\nLine two", "Line one\r\nLine two"},
                        Case{"", "First\nSecond\nThird", "First\nSecond\nThird"},
                        Case{"", "Old\rMac", "Old\rMac"},
                        // The translation takes the line breaks of the message asked for.
                        Case{"DE", "Line one\nLine two", "Zeile eins\nZeile zwei"},
                        Case{"DE", "Line one\r\nLine two", "Zeile eins\r\nZeile zwei"}}) {
    langmessdefn r;
    r.init(nullptr, dir.path().string(), "msgs", c.code, false);
    r.langrec.readlangfile("msgs", c.code);
    std::string s = c.in;
    r.findmessage(s);
    EXPECT_EQ(s, c.out);
    r.done();
  }
}

TEST(LangMess, ABadByteInOneMessageLeavesEveryOtherRecordAsItWas) {
  test::TempDir dir;
  const std::string size = "Gr\xC3\xB6\xC3\x9F" "e";  // Größe
  dir.write("lang_files/DE_msgs.lang", kBom + "message_Size=" + size + "\r\n");
  {
    langmessdefn w;
    w.init(nullptr, dir.path().string(), "msgs", "DE", true);
    w.langrec.readlangfile("msgs", "DE");
    // Windows-1252 bytes handed over as they came from an old file.
    std::string s = "Wei\xDF";
    // The stray byte must be converted on its own. Judging the whole file by it would read the
    // valid "Größe" as eight-bit text and encode it a second time.
    w.findmessage(s);
    w.done();
  }
  // The first pass reads and saves the file, and the second shows that this changed no byte.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const std::string bytes = dir.read("lang_files/DE_msgs.lang");
    EXPECT_EQ(bytes, kBom + "message_Size=" + size + "\r\nmessage_Wei\xC3\x9F=Wei\xC3\x9F\r\n");
    langfiledefn f;
    f.init(dir.path().string());
    f.readlangfile("msgs", "DE");
    std::string text;
    ASSERT_TRUE(f.readrecord("message", "Size", text));
    EXPECT_EQ(text, size);
    ASSERT_TRUE(f.readrecord("message", "Wei\xC3\x9F", text));
    EXPECT_EQ(text, "Wei\xC3\x9F");
    f.savefile();
  }
  // A stray byte in a file marked as UTF-8 is that byte's character; the
  // other lines stay UTF-8.
  dir.write("lang_files/DE_odd.lang", kBom + "message_A=" + size + "\r\nmessage_B=caf\xE9\r\n");
  langfiledefn f;
  f.init(dir.path().string());
  f.readlangfile("odd", "DE");
  std::string text;
  ASSERT_TRUE(f.readrecord("message", "A", text));
  EXPECT_EQ(text, size);
  ASSERT_TRUE(f.readrecord("message", "B", text));
  EXPECT_EQ(text, "caf\xC3\xA9");
}

TEST(LangFile, OverLongCodesAndScreensAreMissingFiles) {
  test::TempDir dir;
  // 300 characters are more than common file systems allow in one name, so opening or creating
  // such a file fails. Every call has to treat that as a missing file and not throw.
  const std::string longname(300, 'x');
  struct Case {
    std::string screen, code;
  };
  for (const Case& c : {Case{"main", longname}, Case{longname, "DE"}, Case{longname, longname}}) {
    langfiledefn f;
    f.init(dir.path().string());
    EXPECT_NO_THROW(f.readlangfile(c.screen, c.code));
    EXPECT_TRUE(f.langrecords.empty());
    // Gives savefile a record to write, so that it really tries the impossible name.
    f.writerecord("message", "A", "B");
    EXPECT_NO_THROW(f.savefile());
    EXPECT_NO_THROW(f.makelangrecords(c.screen, c.code, nullptr));
    EXPECT_NO_THROW(f.loadlangrecords(c.screen, c.code, nullptr));

    langmessdefn m;
    EXPECT_NO_THROW(m.init(nullptr, dir.path().string(), c.screen, c.code, true));
    EXPECT_NO_THROW(m.langrec.readlangfile(c.screen, c.code));
    std::string s = "Hello";
    EXPECT_NO_THROW(m.findmessage(s));
    EXPECT_EQ(s, "Hello");
    EXPECT_NO_THROW(m.done());
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "lang_files"));
}

TEST(LangFile, MissingOrUnsafeFilesGiveNoRecords) {
  test::TempDir dir;
  // Lies beside lang_files, at the very path that the code "../secret" and the screen "x" would
  // form below.
  dir.write("secret_x.lang", "message_A=leak\r\n");
  langfiledefn f;
  f.init(dir.path().string());
  f.readlangfile("main", "XX");
  EXPECT_TRUE(f.langrecords.empty());
  // A code that leads out of the folder gives no records, and the save further down must leave the
  // outer file as it was.
  f.readlangfile("x", "../secret");
  EXPECT_TRUE(f.langrecords.empty());
  f.writerecord("message", "A", "B");
  f.savefile();  // nothing written outside the folder
  EXPECT_EQ(dir.read("secret_x.lang"), "message_A=leak\r\n");
}

TEST(LangFile, WriteRecordReplacesAndIgnoresTemplates) {
  langfiledefn f;
  // No folder is needed, since the records are only handled in memory.
  f.init("");
  f.writerecord("label", "Name", "Name");
  // The whole line is replaced, so the name takes its new spelling as well: "label_name", not
  // "label_Name".
  f.writerecord("label", "name", "Nom");  // same record without regard to case
  f.writerecord("label", "Other", "");
  f.writerecord("label", "Tpl", "{x}");
  EXPECT_THAT(f.langrecords, ElementsAre("label_name=Nom"));
  std::string text = "unchanged";
  // A failed read must leave the caller's text untouched.
  EXPECT_FALSE(f.readrecord("label", "Tpl", text));
  EXPECT_EQ(text, "unchanged");
}

TEST(LangFile, FindsTheLanguageFiles) {
  test::TempDir dir;
  dir.write("lang_files/FR_a.lang", "");
  dir.write("lang_files/DE_a.lang", "");
  dir.write("lang_files/notes.txt", "");
  StringList files;
  langfiledefn::findlangfiles(&files, (dir.path() / "lang_files").string());
  // Other file types are left out, and the names come sorted although the FR file was made first.
  EXPECT_THAT(files, ElementsAre("DE_a.lang", "FR_a.lang"));
  // A missing list is allowed and must simply do nothing.
  langfiledefn::findlangfiles(nullptr, (dir.path() / "lang_files").string());
}

// Builds a screen with one control for each case the two screen tests need, among them a caption
// in braces and an item with a line break. The read test addresses the controls by position, so a
// new one belongs at the end.
TLangComponent samplescreen() {
  TLangComponent c;
  c.Name = "OrderFrm";
  using K = TLangControlClass;
  // The fields are name, class, caption, text, items and columns.
  c.Components = {
      {"Title", K::Label, "Order", "", {}, {}},
      {"Ref", K::LabeledEdit, "Reference", "R-1", {}, {}},
      {"OkBtn", K::Button, "OK", "", {}, {}},
      {"Kind", K::RadioGroup, "Kind", "", {"Single", "Pair"}, {}},
      {"Eye", K::RadioGroup, "Eye", "", {"Right\r\neye", "Left"}, {}},
      {"Notes", K::Memo, "", "n", {}, {}},
      {"Jobs", K::ListView, "", "", {}, {"Job", "Date", "Status"}},
      {"Tpl", K::Button, "{caption}", "", {}, {}},
      {"OrderFrm", K::Form, "Order entry", "", {}, {}},
  };
  return c;
}

TEST(LangScreen, WriteModeCollectsEachControlsTexts) {
  test::TempDir dir;
  dir.write("lang_files/Default_order.lang", kBom + "button_OkBtn=Fine\r\n");
  TLangComponent screen = samplescreen();
  langmessdefn t;
  t.init(&screen, dir.path().string(), "order", "", true);
  t.doscreenparse(&screen);
  // Read before done is called: doscreenparse has already saved the file. The texts typed into the
  // edit and the memo are not collected, nor is the caption in braces. Items are joined with "|",
  // and a break inside an item becomes "|" as well, so the two Eye items give three parts.
  EXPECT_EQ(dir.read("lang_files/Default_order.lang"),
            kBom +
                "button_OkBtn=Fine\r\n"  // an existing record stays
                "form_OrderFrm=Order entry\r\n"
                "label_Ref=Reference\r\n"
                "label_Title=Order\r\n"
                "listview_Jobs=Job|Date|Status\r\n"
                "radio-items_Eye=Right|eye|Left\r\n"
                "radio-items_Kind=Single|Pair\r\n"
                "radio_Eye=Eye\r\n"
                "radio_Kind=Kind\r\n");
  t.done();
}

TEST(LangScreen, ReadModeAppliesTheTranslations) {
  test::TempDir dir;
  dir.write("lang_files/FR_order.lang",
            kBom +
                "label_Title=Commande\r\nlabel_Ref=R\xC3\xA9" "f\xC3\xA9rence\r\nedit_Ref=R-2\r\n"
                "button_OkBtn=D'accord\r\nradio-items_Kind=Simple|Paire\r\nradio_Kind=Genre\r\n"
                "memo_Notes=a|b\r\nlistview_Jobs=Travail|Date\r\nform_OrderFrm=Ignored\r\n");
  TLangComponent screen = samplescreen();
  langmessdefn t;
  t.init(&screen, dir.path().string(), "order", "FR", false);
  // Captions, items and columns are changed in the screen itself, which is why the checks look at
  // its controls afterwards.
  t.doscreenparse(&screen);
  const auto& c = screen.Components;
  EXPECT_EQ(c[0].Caption, "Commande");
  EXPECT_EQ(c[1].Caption, "R\xC3\xA9" "f\xC3\xA9rence");
  EXPECT_EQ(c[1].Text, "R-2");
  EXPECT_EQ(c[2].Caption, "D'accord");
  EXPECT_EQ(c[3].Caption, "Genre");
  EXPECT_THAT(c[3].Items, ElementsAre("Simple", "Paire"));
  EXPECT_THAT(c[4].Items, ElementsAre("Right\r\neye", "Left"));  // no record: unchanged
  // In a memo each "|" of the record becomes a line break.
  EXPECT_EQ(c[5].Text, "a\r\nb");
  EXPECT_THAT(c[6].Columns, ElementsAre("Travail", "Date", "Status"));  // third column kept
  EXPECT_EQ(c[8].Caption, "Order entry");  // forms are not translated
  t.done();
}

TEST(LangAliases, FirstRegistrationOfAComponentNameWins) {
  test::TempDir dir;
  // The alias list is shared by the whole process, so it is emptied here and again at the end to
  // keep other tests apart.
  formaliaslist().clear();
  TLangComponent c;
  c.Name = "SharedFrm";
  langmessdefn first, second, third;
  first.init(&c, dir.path().string(), "screenA", "", false);
  second.init(&c, dir.path().string(), "screenB", "", false);
  EXPECT_EQ(first.aformname, "screenA");
  // The second form keeps its own name, but the alias stays with the first: only one entry exists
  // for SharedFrm.
  EXPECT_EQ(second.aformname, "screenB");
  EXPECT_THAT(formaliaslist(), ElementsAre("SharedFrm=screenA"));
  // Without a component the form name itself is looked up among the aliases, so "SharedFrm" leads
  // to screenA.
  third.init(nullptr, dir.path().string(), "SharedFrm", "", false);
  EXPECT_EQ(third.aformname, "screenA");
  formaliaslist().clear();
}

}  // namespace
}  // namespace brevanth
