// The decoder behind the job data list readers (jobdatareader.h), shared by
// its two source files: the look-up over the list, the reads of a key into
// its field (jobdatakeys.h), the per-eye reads with the eye-wanted flags,
// and the values held aside until the end.
//
// One decoder reads one list once. It is internal to the readers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/delimited.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/input/orderfieldreads.h"

namespace brevanth {

class tQVRDatadefn;
struct tInputdefn;

class tjobdatadecoder {
 public:
  tjobdatadecoder(tQVRDatadefn& session, const StringList& list);

  void readfull();
  void readbasic(bool rxmode);

 private:
  // --- look-up ---
  // The trimmed value of the first line of that name; empty when none.
  std::string value(std::string_view name) const;
  template <class Field>
  std::string value(const tjobdatakey<Field>& key) const {
    return value(key.name);
  }
  // The same untrimmed.
  std::string rawvalue(std::string_view name) const;
  // The trimmed parts of a per-eye value; an eye that is not wanted reads
  // empty.
  void eye(std::string_view name, std::string& right, std::string& left) const;
  // The parts of a per-eye key held aside as texts.
  template <class Field>
  void eye(const tjobdatakey<Field>& key, std::array<std::string, 2>& parts) const {
    eye(key.name, parts[0], parts[1]);
  }
  // value() and eye() for the shared groups of fields.
  tvalueread valueread() const;
  teyeread eyeread() const;
  // The first part of a per-eye value, whatever the eye flags.
  std::string firstpart(std::string_view name) const;

  // A key read into its field: a text as it stands, a number by
  // strtointsafe (0 when empty or not a number), a flag set by its "on"
  // text, per-eye values through eye(), a flag of both eyes from the first
  // part alone.
  void read(const ttextkey& key);
  void read(const tnumberkey& key);
  void read(const tflagkey& key);
  void read(const tcasekey& key);
  void read(const teyetextkey& key);
  void read(const teyenumberkey& key);
  void read(const teyeflagkey& key);

  // --- the full reader's steps (jobdatareader.cpp) ---
  void header();
  void wholesale(bool skipfirsttwo);
  void frame();
  void glazing();
  void framename();
  void libraryframe();
  void frameextras();
  void lenscodes();
  void lenses();
  // Every description falls back on the requested tint's; with
  // `codedefaults` the coat, tint and UV descriptions on their codes too.
  void treatments(bool codedefaults);
  void treatmentflags();
  void diameters();
  void prescription();
  void prismandpd();
  void centration();
  void heights();
  void centrationflags();
  void suppliers();
  void extras();
  void settle();
  void people();

  // --- trace, shape and addresses (jobdatatrace.cpp) ---
  void trace();
  void tracefromtext();
  void tracefromfile();
  void shape();
  void bevelfromtrace();
  void addresses();

  // --- the basic reader's own steps ---
  void basicframe();
  void basicrx();

  tQVRDatadefn& s_;
  tInputdefn& i_;
  std::unordered_map<std::string, const std::string*> lines_;  // upper-cased key -> line
  bool rightwanted_ = true;
  bool leftwanted_ = true;
  int ordertype_ = 0;  // the order type, older codes taken as their newer ones
  bool standardshape_ = false;
  // Held aside until the end of the read.
  std::string shapeno_, ftypecode_, radii_, tracetext_;
  std::array<std::string, 2> lensform_, lensindex_, lensmat_, htdir_, ochtdir_;
  int32_t tracedbl_ = 0;  // hundredths; 0 when the trace gave none
};

}  // namespace brevanth
