// tomafileobj: one VCA data communication record (the TAG=value lines that
// tracers, edgers, blockers and surfacing machines exchange) and the forms it
// is kept and shipped in.
//
// The forms are independent copies; each operation says which it reads and
// which it sets, and none keeps the others in step by itself:
// - `omastr`, the record text (UTF-8; each character one byte of the record
//   file, so binary trace data appears as the characters of its byte codes);
// - `omastrasansi`, the bytes of a record file (or decoded from hex);
// - `omastrashex` and `omastrasbase64`, the hex and Base64 texts of the bytes
//   a record file holds;
// - `omalist`, the tag list: the record's lines in order.
//
// A record file holds one byte per character: a character below 256 is that
// byte, any other a zero byte and its low byte. Lines end at any of the
// record separators 6, 10, 13, 17, 19, 21, 26, 28, 29 and 30; a run of them
// ends one line only, and nothing is trimmed. A record that yields one line
// holding "|" is a one-line record whose lines are separated by "|".
//
// A tag is looked up by the first line whose text before its first "="
// equals it ignoring case; setting a non-empty value replaces that line or
// appends one, setting an empty value removes that line.
//
// Nothing throws: file operations report false, conversions never fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "lenscalc/shapes/traceformat.h"

namespace brevanth {

class tomaoutputobj;
class tradiilist;

class tomafileobj {
 public:
  // The flags of checkvalidtrace: the right eye in the low bits, the left from bit 7.
  static constexpr int32_t kRightPoints = 1;  // point count, or several formats, of the right trace
  static constexpr int32_t kRightRadii = 2;
  static constexpr int32_t kRightZ = 4;
  static constexpr int32_t kLeftPoints = 128;
  static constexpr int32_t kLeftRadii = 256;
  static constexpr int32_t kLeftZ = 512;

  // create: runs init.
  tomafileobj();

  std::string omastr;
  std::string omastrasansi;
  std::string omastrasbase64;
  std::string omastrashex;
  StringList omalist;
  std::string omadatafilename;  // the record file last found by readomafile
  std::string omajpegfilename;  // a picture of the record's trace, named by the owner
  int32_t lastvalidresult = 0;
  // Details of the last trace check: sorted ignoring case, no line twice.
  StringList errorslist;
  ttrcfmtsetting loadedtrcfmt;  // the TRCFMT value as numberofpoints decoded it

  void init();
  // Empties the tag list, every form and both file names; the check results
  // and the cached format stay.
  void clear();

  // --- Record files, text and tag list ---

  // The file's bytes into omastrasansi and their characters into omastr. False
  // when the file is missing or cannot be read; the forms then stay as they were.
  bool readomafile(std::string_view filename);
  // omastr as a record file, written whole; qvrlib().lasterrorcode gets 0 or
  // the I/O code of the failure.
  bool writeomafile(std::string_view filename);
  // Splits omastr (omastrtolist) or the bytes (ansiomastrtolist) into the tag
  // list; the one-line "|" rule rewrites the split form itself. Always true.
  bool omastrtolist();
  bool ansiomastrtolist();
  // The next line from a 1-based byte position, the position moved past the
  // separator that ended it; empty at the end of the text.
  static std::string omareadtoeol(std::string_view text, int& position);
  static std::string ansiomareadtoeol(std::string_view bytes, int& position);
  // omastr := the tag list's lines, each followed by CR LF. Always true.
  bool listtoomastr();
  std::string findvalue(std::string_view tag) const;
  void setomatag(std::string_view tag, std::string_view value);

  // --- Hex and Base64 ---

  // omastrashex: two upper-case hex digits per character's low byte.
  void encodehex();
  // From the first hex digit on, pairs of digits (anything else counts as 0,
  // a last single digit is ignored) into omastrasansi and omastr.
  void decodehex();
  // omastrasbase64: Base64 of omastr as a record file holds it.
  void encodebase64();
  // omastr from omastrasbase64; the bytes and the tag list are not touched.
  void decodebase64();

  // --- Display and XML ---

  // The record text cut after each character of code 30 or less or 128 or
  // more, which is shown as "<#code>". False when no list is given.
  bool makevisuallist(StringList* list) const;
  // Imports the record held in an XML file (the lines from a REQ= or ANS=
  // line on, until a line without "=" or with markup in its tag) and writes
  // it as a record file named like the XML file with ".oma". Always true.
  bool readxmlfile(std::string_view xmlfilename, std::string& omafilename);

  // --- Trace format questions ---

  // The first character of the TRCFMT (ZFMT) value's first field; 0 when empty.
  char32_t traceformat() const;
  char32_t zformat() const;
  void gettrcfmt(ttrcfmtsetting* setting) const;
  // The points of TRCFMT, decoded once and cached until readomafile.
  int32_t numberofpoints();
  bool sufficientpointsforglazing();
  bool omafileisascii() const;
  bool omafileiseven() const;
  bool IsPattern() const;
  // At most one "TRCFMT" in omastr (exact case), whatever the tag list holds.
  bool singleeyetraced() const;

  // --- Trace checks ---

  // Reads the R and Z traces of both eyes and gives the flags above; also
  // into lastvalidresult, with the details of a failing eye in errorslist.
  int32_t checkvalidtrace();
  // The message of the highest flag of lastvalidresult; empty when none.
  std::string lastvalidtracemess() const;
  // The first problem of a trace of more than 10 points (R, then Z with
  // CheckZ), or of a NUL inside a line other than R and Z; empty when none.
  std::string goodtrace(bool CheckZ);
  // The left trace is the mirror image of the right one.
  bool HasBeenMirrored();

