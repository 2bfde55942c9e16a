// Fuzz target of the job data list reader: the input is a job data list as
// the order tables keep it (one text, lines at CR LF, LF or CR). It is read
// by the full reader, in report mode and by the basic reader with and
// without the prescription; what the full reader made of it is written as a
// list again and read once more. The only check is that nothing crashes,
// hangs or trips a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <memory>
#include <string>
#include <vector>

#include "exchange/jobdata/jobdatalist.h"
#include "exchange/jobdata/jobdatareader.h"
#include "foundation/delimited.h"
#include "foundation/linebreaks.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/fuzz/fuzzsession.h"

const std::vector<std::string>* fuzztokens() {
  static const std::vector<std::string> tokens = {
      "\r\n",         "\r\n",       "\n",         "=",           ";",          ";",          "\"",
      "|",            "0",          "1",          "2",           "9",          ".",          ",",
      "-",            " ",          "OT=",        "OT=31",       "OT=11",      "OT=41",      "OT=2",
      "W0=",          "W1=",        "W2=",        "Shapesource=", "Shapeno=",   "Radii=",     "2500;",
      "FrameA=",      "FrameB=",    "FrameDBL=",  "Dbl=",        "Eye=",       "Tracedata=", "Tracefilename=",
      "TD=1",         "ODBL=",      "Lens=",      "Lensdesc=",   "Lensdescrip=", "Coat=",    "AR=1",
      "Tint=",        "Reqtintdesc=", "Usertintdesc=", "Grad=1", "Dia=",       "Sph=",       "Cyl=",
      "Axis=",        "Add=",       "Height=",    "Htdir=",      "OCht=",      "OChtdir=",   " Above HCL",
      "Seg",          "Comment=",   "CalcCent",   "Mark=",       "Lensmat=",   "Lensform=",  "Lensindex=",
      "Bevel=",       "BZ=",        "BI=123",     "DelFirstName=", "InvCompany=", "\\",      "privatedata=",
      "Libframecode=", "Libframedescrip=", "Sendinframe=", "Shape", "USER=",  "refer=",     "Tray="};
  return &tokens;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanth;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tQVRDatadefn& s = fuzz::session("jobdata-fuzz");
  StringList lines;
  foreachline(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  s.reportmode = true;
  readjobdatalist(s, lines);
  s.reportmode = false;
  readbasicjobdatalist(s, lines, false);
  readbasicjobdatalist(s, lines, true);
  makenewinprec(s, text);
  StringList again;
  makejobdatalist(s, again, false);
  readjobdatalist(s, again);
  makejobdatalist(s, again, true);
  if (s.QVRLoglist) s.QVRLoglist->clear();
  return 0;
}
