// Record files as other lab software writes them, typed in from the record
// grammar of the data communication standard: a packet framed by FS (28) and
// GS (29), records ending in CR LF, a CRC record, ASCII, binary and packed
// traces with their control bytes escaped, a one-line "|" record, a lab
// order with decimal commas, drill records and an uneven trace.
#pragma once

#include <string>
#include <vector>

namespace brevanth::test {

struct DcsRecord {
  const char* name;
  std::string bytes;
};

inline std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// The right radii of the tracer upload, 36 points every 10 degrees.
inline const char* const kTracerRight[] = {
    "R=2600;2580;2520;2420;2300;2170;2060;1980;1930;1920",
    "R=1930;1980;2060;2170;2300;2420;2520;2580;2600;2580",
    "R=2520;2420;2300;2170;2060;1980;1930;1920;1930;1980",
    "R=2060;2170;2300;2420;2520;2580"};

inline std::vector<DcsRecord> DcsRecords() {
  const std::string fs(1, '\x1c'), gs(1, '\x1d'), rs(1, '\x1e');
  std::vector<DcsRecord> records;

  // A tracer sends both traced eyes of a frame.
  records.push_back(
      {"tracer-upload.oma",
       fs + Crlf({"REQ=FIL", "JOB=A10532", "DO=B", "VEN=TRC", "MODEL=T4", "SN=00731",
                  "TRCFMT=1;36;E;R;F", kTracerRight[0], kTracerRight[1], kTracerRight[2],
                  kTracerRight[3], "TRCFMT=1;36;E;L;F",
                  "R=2600;2580;2520;2420;2300;2170;2060;1980;1930;1920",
                  "R=1930;1980;2060;2170;2300;2420;2520;2580;2600;2580",
                  "R=2520;2420;2300;2170;2060;1980;1930;1920;1930;1980",
                  "R=2060;2170;2300;2420;2520;2580", "CIRC=152.30;152.40", "FCRV=5.25;5.25",
                  "FTYP=1", "ETYP=1", "DBL=18.00", "HBOX=52.00;52.00", "VBOX=38.40;38.40",
                  "FED=52.10;52.10", "CRC=40771"}) +
           gs});

  // A binary trace: 2317 has the low byte 13 and 2480 the high byte 10, both
  // sent escaped; 2327 to 2480 is a new value after 0x80.
  std::string binary = fs + Crlf({"REQ=FIL", "JOB=B2291", "DO=R", "TRCFMT=3;12;E;R;F"});
  binary += "R=";
  binary += std::string("\x1b\x8d\x09\x05\x05\x80\xb0\x09\xfd\xfd\xfd\xfd\xfd\xfd\xfd\xfd", 16);
  binary += "\r\n" + Crlf({"HBOX=49.60;", "VBOX=47.10;", "DBL=17,50"}) + gs;
  records.push_back({"binary-trace.oma", binary});

  // A packed trace: a 16-bit start, 8-bit steps (10 sent escaped), then 4-bit
  // changes of the step; the last byte is never read.
  std::string packed = Crlf({"REQ=FIL", "JOB=P0044", "DO=R", "TRCFMT=4;13;E;R;F"});
  packed += "R=";
  packed += std::string("\xd0\x07\x00\x80\x1b\x8a\x1b\x8a\x80\x00\x00\x0f\x10\x00\x00", 15);
  packed += "\r\n" + Crlf({"ETYP=2", "FTYP=3"});
  records.push_back({"packed-trace.oma", packed});

  // A lab's order for a surfacing device: decimal commas, drill records and
  // an uneven trace with its angles.
  records.push_back(
      {"lab-order.oma",
       Crlf({"REQ=LMS", "JOB=881204", "DO=B", "SPH=-1,25;-0,75", "CYL=-0,50;-0,25", "AX=175;5",
             "ADD=2,00;2,00", "PRVM=0,50;0,50", "PRVA=90;270", "IPD=31,50;32,00", "SEGHT=18,5;18,0",
             "OCHT=22,00;21,50", "LIND=1.60;1.60", "LNAM=Aurel 1,6 Progress;Aurel 1,6 Progress",
             "GCROS=1,20;1,10", "FTYP=3", "ETYP=2", "DRILLE=R;C;-23.40;5.10;1.40;;;;0;F;;",
             "DRILL=R;20.10;4.80;1.40;21.30;4.80", "TRCFMT=1;12;U;R;F",
             "R=2450;2300;2150;2000;2100;2300;2450;2300;2150;2000", "R=2100;2300",
             "A=0;2500;6000;9000;11500;15000;18000;20500;24000;27000", "A=29500;33000",
             "DBL=17,00"})});

  // Web order software sends the whole record on one line.
  records.push_back({"one-line.oma",
                     "REQ=FIL|JOB=W77|DO=R|TRCFMT=1;12;E;R;F|R=2000;2050;2100;2150;2200;2150;"
                     "2100;2050;2000;1950;1900;1950|HBOX=42.50;|VBOX=42.00;|"});

  // An answer with a Z trace of the bevel heights; records end with RS.
  records.push_back(
      {"answer-z.oma",
       fs + "ANS=FIL" + rs + "STATUS=0" + rs + "JOB=Z5" + rs + "TRCFMT=1;12;E;R;F" + rs +
           "R=2200;2200;2200;2200;2200;2200;2200;2200;2200;2200" + rs + "R=2200;2200" + rs +
           "ZFMT=1;12;E;R;F" + rs + "Z=120;140;160;180;200;220;240;220;200;180" + rs +
           "Z=160;140" + rs + gs});
  return records;
}

}  // namespace brevanth::test
