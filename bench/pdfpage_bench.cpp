// An order page written as a PDF page against the same page written as a
// JPEG file.
//
// The goal: a PDF page costs at most 1.5 times the JPEG of the same page.
// BM_PageImagePdfVsJpeg draws one order page (2481 x 3507, the PDF page
// image of the order print) once, then each iteration writes it as a JPEG
// file and as a one-page PDF file, one after the other, so both meet the
// same machine; the counters give the means (jpeg_ms beside pdf_ms), their
// ratio (wall-clock, and this thread's processor time, the steadier figure
// on a shared machine) and the goal. BM_OrderJobPdfVsJpeg runs the whole
// order print of a file of one and of three pages, "jpeg" against "pdf"
// (drawing the pages included, which costs both the same; no goal of its
// own).
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/stepclock.h"
#include "exchange/printing/layoutdefn.h"
#include "exchange/printing/layoutfiles.h"
#include "exchange/printing/orderpreview.h"
#include "exchange/printing/orderprint.h"
#include "exchange/printing/pageoutput.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/atomicfile.h"
#include "platform/canvas.h"
#include "platform/jpegfile.h"
#include "platform/pdfwriter.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// An order sheet as laboratories lay them out: a framed head with the job
// number large and as a barcode, two columns of per-eye values, the lens
// shapes, the price lines and a foot of notes.
std::string orderlayout() {
  std::string text = "1:Arial:Courier:0:1:JPEG:A4:Code128:1:0\n";
  int n = 0;
  const auto add = [&](const std::string& fields) { text += "E" + std::to_string(++n) + "=" + fields + "\n"; };
  add("0:::3:2:97:98");
  add("0:::3:2:97:14");
  add("2:Job <JOBNO>::5:3:0:0::14:1");
  add("2:<JOBNO>::60:3:0:0:SBF_Code128:20");
  add("2:Customer <CUSNO>  <CUSNAME>::5:9:0:0::3");
  add("2:Reference <REFER>::60:10:0:0::3");
  static const char* const kEyeFields[] = {"SPH", "CYL", "AXIS", "ADD", "PRISM", "LENS", "COAT",
                                           "TINT", "DIA",  "PD",  "HEIGHT", "FRNT"};
  double y = 17;
  for (const char* f : kEyeFields) {
    add(std::string("2:") + f + "::5:" + std::to_string(y) + ":0:0::2");
    add(std::string("2:<R") + f + ">::25:" + std::to_string(y) + ":0:0::2");
    add(std::string("2:<L") + f + ">::45:" + std::to_string(y) + ":0:0::2");
    add("1:::5:" + std::to_string(y + 2.2) + ":55:" + std::to_string(y + 2.2));
    y += 2.6;
  }
  add("2:<SHAPE>::60:18:0:0::0:0:0:1");
  add("0:::58:16:95:48");
  add("2:<PRICECODE>::5:52:0:0::2");
  add("2:<PRICEDESC>::20:52:0:0::2");
  add("2:<PRICEVAL>::85:52:0:0::2:0:0:0:0:0:1");
  add("0:::3:50:97:80");
  for (int i = 0; i < 6; ++i)
    add("2:Note " + std::to_string(i + 1) + ": <NOTE" + std::to_string(i + 1) + ">::5:" +
        std::to_string(82 + 2.5 * i) + ":0:0::2:0:1:0:255");
  add("2:Printed <DATEOFPRINT> <TIMEOFPRINT>::60:96:0:0::1");
  return text;
}

std::string radii() {
  tradiilist shape;
  for (int32_t i = 0; i < 400; ++i) shape.addradiilist(i * 360.0 / 400, 2400 + (i * 7919 % 200));
  shape.findabed();
  return shape.makeradiistr(true);
}

std::string orderpagelines(int job) {
  std::string text = "JOBNO=" + std::to_string(100000 + job) +
                     "\nCUSNO=C1042\nCUSNAME=Hollybrook Opticians\nREFER=SMITH 12\n"
                     "SPH=-1.25;+0.50\nCYL=-0.75;-1.00\nAXIS=90;85\nADD=2.00;2.00\nPRISM=0;0\n"
                     "LENS=PROG16;PROG16\nCOAT=HMC;HMC\nTINT=;\nDIA=70;70\nPD=32.0;31.5\n"
                     "HEIGHT=22;22\nFRNT=4.00;4.00\nFRAMEDBL=1800\nRADII=" + radii() +
                     "\nPRICECODE=PROG16|HMC|GLZ|POST\n"
                     "PRICEDESC=Progressive 1.6|Hard multi coat|Glazing|Postage\n"
                     "PRICEVAL=84.00|22.50|12.00|3.95\n";
  for (int i = 1; i <= 6; ++i)
    text += "NOTE" + std::to_string(i) + "=Check frame fit and centring on collection, " + std::to_string(i) + "\n";
  return text;
}

