// Fuzz target of the XFR order file reader: the input is the bytes of an
// XFR file. It is read into NAME=value lines, the lines are loaded into an
// order, and that order is written as an XFR file again and read once more,
// on one session over a scratch files folder. The only check is that nothing
// crashes, hangs or trips a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/xfr/makexfrfile.h"
#include "exchange/xfr/xfrreader.h"
#include "exchange/xfr/xfrtoinput.h"
#include "foundation/delimited.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/fuzz/fuzzsession.h"

const std::vector<std::string>* fuzztokens() {
  static const std::vector<std::string> tokens = {
      "\r\n", "\r\n", "\n", " ", "      ", "0", "1", "9", "-", "+", "|", "(", "=", ":",
      "123456S", "123456C", "123456D", "123456I", "123456F", "123456T", "123456U", "123456V",
      "123456W", "123456A", "123456Q", "123456K", "123456R", "123456L", "123456Y", "123456Z",
      "YOMA ST", "ZOMA ", "REQ=FIL\r\n", "TRCFMT=1;36;E;R;F\r\n", "R=2500;2500;2500\r\n",
      "EDGE=2.50", "CENT=1.80/2.00", "BASE=4.00", "ELLH=", "OCHT=", "BEVEL:", "USEFIN:Y",
      "Mk:", "AUTH=", "  1", "SV15 ", "  2000", " -2000", "   125", "I", "O", "U", "D",
      "HMC   ", "PL", "MT", "RL", "NS", "150", "NNN ", "QVR721NL", "GSMITH", "U"};
  return &tokens;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanth;
  tQVRDatadefn& s = fuzz::session("xfr-fuzz");
  const std::string input = fuzz::scratchfolder() + "/input.xfr";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  StringList list;
  xfrtonamevalues(input, list);
  s.clearinputrec();
  namevaluestoinput(s, list);
  if (s.inp.cusno.empty()) s.inp.cusno = "FUZZ";
  std::string filename = fuzz::scratchfolder() + "/again.xfr";
  std::string error;
  if (MakeXFRFile("1", filename, s, "", error, "7.21")) {
    StringList again;
    xfrtonamevalues(filename, again);
  }
  if (s.QVRLoglist) s.QVRLoglist->clear();
  return 0;
}
