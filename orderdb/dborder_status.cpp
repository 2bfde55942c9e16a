// TDBorder: whether an order is live, its one-letter attributes, and the
// tracking line that reports its stage to a customer.
#include <string>

#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "orderdb/dborder.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Works on the current order record in memory: it tests the status, edits the attribute letters
// and builds the comma-separated tracking line. Attributes is a string used as a set of single
// letters, some of which encode the order type and frame type. The Add and Remove methods and
// SetAttributes change only the record, while both SetAttribute overloads also update and flush
// it. The tracking line takes its stage from gettrkstatus, whose texts are message fields that
// readtrackmessages can replace from an INI file, so that must run first for custom wording to
// appear.
constexpr const char* kOrderTypeLetters = "UWVXYZTS";
constexpr const char* kFrameTypeLetters = "ABCDE";

struct ordertypeletter {
  int code;
  char letter;
};
// Each letter here must also be in kOrderTypeLetters, or SetAttributes would leave the old letter
// behind when the type changes.
constexpr ordertypeletter kOrderTypes[] = {{0, 'U'},  {1, 'W'},  {11, 'X'}, {21, 'V'},
                                           {31, 'Z'}, {41, 'Y'}, {51, 'T'}, {61, 'S'}};

// Several codes share a letter, so the code cannot be recovered from it; unlisted codes give E.
char frametypeletter(int code) {
  switch (code) {
    case 1: case 7: return 'B';
    case 2: case 4: return 'D';
    case 3: case 8: return 'C';
    case 0: case 5: case 6: return 'A';
    default: return 'E';
  }
}

// The characters [from, from + count) of a compact date text (0-based).
std::string part(const std::string& text, size_t from, size_t count) { return Utf8Mid(text, from, count); }

}  // namespace

// Status 13, the cancelled one, is left out of the middle of the range, as is anything negative or
// above 89.
bool TDBorder::livejob() const {
  const int s = orderrec.OrderStatus;
  return (s >= 0 && s <= 12) || (s >= 14 && s <= 89);
}

bool TDBorder::getAttribute(char ach) const { return orderrec.Attributes.find(ach) != std::string::npos; }

void TDBorder::AddAttribute(char ach) {
  if (!getAttribute(ach)) orderrec.Attributes += ach;
}

// Erases one occurrence, which is enough as long as letters are added through AddAttribute, which
// refuses duplicates.
void TDBorder::RemoveAttribute(char ach) {
  const size_t at = orderrec.Attributes.find(ach);
  if (at != std::string::npos) orderrec.Attributes.erase(at, 1);
}

void TDBorder::RemoveAttributes(const std::string& astr) {
  std::string kept;
  for (char c : orderrec.Attributes)
    if (astr.find(c) == std::string::npos) kept += c;
  orderrec.Attributes = kept;
}

// A letter already present causes no database write.
void TDBorder::SetAttribute(char ach) {
  if (getAttribute(ach)) return;
  AddAttribute(ach);
  updaterecord();
  // The outcome is in the result fields: the update's failure, or the flush's.
  (void)flush();
}

// All new letters are added before a single update, and a letter repeated in astr is added once.
// Nothing is written when none was new.
void TDBorder::SetAttribute(const std::string& astr) {
  bool added = false;
  for (char c : astr) {
    if (getAttribute(c)) continue;
    AddAttribute(c);
    added = true;
  }
  if (!added) return;
  updaterecord();
  // The outcome is in the result fields: the update's failure, or the flush's.
  (void)flush();
}

// Old type and frame letters are cleared first so that one of each kind remains at most. Type 11
// with frame code 7 adds X and then B; type 31 adds only Z, and types 0, 51 and 61 likewise get no
// frame letter. The caller must save the record.
void TDBorder::SetAttributes(int OTInt, int Frametypecode) {
  RemoveAttributes(kOrderTypeLetters);
  RemoveAttributes(kFrameTypeLetters);
  for (const ordertypeletter& t : kOrderTypes)
    if (t.code == OTInt) AddAttribute(t.letter);
  if (OTInt >= 1 && OTInt <= 41 && OTInt != 31) AddAttribute(frametypeletter(Frametypecode));
}

// Falls back to "31", the code for Z, when no type letter is found. If there are several, the last
// one in the string decides.
std::string TDBorder::getordertypefromattribute() const {
  std::string code = "31";
  for (char c : orderrec.Attributes)
    for (const ordertypeletter& t : kOrderTypes)
      if (t.letter == c) code = inttostrsafe(t.code);
  return code;
}

bool TDBorder::getWholesaleattribute() const {
  return getAttribute('F') || getAttribute('G') || getAttribute('Z');
}