  // --- Tag-set edits (on the tag list only; omastr is not rebuilt) ---

  // Decimal commas of the prescription and measure tags become points.
  void ValidateSeparators();
  void removecrc();
  bool removetracedata(bool fullremove);
  bool removezdata();
  bool removedrilldata();
  // The tag (ignoring case) belongs to a trace: the device and trace tags,
  // with REQ and JOB only when the job is kept.
  static bool tracetag(std::string_view tag, bool keepjob);
  // Removes every line that does not belong to a trace; FTYP and ETYP go too
  // unless one of them names an extra frame type (above 10).
  void keeptracedata(bool keepjob);
  // The DRILL and DRILLE lines into the list; true when there is one.
  bool extractdrilllines(StringList* list) const;
  // Replaces the record's drill lines by the list's, where the first was.
  bool loaddrilllines(const StringList* list);
  bool HasDrillData() const;
  // DRILL lines rewritten as DRILLE lines; true when one was.
  bool todrille();
  // "PL", "MT", "RL", "NS" from ETYP (and FTYP), or empty.
  std::string deduceframetype() const;

  // --- Pictures of the traced eye's shape (without text) ---

  bool makejpeg(int imwidth, int imheight, const std::string& filename);
  bool makepng(int imwidth, int imheight, const std::string& filename);

  // --- Trace transformations (omatransforms.cpp) ---
  //
  // The traces are read into shapes, changed and written back as trace
  // records, into a copy or into the tag list; lengths written are
  // millimetres with two decimals and ".". The copies, addcircle, MakeMirror
  // and the box values leave omastr as it was; altertrcfmt, upsize and
  // MakesimpleOMA rebuild it. None reports an error: a missing trace leaves
  // its part out. Copies read the traces from the record file the record
  // came from when it can be read, else from the tag list.

  // newlist := the record with ASCII traces, even ones with forceeven,
  // enlarged all round by deltachange (hundredths of a mm; not again once
  // "_RESIZED" says so) and with mirroring a missing eye made from the
  // other; stamped "_ASASCII" (and "_MIRRORED", "_RESIZED", "_RESIZE"). An
  // ASCII record that needs nothing is copied as it is. False only when
  // newlist is null or the tag list itself.
  bool omafileasascii(StringList* newlist, bool mirroring, int32_t deltachange, bool forceeven);
  // newlist := the record with evenly spaced ASCII traces, stamped "_EVENFORMAT".
  bool evenformat(StringList* newlist);
  // Every trace resampled to npoints and written in binary or ASCII.
  void altertrcfmt(int32_t npoints, bool abinary);
  // Both traces made delta larger all round; the tag keeps the size change
  // applied, so calling again with the same delta changes nothing.
  void upsize(int32_t delta, std::string_view upsizetag = "_Explode");
  // The tag list becomes two circles of those diameters (whole mm below
  // 100, else hundredths) with the point count of the format value.
  void addcircle(std::string_view rdia, std::string_view ldia, std::string_view xformat);
  // A record of the two shapes only, beginning REQ=FIL, JOB=, DO=. True.
  bool MakesimpleOMA(tradiilist& rightlist, tradiilist& leftlist, std::string_view jobno,
                     std::string_view dblstr, char32_t dochar);
  // A missing eye's trace (fewer than 10 points) made the mirror image of
  // the other (more than 10), with its box values; the drill lines are
  // completed from the first one's eye.
  void MakeMirror();
  // HBOX and VBOX from the traces (0.00 for an eye without one).
  void docalchboxvbox();
  // CIRC, HBOX and VBOX of the list from its traces (an empty part for a
  // missing eye); nothing when the list holds no readable trace.
  void RecalcBoxAndCirc(StringList& OmaList);

  // --- Merging (omamerge.cpp) ---
  //
  // Folds a second record file into this one tag by tag: a tag taken
  // replaces every line of it here and moves to the end; "?" eye fields
  // are filled from this record; JOB and DO fill only unknown values;
  // negative frame types are refused. The result is a file request (REQ=FIL
  // first) and omastr is rebuilt. A missing or unreadable file, or one
  // without a line, changes nothing. Both always answer false: compare the record to know.
  bool mergeomafile(std::string_view sourceomafilename);
  // The same for the trace and tracer tags of the file only.
  bool mergeomatracefile(std::string_view sourcefilename);

  // --- Glazing block values (omaglazing.cpp; omastr is not rebuilt) ---

  // The blocking centres (FB.., FC..), OCHT and SEGHT from the box, the PDs
  // and the requested heights; with htatpd the heights asked at the PD too.
  // Always true.
  bool recalcglazeblocking(bool htatpd);
  // OCHT from SEGHT (matchseght), else from "_AROCHT", else SGOCUP + SEGHT.
  void setocht(bool matchseght);

  // --- Device output (omaoutput.cpp) ---

  // Appends the record for one device (omaoutput.h) to outputlist, which is
  // not emptied first: DO, the traces in the device's format, the wanted
  // tags, the drill lines, then the device's rewrites. Writes DIAM, AXIS,
  // FLATA, FLATB, CRIB and ELLH into this record as the device needs them.
  // Nothing unless the settings are loaded.
  void createoutputfile(tomaoutputobj& omaoutputdata, StringList& outputlist);

 private:
  void removefirst(std::string_view tag);
  void adderror(const std::string& line);
  void splitwhenempty();
  void mergefile(std::string_view filename, bool traceonly);
  void mergeline(const std::string& line, StringList& merged);
  void finishmerge();
};

}  // namespace brevanth
