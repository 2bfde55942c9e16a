// TDBJobs: the key points of the current job's comment history, one extract
// per version, keyed for the send-out table's extract import.
#include <string>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "orderdb/dbjobs.h"
#include "orderdb/jobextract.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

// Walks the "|"-joined comment history in stored order and turns it into extracts, one for each
// production round of the job. Entry texts are matched by how they begin or what they contain, and
// the entry's 12-character stamp fills the matching date in the extract being built. A rejection
// closes that extract and starts the next version, and the last one is stored after the loop.
bool begins(const std::string& text, const char* keyword) { return sameprefixignorecase(text, keyword); }

}  // namespace

void TDBJobs::createkeypoints(tnamevaluelist& keypointsnv, StringList& jobnumlist) const {
  extractdefn x;
  const std::string jobnum = int64tostrsafe(jobsrec.AutoJobnum);
  x.jobnum = jobnum;
  x.version = "01";
  int counter = 1;
  auto storeextract = [&] {
    const std::string line = x.makeextdata();
    const std::string key = x.makesendoutcode();
    keypointsnv.setnamevalue(key, line);
    jobnumlist.push_back(key);
  };
  StringList entries;
  splitdelimited(jobsrec.CommentData, entries, '|');
  for (const std::string& entry : entries) {
    const std::string ts = Utf8Left(getnamepart(entry), 12);
    const std::string text = getvaluepart(entry);
    if (begins(text, "Entered")) x.entered = ts;
    if (posignorecase("Add to Supplier", text) > 0 && x.supplier.empty()) x.supplier = trimstr(Utf8Mid(text, 22, 30));
    // The latest of these entries sets sentout, whereas a supplier already found is kept.
    if (const int p = posignorecase("Veza to Supplier", text); p > 0) {
      x.sentout = ts;
      if (x.supplier.empty()) x.supplier = Utf8Mid(text, static_cast<size_t>(p - 1 + 17), 8);
    }
    if (x.sentback.empty() && (begins(text, "Lens Putaway") || begins(text, "Lenses Received"))) x.sentback = ts;
    if (x.framein.empty() && (begins(text, "Frame Received") || begins(text, "Frame Putaway"))) x.framein = ts;
    if (begins(text, "VCA") && x.production.empty()) {
      x.production = ts;
    } else if ((begins(text, "Start Production") || begins(text, "Calculated") || begins(text, "Picked:") ||
                begins(text, "Connected")) &&
               x.production.empty()) {
      x.production = ts;
    }
    if (x.sent.empty() && (begins(text, "Completed") || begins(text, "Shipped") || begins(text, "*Cancel")))
      x.sent = ts;
    const bool rejection = begins(text, "Reject") || begins(text, "RJCT_");
    if (x.qc.empty() && (begins(text, "^M^") || rejection || text == "QC" || begins(text, "QC - "))) x.qc = ts;
    if (rejection) {
      // The rejection's own stamp has already been offered to qc, so it belongs to the version
      // being closed. Two rejections give versions 01, 02 and 03.
      storeextract();
      x.clear();
      // clear empties the extract, so the job number is set again before the next key is made.
      x.jobnum = jobnum;
      ++counter;
      x.version = inttostr2digits(counter);
    }
  }
  // Runs even for an empty history, which therefore yields a single version 01.
  storeextract();
}

}  // namespace brevanth
