/*
 * Builds an order file of fixed-width records in memory and then saves it in one step. The file
 * name is settled first, then the order number, the remarks and the lens codes are adjusted in the
 * record, and after that the lines are made from it. The marker is updated on the way, so a caller
 * can tell how far a failed run got. The order record is used up: each way out of the main
 * function clears it. Field widths here are the counterpart of the reader's column table and must
 * change together with it.
 */
#include "exchange/xfr/xfrwriter.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

// A record must stay on its line: a line break in a text becomes a blank.
std::string oneline(std::string_view text) {
  // The text is converted first, so that fitwidth counts the bytes that are really written. Each
  // break character becomes one blank, which keeps the length.
  std::string out = strtoansistring(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// An unset character would otherwise put a zero byte in the file; the blank also holds the column,
// so later fields do not shift.
std::string charfield(char c) { return std::string(1, c == 0 ? ' ' : c); }

std::string num(int value, int width) { return inttostrpadded(value, width); }

std::string hhmmss() { return FormatDateTime("hhnnss", Now()); }

// The characters of the reference that end one before its last; a short
// reference gives its first six.
std::string ref6(std::string_view refer) {
  // "AB1234567" has nine characters, so six are taken from index 2, giving "123456" without the
  // final 7.
  if (refer.size() <= 6) return std::string(refer.substr(0, 6));
  return std::string(refer.substr(refer.size() - 7, 6));
}

std::string namefromtemplate(const std::string& templ, const std::string& cust,
                             const edidefn& rec, const std::string& time) {
  // Inserted values are made fit for file names before they go in. The closing brace keeps {REF}
  // from matching inside {REF6}. The time is a parameter so that the caller can build the same
  // name with and without it.
  std::string name = templ;
  name = asciireplaceallnocase(name, "{CUST}", cust);
  name = asciireplaceallnocase(name, "{ORDNO}", makesafename(trimstr(rec.ordno), false));
  name = asciireplaceallnocase(name, "{REF6}", makesafename(ref6(rec.refer), false));
  name = asciireplaceallnocase(name, "{REF}", makesafename(trimstr(rec.refer), false));
  return asciireplaceallnocase(name, "{TIME}", time);
}

// The full name to write: template or given name, in the given folder.
std::string xfrfilename(const std::string& given, const usersessiondefn& us, const edidefn& rec) {
  std::filesystem::path p(given);
  std::string ext = p.extension().string();
  // The extension comes from the given name, even when a template supplies the rest.
  if (ext.empty()) ext = ".xfr";
  std::string folder = p.parent_path().string();
  std::string cust = trimstr(us.UserLabreference).empty() ? trimstr(rec.cusno)
                                                          : trimstr(us.UserLabreference);
  cust = makesafename(cust, false);
  const std::string& templ = us.LabEDIFileName;
  auto full = [&](const std::string& name) {
    return folder.empty() ? name + ext : folder + "/" + name + ext;
  };
  // Without a template the given name is kept, and no check for an existing file is made.
  if (templ.empty()) return full(p.stem().string());
  std::string name = namefromtemplate(templ, cust, rec, hhmmss());
  // Building the name again with an empty time shows whether the template uses the time at all:
  // the two differ only if it does.
  bool timed = name != namefromtemplate(templ, cust, rec, "");
  // A timed name is never reused: wait for the next second instead.
  while (timed && fileexists(full(name))) {
    // Blocks the calling thread until a free name turns up. The time has a resolution of one
    // second, so trying again sooner would give the same name.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    name = namefromtemplate(templ, cust, rec, hhmmss());
  }
  return full(name);
}

// Two zeros give no note and equal values are written once. Otherwise a slash separates the eyes
// and a zero side stays blank, so a left value alone follows "=/". The leading blank separates the
// note from the one before.
std::string decimalnote(std::string_view name, int right, int left) {
  if (right == 0 && left == 0) return {};
  std::string note = " " + std::string(name) + "=";
  if (right != 0) note += dotdecimal(hundredthstostr(right));
  if (left != right) {
    note += "/";
    if (left != 0) note += dotdecimal(hundredthstostr(left));
  }
  return note;
}

// Appends to the remarks in place, so it must run once, before the lines are built. The S line
// keeps only the first 60 characters, so what is added last is the first to be cut.
void addremarks(tQVRDatadefn& session, edidefn& rec) {
  const usersessiondefn& us = *session.Usersessiondata;
  const tInputdefn& inp = session.inp;
  const edirxdefn& r = rec.rightedi;
  const edirxdefn& l = rec.leftedi;
  std::string& s = rec.specins;
  s += decimalnote("EDGE", r.edgesubs, l.edgesubs);
  s += decimalnote("CENT", r.centsubs, l.centsubs);
  s += decimalnote("ELLH", r.ellh, l.ellh);
  s += decimalnote("BASE", r.basecurve, l.basecurve);
  s += decimalnote("OCHT", r.ocht, l.ocht);
  // The separator depends on the lab's file format; the order reader looks only for the word
  // before it.
  if (inp.labsupplyformcode == "1") s += us.LabEDIFileFormat == 6 ? " USEFIN=Y" : " USEFIN:Y";
  if (inp.withoutprismthinning) s += " THIN=0";
  if (inp.Knifeedge) s += " THINNER EDGE";
  if (!inp.Authorisation.empty()) s += " AUTH=" + inp.Authorisation;
  bool edged = inp.ordertypecode == "1" || inp.ordertypecode == "11";
  if (edged && session.omafile && !session.omafile->omastr.empty()) {
    // Stored for the Y line, which buildlines writes later; without it that line falls back to
    // "ST".
    rec.remotebevelstr = inp.bevelcode;
    s += " BEVEL:" + inp.bevelcode;
  }
  if (!s.empty()) s += "|";
  if (!inp.Markingstr.empty()) s += "Mk:" + inp.Markingstr;
  // Labs matched here get no Q and K lines from buildlines, so a description holding a bracket
  // travels in the remarks instead. The left one is used only if the right has no bracket.
  if (asciicontainsnocase(us.Labname, "PWX")) {
    if (inp.rlensdescrip.find('(') != std::string::npos) s += inp.rlensdescrip;
    else if (inp.llensdescrip.find('(') != std::string::npos) s += inp.llensdescrip;
    if (!trimstr(inp.freeformanswerstr).empty()) s += " FF";
  }
}

// Removes at most one leading character that is neither a digit nor a capital letter: "*AB12"
// becomes "AB12", and a small letter goes as well.
void droplead(std::string& code) {
  if (code.empty()) return;
  char c = code[0];
  if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) code.erase(0, 1);
}

// Pads to four characters, then leaves out the second, where a version such as "1.25" has its
// point: the result is "125". "12" is padded to "0012" and gives "012".
std::string versionfield(std::string version) {
  while (version.size() <= 3) version = "0" + version;
  return version.substr(0, 1) + version.substr(2, 2);
}

// Whole millimetres from a size given in millimetres or (over 100) hundredths.
int wholemm(int value) { return value > 100 ? (value + 50) / 100 : value; }

// The literals hold columns as well as text, so the order type lands in column 29 and the remarks
// in column 50, where the reader looks for them.
std::string sline(const std::string& head, const edidefn& rec, const std::string& version) {
  std::string refer = oneline(rec.refer);
  std::string line = head + "S" + FormatDateTime("ddmmyy", Now()) + fitwidth(oneline(rec.cusno), 6);
  line += "C" + fitwidth(asciiuppercase(oneline(rec.Sourcecodestr)), 3) + versionfield(version);
  line += "NL" + charfield(rec.ordtype) + fitwidth(refer, 20);
  // Trimmed before fitting, because the notes begin with a blank that would use up one of the 60
  // columns.
  line += fitwidth(trimstr(oneline(rec.specins)), 60);
  // The part of the reference beyond 20 characters goes behind the remarks, and the reader joins
  // the two parts again.
  line += fitwidth(refer.size() > 20 ? refer.substr(20) : std::string(), 20) + "NNN ";
  return line;
}

std::string fline(const std::string& head, const edidefn& rec) {
  int qty = 1;
  // A 'U' order counts no frame unless its remarks contain HQV.
  if (rec.ordtype == 'U') qty = asciicontainsnocase(rec.specins, "HQV") ? 1 : 0;
  // Values under 100 are whole millimetres and are scaled to hundredths, so both units meet in
  // one: a depth of 45 becomes 4500 and is written as 45, while 4550 rounds to 46. A missing frame
  // PD is the sum of eye size and bridge, so 52 and 18 give 70 and then 7000.
  int depth = rec.depth < 100 ? rec.depth * 100 : rec.depth;
  int framepd = rec.framepd != 0 ? rec.framepd : rec.eyesize + rec.dbl;
  if (framepd < 100) framepd *= 100;
  std::string line = head + "F" + num(qty, 3) + fitwidth(oneline(rec.frame), 12);
  line += fitwidth(oneline(rec.framedescrip), 30) + num(wholemm(rec.eyesize), 2);
  line += num(wholemm(rec.dbl), 2) + charfield(rec.colourid) + fitwidth(oneline(rec.coldesc), 20);
  line += num((depth + 50) / 100, 3) + charfield(rec.shf) + fitwidth(oneline(rec.frmtype), 2);
  line += num(framepd, 4);
  std::string fcase = oneline(rec.frame_case);
  // Must precede the padding below: with more than six characters the unsigned subtraction would
  // wrap round to a huge count. The case is set to the right of its six columns.
  if (fcase.size() > 6) fcase.resize(6);
  return line + std::string(6 - fcase.size(), ' ') + fcase +
         std::string(26, ' ');
}

void shapelines(const std::string& orderno, const tradiilist& shape, std::string& out) {
  // Works on a copy, since resampling and centring would otherwise alter the shape held by the
  // session.
  tradiilist copy;
  copy.init();
  copy.copyradii(&shape);
  copy.convertshape(128);
  copy.findabed();
  copy.centreshape();
  std::string head = fitwidth(asciiuppercase(orderno), 6);
  const char letters[] = {'T', 'U', 'V', 'W'};
  for (int l = 0; l < 4; ++l) {
    std::string line = head + letters[l];
    for (int i = 0; i < 32; ++i) {
      // The four lines run on through the full circle. The third radius of the V line is number 66
      // of 128, at 185.625 degrees, the same angle the reader gives that cell.
      double angle = (l * 32 + i) * 360.0 / 128.0;
      line += num(copy.findradiusforangle(angle), 4);
    }
    out += line + "\r\n";
  }
}

std::string qline(const std::string& head, char letter, const edirxdefn& eye) {
  // Material O is written as P and M as G; other codes go through unchanged.
  char mat = eye.MaterialCode == 'O' ? 'P' : eye.MaterialCode == 'M' ? 'G' : eye.MaterialCode;
  return head + letter + fitwidth(oneline(eye.LongerDesc), 30) + charfield(mat) +
         charfield(eye.LensForm) + num(eye.RefIndex, 4) + num(eye.InputHt, 6);
}

// Puts the eye's extra items in the order the R and L lines carry them.
ediextras orderextras(const ediextras& given, bool tintinextra2) {
  ediextras x = given;
  for (ediextdefn& e : x) {
    if (!e.descrip.empty() && e.extra.empty()) e.extra = "??";
    else if (!e.extra.empty() && e.descrip.empty()) e.descrip = e.extra;
  }
  // The first two slots are for types C, T or none. Another type moves to the first free slot of
  // the last three, and stays where it is if none is free.
  for (int i = 0; i < 2; ++i) {
    char t = x[i].chgtype;
    if (t == 0 || t == 'C' || t == 'T') continue;
    for (int j = 2; j < 5; ++j)
      if (x[j].extra.empty()) {
        x[j] = x[i];
        x[i] = ediextdefn();
        break;
      }
  }
  // Closes the gap when only the second slot is filled, unless the lab wants its tint kept there.
  if (x[0].extra.empty() && !x[1].extra.empty() && !tintinextra2) {
    x[0] = x[1];
    x[1] = ediextdefn();
  }
  // Comes after the gap test on purpose: until then this text makes the first slot count as
  // filled, and it is then written as blanks.
  if (x[0].extra == "*&*&*") x[0].extra.clear();
  return x;
}

std::string rline(const std::string& head, char letter, const edirxdefn& eye, bool tintinextra2,
                  bool vorn) {
  ediextras x = orderextras(eye.extras, tintinextra2);
  auto code = [&](int i) { return fitwidth(oneline(x[i].extra), 6); };
  std::string line = head + letter + "  1" + fitwidth(oneline(eye.lenscode), 5);
  // Each piece has a fixed width, so a value added or widened here moves all columns after it. The
  // two zero fields and the five blanks further down keep the height direction in column 186.
  line += fitwidth(oneline(eye.lensdescrip), 20) + num(eye.orddia, 2);
  line += code(0) + fitwidth(oneline(x[0].descrip), 29) + code(1) + fitwidth(oneline(x[1].descrip), 29);
  line += num(eye.distpd, 6) + (eye.centresmode == 'N' ? "N" : "E");
  line += num(eye.sph, 6) + num(eye.cyl, 6) + num(eye.axis, 3);
  line += num(eye.prism1, 6) + charfield(eye.psmdir1) + num(eye.prism2, 6) + charfield(eye.psmdir2);
  line += num(eye.add, 6) + num(eye.seght, 6) + num(eye.segins, 6) + num(eye.ordvdec, 6);
  line += num(0, 6) + num(0, 6) + (vorn ? "B" : " ") + "     " + charfield(eye.seghtdir);
  // The third extra starts in column 187, which the reader takes as the UV code or, on the left
  // eye, perhaps as the case.
  return line + code(2) + code(3) + code(4);
}

// Returns the whole file as one text and does not touch the disk. The marker is set before each
// block, so it names the block being built if something throws.
std::string buildlines(tQVRDatadefn& session, const edidefn& rec, std::string_view version,
                       std::string& marker) {
  const usersessiondefn& us = *session.Usersessiondata;
  const std::string head = fitwidth(oneline(rec.ordno), 6);
  const std::string eol = "\r\n";
  std::string out;
  marker = "X4";
  out += sline(head, rec, std::string(version)) + eol;
  marker = "X5";
  if (!us.UserName.empty() || !us.UserAddress1.empty()) {
    out += head + "C" + fitwidth(oneline(us.UserName), 30) + fitwidth(oneline(us.UserAddress1), 30) +
           fitwidth(oneline(us.UserAddress2), 30) +
           fitwidth(oneline(us.UserAddress3 + " " + us.UserAddress4), 30) +
           fitwidth(oneline(us.UserTelephone), 20) + eol;
    // The 90 blanks stand in for three address fields, so the telephone number falls in the same
    // columns as on the C line.
    out += head + "D" + fitwidth(oneline(us.Labname), 30) + std::string(90, ' ') +
           fitwidth(oneline(us.Labtele), 20) + fitwidth(oneline(rec.cusno), 6) + eol;
  }
  marker = "X6";
  if (!rec.Comment.empty()) out += head + "I" + oneline(rec.Comment) + eol;
  marker = "X7";
  // Needs an eye size and at least a frame code or description; otherwise the frame line is left
  // out.
  if (rec.eyesize != 0 && (!trimstr(rec.frame).empty() || !trimstr(rec.framedescrip).empty()))
    out += fline(head, rec) + eol;
  marker = "X8";
  const tradiilist* shape = session.inpshapelist.get();
  // A stored shape is not enough: with a blank or "0" shape source it is ignored, and the Y and Z
  // lines below are then left out too.
  bool shaped = shape && shape->count() > 0 && trimstr(session.inp.shapesource) != "0" &&
                !trimstr(session.inp.shapesource).empty();
  if (shaped) shapelines(rec.ordno, *shape, out);
  marker = "X9";
  // The answers hold "|" themselves: the items are joined as they stand.
  std::string additional = session.inp.freeformanswerstr;
  for (const std::string& item : rec.additionallist)
    additional += (additional.empty() ? "" : "|") + item;
  if (!additional.empty()) out += head + "A" + oneline(additional) + eol;
  bool vorn = asciicontainsnocase(us.Labname, "VORN");
  bool qlines = !vorn && !asciicontainsnocase(us.Labname, "PWX");
  marker = "X10";
  if (!rec.rightedi.lenscode.empty() && qlines) out += qline(head, 'Q', rec.rightedi) + eol;
  marker = "X11";
  // An eye without a lens code gets no lines at all.
  if (!rec.rightedi.lenscode.empty())
    out += rline(head, 'R', rec.rightedi, us.LabTintinXFRExtra2, vorn) + eol;
  marker = "X14";
  if (!rec.leftedi.lenscode.empty() && qlines) out += qline(head, 'K', rec.leftedi) + eol;
  marker = "X15";
  if (!rec.leftedi.lenscode.empty())
    out += rline(head, 'L', rec.leftedi, us.LabTintinXFRExtra2, vorn) + eol;
  marker = "X16";
  if (shaped && trimstr(session.inp.ordertypecode) == "11" && !rec.remoteedgestr.empty()) {
    std::string uhead = fitwidth(asciiuppercase(rec.ordno), 6);
    // Without a bevel the code is "ST", otherwise "M" and the bevel. Polishing is marked in the
    // fifth position, so "ST" becomes "ST  P"; the padding to four keeps the P there for short
    // codes.
    std::string edge = rec.remotebevelstr.empty() ? "ST" : "M" + oneline(rec.remotebevelstr);
    if (rec.polishededges) edge = fitwidth(edge, 4) + "P";
    out += uhead + "YOMA " + fitwidth(edge, 10) + eol;
    // The record goes out with its own line breaks and not through oneline. The length in front
    // counts its bytes, and the reader uses that to collect the lines again.
    out += uhead + "ZOMA " + num(static_cast<int>(rec.remoteedgestr.size()), 6) +
           rec.remoteedgestr + eol;
  }
  return out;
}

}  // namespace