// The page image of the order print's PDF output, drawn once.
std::unique_ptr<TBitmapImage> drawnpage() {
  StringList lines;
  splitdelimited(orderlayout(), lines, '\n');
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  e.setforpdflargerpage();
  tlayoutbasicdefn& d = e.layoutdefaults;
  double scale = 0;
  const bool portrait = readpageline(lines[0], 9, d, scale);
  setpageshapescale(d, scale, portrait, d.width, d.height);
  auto image = std::make_unique<TBitmapImage>(d.width, d.height);
  image->Canvas().Font.Name = "Arial";
  torderpage page;
  splitdelimited(orderpagelines(1), page.lines, '\n');
  StringList calcfields;
  page.calcfields = &calcfields;
  const auto fill = [&page](tlayoutdefn& el, std::string& items) {
    std::string name;
    if (!fillorderpreview(el, page, name)) return false;
    items = page.value(name);
    return true;
  };
  drawlayoutelements(lines, e, image->Canvas(), d.pricedrop, fill);
  return image;
}

// The means per iteration of the JPEG and the PDF steps, and their ratios.
void setpdfvsjpegcounters(benchmark::State& state, const steptime& jpegs, const steptime& pdfs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["jpeg_ms"] = jpegs.wall / n * 1000;
  state.counters["pdf_ms"] = pdfs.wall / n * 1000;
  state.counters["jpeg_cpu_ms"] = jpegs.cpu / n * 1000;
  state.counters["pdf_cpu_ms"] = pdfs.cpu / n * 1000;
  state.counters["ratio"] = pdfs.wall / jpegs.wall;
  state.counters["ratio_cpu"] = pdfs.cpu / jpegs.cpu;
}

void BM_PageImagePdfVsJpeg(benchmark::State& state) {
  const std::unique_ptr<TBitmapImage> image = drawnpage();
  test::TempDir dir;
  const std::string jpeg = (dir.path() / "page.jpeg").string();
  const std::string pdf = (dir.path() / "page.pdf").string();
  const double perpixel = 72.0 / 300;
  steptime jpegs, pdfs;
  for (auto _ : state) {
    {
      const stepclock clock;
      if (!SaveJpegFile(*image, jpeg)) state.SkipWithError("the JPEG was not written");
      jpegs += clock.elapsed();
    }
    {
      const stepclock clock;
      TPdfWriter writer;
      std::string error;
      if (!writer.AddPage(*image, image->Width() * perpixel, image->Height() * perpixel, &error) ||
          !writer.SaveToFile(pdf, &error))
        state.SkipWithError(error.c_str());
      pdfs += clock.elapsed();
    }
  }
  setpdfvsjpegcounters(state, jpegs, pdfs);
  state.counters["ratio_goal"] = 1.5;
  state.counters["pdf_kb"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024;
  state.counters["jpeg_kb"] = static_cast<double>(std::filesystem::file_size(jpeg)) / 1024;
}
BENCHMARK(BM_PageImagePdfVsJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderJobPdfVsJpeg(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  test::TempDir dir;
  const std::string layout = (dir.path() / "order.layoutdefs").string();
  WriteFileAtomic(layout, orderlayout());
  std::string text;
  for (int p = 1; p <= pages; ++p) text += (p > 1 ? "<NEWPAGE>\n" : "") + orderpagelines(p);
  const std::string printfile = (dir.path() / "job.txt").string();
  WriteFileAtomic(printfile, text);
  const std::string defn = "\"defn=" + layout + "\" ";
  steptime jpegs, pdfs;
  for (auto _ : state) {
    for (const bool pdf : {false, true}) {
      saveorderprintdefn settings;
      StringList log;
      bool opened = false;
      const stepclock clock;
      printorderjob(printfile, opened, log, settings, defn + (pdf ? "pdf" : "jpeg"));
      (pdf ? pdfs : jpegs) += clock.elapsed();
      // Each JPEG run starts from no earlier files.
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".jpeg" || entry.path().extension() == ".pdf")
          std::filesystem::remove(entry.path());
    }
  }
  setpdfvsjpegcounters(state, jpegs, pdfs);
}
BENCHMARK(BM_OrderJobPdfVsJpeg)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
