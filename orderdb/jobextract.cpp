/*
 * Builds a job's send-out key and its colon-separated extract line. Job 12345 with version "2"
 * gives "0000000001234502".
 */
#include "orderdb/jobextract.h"

#include <string>

#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth {

std::string makesendoutkey(int64_t jobnum, const std::string& version) {
  std::string number = int64tostrsafe(jobnum);
  if (number.size() < 14) number.insert(0, 14 - number.size(), '0');
  return number + (version.empty() ? std::string("01") : inttostr2digits(strtoint64safe(version)));
}

std::string extractdefn::makeextdata() {
  // The gaps are filled in the record itself, so these fields stay changed after the call.
  if (qc.empty()) qc = sent;
  if (!sentout.empty() && sentback.empty() && !production.empty()) sentback = production;
  std::string line;
  // This order fixes each field's place in the line.
  for (const std::string* field : {&entered, &supplier, &sentout, &sentback, &framein, &production, &qc, &sent})
    appenddelimitedfield(line, *field, ':');
  return line;
}

std::string extractdefn::makesendoutcode() const { return makesendoutkey(strtoint64safe(jobnum), version); }

}  // namespace brevanth
