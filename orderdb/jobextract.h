// One extract of a job's key points (entered, sent to an outside supplier,
// lenses back, frame in, production, quality control, dispatched) for one
// version of the job, read out of its comment history
// (`TDBJobs::createkeypoints`); each rejection starts a new version.
//
// The extract line is `entered`, `supplier`, `sentout`, `sentback`,
// `framein`, `production`, `qc`, `sent` joined by ":" under the
// delimited-text rule; the job number and version make its send-out key.
#pragma once

#include <cstdint>
#include <string>

namespace brevanth {

// The send-out key under which jobs sent to suppliers are filed: the job
// number padded with "0" to 14 digits, then the version as two digits ("01"
// when the version is empty).
std::string makesendoutkey(int64_t jobnum, const std::string& version);

struct extractdefn {
  std::string jobnum;
  std::string version;
  std::string supplier;
  std::string sentout;
  std::string sentback;
  std::string entered;
  std::string framein;
  std::string production;
  std::string qc;
  std::string sent;

  void clear() { *this = extractdefn(); }
  // Fills two gaps first: an empty `qc` takes `sent`; a job sent out that
  // came back unrecorded but went into production takes that as `sentback`.
  std::string makeextdata();
  // The send-out key of `jobnum` (0 when not a number) and `version`.
  std::string makesendoutcode() const;
};

}  // namespace brevanth