// Cuts or pads to exactly the width asked for, counted in bytes. The width must not be negative,
// as the cast would make it enormous.
std::string fitwidth(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// Writes with the session's own version; the other overload lets the caller state a different one.
void writexfrlines(std::string& filename, tQVRDatadefn& session, edidefn& rec,
                   std::string& marker) {
  writexfrlines(filename, session, rec, marker, session.versionstr);
}

void writexfrlines(std::string& filename, tQVRDatadefn& session, edidefn& rec,
                   std::string& marker, std::string_view version) {
  // Without a customer number or user data nothing is written. The file name and marker keep what
  // the caller passed in.
  if (trimstr(rec.cusno).empty() || !session.Usersessiondata) {
    rec.clear();
    return;
  }
  const usersessiondefn& us = *session.Usersessiondata;
  marker = "X1";
  // The caller's variable receives the name really used, which may differ from the one given.
  filename = xfrfilename(filename, us, rec);
  // Done after the name is built, so {ORDNO} in a template still takes the original number while
  // the lines carry the new one.
  if (us.LabEDIUseRefAsOrdNo) rec.ordno = fitwidth(trimstr(ref6(rec.refer)), 6);
  marker = "X2" + filename;
  addremarks(session, rec);
  marker = "X3";
  // The lens code has just five columns, so the leading character is dropped before the lines are
  // built and cut to width.
  droplead(rec.rightedi.lenscode);
  droplead(rec.leftedi.lenscode);
  std::string bytes = buildlines(session, rec, version, marker);
  std::string error;
  if (!WriteFileAtomic(filename, bytes, &error)) {
    // The step name gives way to the error text, which is how the caller learns of a failed write.
    marker = "xfr open failed " + error;
    rec.clear();
    return;
  }
  marker = "X17";
  std::filesystem::path saved(filename);
  // The second copy sits beside the first with only the extension changed: "A1.xfr" gives
  // "A1.savedxfr". It is taken from the finished file, so it has to follow the write.
  saved.replace_extension(".savedxfr");
  copyfilebyblocks(filename, saved.string());
  rec.clear();
}

}  // namespace brevanth