void TDBorder::readtrackmessages() {
  std::string filename;
  // An INI parameter on the command line takes precedence over the file in the files folder.
  if (!findcmdlineparam("INI", filename) || filename.empty())
    filename = addtrailingdelimiter(getfilesfolder(), '\\') + "Corvadinetrk.ini";
  const TIniFile ini(filename);
  struct key {
    const char* name;
    std::string* field;
  };
  const key keys[] = {{"HEREWITH", &HerewithframeMessage},
                      {"SUPPLY", &SupplyFrameMessage},
                      {"RIGHT", &RightMessage},
                      {"LEFT", &LeftMessage},
                      {"Waitingforframe", &WaitingForFrameMessage},
                      {"framewait", &FrameWaitmessage},
                      {"OnOrder", &OnOrderMessage},
                      {"InProduction", &InProductionMessage},
                      {"PreProduction", &PreProductionMessage},
                      {"CustomerServices", &CustomerServicesMessage},
                      {"FramePicked", &FramepickedMessage},
                      {"LensesReceived", &LensesReceivedMessage},
                      {"Coating", &Coatingmessage},
                      {"Tinting", &Tintingmessage},
                      {"QC", &QCmessage},
                      {"Failed", &JobFailedmessage},
                      {"EndProduction", &EndProductionmessage}};
  // The present field value is passed as the default, so a key absent from the file keeps its
  // message.
  for (const key& k : keys) *k.field = ini.ReadString("track", k.name, *k.field);
}

// The tests run from general to specific and later ones overwrite earlier ones, so their order is
// part of the result. Status 9 first gets S with the on-order text, then ends as J with the
// coating text.
void TDBorder::gettrkstatus(std::string& letter, std::string& text) const {
  const int s = orderrec.OrderStatus;
  if (s == 6 || (s >= 8 && s <= 12)) {
    letter = "S";
    text = OnOrderMessage;
  } else if (s == 7) {
    letter = "P";
    text = LensesReceivedMessage;
  } else {
    letter = "P";
    text = InProductionMessage;
    if (s < 35 && s != 2 && s != 4 && s != 13 && s != 21) text = PreProductionMessage;
  }
  if (s == 9 || s == 67 || s == 80 || s == 81 || s == 82 || s == 85) {
    letter = "J";
    text = Coatingmessage;
  }
  if (s == 65) {
    letter = "T";
    text = Tintingmessage;
  }
  if (s == 71 || s == 72 || s == 73 || s == 77) {
    letter = "Q";
    text = QCmessage;
  }
  if (s == 89) {
    letter = "Y";
    text = EndProductionmessage;
  }
  // Replaces the text but keeps the letter. Statuses 2, 34, 14, 13 and 99 or above come later and
  // so override it.
  if (orderrec.FrameStatus) text = WaitingForFrameMessage;
  if (s == 2) {
    letter = "J";
    text = CustomerServicesMessage;
  }
  if (s == 34) {
    letter = "F";
    text = FramepickedMessage;
  }
  if (s == 14) {
    letter = "?";
    text = JobFailedmessage;
  }
  if (s == 13) {
    letter = "!";
    text = CancelledMessage;
  }
  if (s >= 99) {
    letter = "Z";
    text = SentMessage;
  }
}

// Yields nine fields, or thirteen when TRkVexlanmode is off. A non-empty forceref replaces the
// reference.
std::string TDBorder::maketrkstr(const std::string& forceref, const std::string& forceest) {
  const tdborderrec& r = orderrec;
  std::string line;
  appenddelimitedfield(line, forceref.empty() ? r.Reference : forceref, ',');
  appenddelimitedfield(line, inttostrsafe(r.AutoJobnum), ',');
  std::string date = todayddmmyy();
  std::string time = nowhhmmss(false);
  std::string letter, text, estimate;
  gettrkstatus(letter, text);
  // A sent order reports its received date and time instead of the current ones, and forceest is
  // ignored.
  if (r.OrderStatus >= 99) {
    const std::string day = part(r.ReceivedDate, 0, 6);
    estimate = formatlocaldateyyyy(day, true);
    date = swapdayyear(day);
    time = part(r.ReceivedDate, 6, 4) + "00";
  } else {
    // An empty forceest means entered date plus TargetDays, a single space means no estimate, and
    // other text is formatted as the estimate.
    if (!forceest.empty()) {
      if (forceest != " ") estimate = formatlocaldateyyyy(forceest, true);
    } else {
      estimate = formatlocaldateyyyy(datetoyymmdd(yymmddtodate(part(r.EnteredDate, 0, 6)) + r.TargetDays), true);
    }
    // A cancelled order is stamped with its cancellation time, or the received time if that is
    // empty. The four hour and minute characters get "00" as seconds.
    if (r.OrderStatus == 13) {
      const std::string t = r.Cancelleddate.empty() ? r.ReceivedDate : r.Cancelleddate;
      if (estimate.empty()) estimate = formatlocaldateyyyy(part(t, 0, 6), true);
      date = swapdayyear(part(t, 0, 6));
      time = part(t, 6, 4) + "00";
    }
    // Comes last so that waiting for a frame overrides even a forced estimate.
    if (r.FrameStatus || r.OrderStatus == 63 || r.OrderStatus == 38) estimate = FrameWaitmessage;
  }
  for (const std::string& field : {letter, estimate, text, date, time, std::string("N"), std::string("N")})
    appenddelimitedfield(line, field, ',');
  if (!TRkVexlanmode)
    for (const std::string& field : {std::string("@"), inttostrsafe(r.OrderStatus), std::string(), std::string()})
      appenddelimitedfield(line, field, ',');
  return line;
}

}  // namespace brevanth
