/*
 * Lists the CUPS queues, reads the chosen queue's papers when first needed, and turns drawn pages
 * into one print job. BeginDoc opens a page bitmap, NewPage packs it into a PDF and starts
 * another, and EndDoc packs the last one and sends the document; Abort drops it. No page reaches
 * the print server before EndDoc. The chosen queue and paper are indexes, -1 for none, and the
 * font is carried from page to page and between jobs.
 */
#include "platform/printer.h"

#include <cups/cups.h>

#include <cmath>
#include <cstring>

#include "platform/asciicase.h"
#include "platform/pdfwriter.h"

namespace brevanth {

namespace {

// Frees the whole list on leaving the scope, also when copying a name throws.
struct DestsOwner {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestsOwner() { cupsFreeDests(count, dests); }
};
struct DestDeleter {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
struct HttpDeleter {
  void operator()(http_t* h) const { httpClose(h); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;
using HttpPtr = std::unique_ptr<http_t, HttpDeleter>;

// Ties a paper's common name to the number callers select it by.
struct KnownPaper {
  const char* name;
  int number;
};
// The platform's paper numbers of the common sizes.
constexpr KnownPaper kKnownPapers[] = {
    {"Letter", 1},     {"Tabloid", 3},    {"Ledger", 4},     {"Legal", 5},
    {"Statement", 6},  {"Executive", 7},  {"A3", 8},         {"A4", 9},
    {"A5", 11},        {"B4", 12},        {"B5", 13},        {"Folio", 14},
    {"Quarto", 15},    {"10x14", 16},     {"11x17", 17},     {"Note", 18},
    {"Env9", 19},      {"Env10", 20},     {"Env11", 21},     {"Env12", 22},
    {"Env14", 23},     {"EnvDL", 27},     {"EnvC5", 28},     {"EnvC3", 29},
    {"EnvC4", 30},     {"EnvC6", 31},     {"EnvC65", 32},    {"EnvB4", 33},
    {"EnvB5", 34},     {"EnvB6", 35},     {"EnvMonarch", 37}, {"A6", 70},
};
// The table's numbers end at 70, so numbers handed out from here cannot clash with them.
constexpr int kFirstOwnNumber = 256;
// Hundredths of a millimetre, the unit CUPS uses for media sizes: 21000 is 210 mm.
constexpr int kA4Width = 21000, kA4Length = 29700;

// An inch is 2540 hundredths of a millimetre, so 2540 gives exactly kPixelsPerInch; other lengths
// round to the nearest pixel.
int mm100topixels(int mm100) {
  return static_cast<int>(std::lround(mm100 / 2540.0 * TPrinter::kPixelsPerInch));
}

// A media name as people know it: "iso_a4_210x297mm" is "A4".
std::string commonname(const char* media) {
  // A medium without a common name in the CUPS table keeps its full media name.
  if (pwg_media_t* pwg = pwgMediaForPWG(media); pwg && pwg->ppd && *pwg->ppd) return pwg->ppd;
  return media;
}

// Throws instead of returning null, so callers use the result unchecked.
DestPtr finddest(const std::string& name) {
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr));
  if (!dest) throw EPrinter("printer " + name + " is not known to CUPS: " + cupsLastErrorString());
  return dest;
}

// The local CUPS server (CUPS_SERVER or the client's setting), which serves
// every queue this machine lists, shared ones included.
HttpPtr connectserver(const std::string& name) {
  // A blocking connect that gives up after 30000 ms, so an unreachable server holds the caller for
  // a limited time.
  HttpPtr http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                            nullptr));
  if (!http) throw EPrinter("cannot reach the print server for printer " + name + ": " + cupsLastErrorString());
  return http;
}

}  // namespace

// 0 means no match, as no table entry has that number; loadpapers then assigns one of its own.
int papernumberofname(std::string_view name) {
  for (const KnownPaper& p : kKnownPapers)
    if (asciiequalnocase(name, p.name)) return p.number;
  return 0;
}

// Lives from BeginDoc to Abort, which EndDoc also calls. The page is the one being drawn and is
// not yet in the PDF; the size in points holds for all pages of the document.
struct TPrinter::Job {
  TPdfWriter pdf;
  std::unique_ptr<TBitmapImage> page;
  double widthpt = 0, heightpt = 0;
};

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

// Rebuilds the list and forgets the papers, since the old index may now mean another queue. The
// index stays -1 only when there are no queues.
void TPrinter::loadqueues() {
  names_.clear();
  descriptions_.clear();
  index_ = -1;
  DestsOwner owner;
  owner.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &owner.dests);
  for (int i = 0; i < owner.count; ++i) {
    const cups_dest_t& d = owner.dests[i];
    // An instance is a saved set of options for a queue already listed under the same name.
    if (d.instance) continue;
    const char* info = cupsGetOption("printer-info", d.num_options, d.options);
    names_.push_back(d.name);
    descriptions_.push_back(info ? info : "");
    // Skipped instances make the loop index differ from the list position: with A, A/draft and a
    // default B, B is entry 2 here but index 1 in names_.
    if (d.is_default) index_ = static_cast<int>(names_.size()) - 1;
  }
  if (index_ < 0 && !names_.empty()) index_ = 0;
  loaded_ = true;
  papersloaded_ = false;
  paper_ = -1;
}

const std::vector<std::string>& TPrinter::Printers() {
  if (!loaded_) loadqueues();
  return names_;
}

const std::vector<std::string>& TPrinter::Descriptions() {
  if (!loaded_) loadqueues();
  return descriptions_;
}

void TPrinter::Refresh() {
  if (printing_) throw EPrinter("the printer list cannot change while printing");
  // The CUPS library keeps the server it found first (CUPS_SERVER or the
  // client's settings) and its link to it: a list read again must come from
  // the server named now.
  cupsSetServer(nullptr);
  loadqueues();
}

int TPrinter::PrinterIndex() {
  if (!loaded_) loadqueues();
  return index_;
}

void TPrinter::SetPrinterIndex(int index) {
  if (!loaded_) loadqueues();
  if (index < 0 || index >= static_cast<int>(names_.size()))
    throw EPrinter("printer index " + std::to_string(index) + " is out of range");
  if (printing_) throw EPrinter("the printer cannot change while printing");
  // Choosing the current printer again keeps its papers and the selected paper; another printer
  // has to be asked for its own.
  if (index != index_) {
    index_ = index;
    papersloaded_ = false;
    paper_ = -1;
  }
}

std::string TPrinter::PrinterName() {
  const int i = PrinterIndex();
  return i < 0 ? std::string() : names_[i];
}

void TPrinter::SetCopies(int copies) {
  if (printing_) throw EPrinter("copies cannot change while printing");
  // Zero and negative counts become one copy.
  copies_ = copies < 1 ? 1 : copies;
}

void TPrinter::SetOrientation(TPrinterOrientation o) {
  if (printing_) throw EPrinter("the orientation cannot change while printing");
  orientation_ = o;
}

void TPrinter::loadpapers() {
  papers_.clear();
  // Set before the queries, so a printer that fails is not asked again on each call. Its papers
  // stay empty until another printer is chosen or the queues are read again.
  papersloaded_ = true;
  paper_ = -1;
  const std::string name = PrinterName();
  if (name.empty()) throw EPrinter("there is no printer");
  DestPtr dest = finddest(name);
  HttpPtr http = connectserver(name);
  InfoPtr info(cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) throw EPrinter("printer " + name + " gives no papers: " + cupsLastErrorString());
  const int count = cupsGetDestMediaCount(http.get(), dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
  int own = kFirstOwnNumber;
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    if (!cupsGetDestMediaByIndex(http.get(), dest.get(), info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
      continue;
    TPaper p;
    p.media = size.media;
    p.name = commonname(size.media);
    p.number = papernumberofname(p.name);
    // Numbers follow the server's order and are taken before the check for repeats: media X, X, Y,
    // none in the table, give X 256 and Y 258. Such a number therefore means something only for
    // this printer's current list.
    if (p.number == 0) p.number = own++;
    // A named size by its exact measure: drivers round theirs to points.
    const pwg_media_t* pwg = pwgMediaForPWG(size.media);
    // A4 rounded to 595 points would be 20990 wide instead of 21000.
    p.widthmm100 = pwg ? pwg->width : size.width;
    p.lengthmm100 = pwg ? pwg->length : size.length;
    bool seen = false;  // borderless variants repeat a size
    for (const TPaper& q : papers_) seen = seen || q.media == p.media;
    if (!seen) papers_.push_back(p);
  }
  cups_size_t def;
  // A default that is not among the papers leaves paper_ at -1, which the page sizes and the job
  // treat as A4.
  if (cupsGetDestMediaDefault(http.get(), dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT, &def))
    for (size_t i = 0; i < papers_.size(); ++i)
      if (papers_[i].media == def.media) paper_ = static_cast<int>(i);
}

std::vector<TPaper> TPrinter::Papers() {
  if (!papersloaded_) loadpapers();
  return papers_;
}

int TPrinter::PaperNumber() {
  if (!papersloaded_ && PrinterIndex() >= 0) {
    try {
      loadpapers();
    } catch (const EPrinter&) {
      // A printer whose papers cannot be read answers A4 (9) below, as one
      // without a default paper does.
    }
  }
  return paper_ < 0 ? 9 : papers_[paper_].number;
}

// An unknown number throws and leaves the earlier choice in place.
void TPrinter::SetPaperNumber(int number) {
  if (printing_) throw EPrinter("the paper cannot change while printing");
  if (!papersloaded_) loadpapers();
  for (size_t i = 0; i < papers_.size(); ++i)
    if (papers_[i].number == number) {
      paper_ = static_cast<int>(i);
      return;
    }
  throw EPrinter("printer " + PrinterName() + " has no paper number " + std::to_string(number));
}

int TPrinter::PageWidth() {
  // Called for its effect: it loads the papers if needed, so that paper_ is settled before it is
  // read.
  PaperNumber();
  const int w = paper_ < 0 ? kA4Width : papers_[paper_].widthmm100;
  const int l = paper_ < 0 ? kA4Length : papers_[paper_].lengthmm100;
  // Landscape swaps the sides: A4 then has a width of 29700 and a height of 21000, before
  // conversion to pixels.
  return mm100topixels(orientation_ == TPrinterOrientation::poPortrait ? w : l);
}

int TPrinter::PageHeight() {
  PaperNumber();
  const int w = paper_ < 0 ? kA4Width : papers_[paper_].widthmm100;
  const int l = paper_ < 0 ? kA4Length : papers_[paper_].lengthmm100;
  return mm100topixels(orientation_ == TPrinterOrientation::poPortrait ? l : w);
}

// Outside a job this is the canvas of a one-pixel bitmap at printer resolution, for setting the
// font and measuring. The reference must be fetched again after BeginDoc, NewPage, EndDoc or
// Abort, because the canvas in use changes and a finished page's bitmap is destroyed.
TCanvas& TPrinter::Canvas() {
  if (printing_ && job_ && job_->page) return job_->page->Canvas();
  if (!info_) {
    info_ = std::make_unique<TBitmapImage>(1, 1);
    info_->Canvas().PixelsPerInch = kPixelsPerInch;
    info_->Canvas().Font = font_;
  }
  return info_->Canvas();
}

void TPrinter::BeginDoc() {
  if (printing_) throw EPrinter("printing is already in progress");
  if (PrinterIndex() < 0) throw EPrinter("there is no printer to print on");
  // A font set on the canvas before printing becomes the font of the first page.
  if (info_) font_ = info_->Canvas().Font;
  job_ = std::make_unique<Job>();
  const int w = PageWidth(), h = PageHeight();
  // Points are derived from the rounded pixel size, so the picture fills its page without being
  // distorted; kPixelsPerInch pixels make 72 points.
  job_->widthpt = w * 72.0 / kPixelsPerInch;
  job_->heightpt = h * 72.0 / kPixelsPerInch;
  job_->page = std::make_unique<TBitmapImage>(w, h);
  job_->page->Canvas().PixelsPerInch = kPixelsPerInch;
  job_->page->Canvas().Font = font_;
  // Set last, so a failure while measuring or making the bitmap does not leave the printer marked
  // as printing.
  printing_ = true;
  pagecount_ = 1;
}

// Saves the font before the caller replaces or drops the bitmap that holds it.
void TPrinter::finishpage() {
  font_ = job_->page->Canvas().Font;
  std::string error;
  if (!job_->pdf.AddPage(*job_->page, job_->widthpt, job_->heightpt, &error))
    throw EPrinter("printer " + PrinterName() + ": " + error);
}

void TPrinter::NewPage() {
  if (!printing_) throw EPrinter("printing is not in progress");
  finishpage();
  // The size comes from the finished page, whose points were fixed in BeginDoc, so the pages stay
  // alike.
  const int w = job_->page->Width(), h = job_->page->Height();
  job_->page = std::make_unique<TBitmapImage>(w, h);
  job_->page->Canvas().PixelsPerInch = kPixelsPerInch;
  job_->page->Canvas().Font = font_;
  ++pagecount_;
}

// Also the normal clean-up of EndDoc, and harmless without a job. The font has to be read before
// the job is released.
void TPrinter::Abort() {
  if (job_ && job_->page) font_ = job_->page->Canvas().Font;
  job_.reset();
  printing_ = false;
  if (info_) info_->Canvas().Font = font_;
}

int TPrinter::EndDoc() {
  if (!printing_) throw EPrinter("printing is not in progress");
  std::string pdf, error;
  bool made = false;
  try {
    finishpage();
    made = job_->pdf.Finish(pdf, &error);
  } catch (...) {
    Abort();
    throw;
  }
  // The job is closed before the server is contacted, so a refused or failed transfer leaves the
  // printer ready for another BeginDoc. The document then exists only in the local string, and the
  // caller must draw it again to retry.
  Abort();
  const std::string name = PrinterName();
  if (!made) throw EPrinter("printer " + name + ": " + error);

  DestPtr dest = finddest(name);
  HttpPtr http = connectserver(name);
  InfoPtr info(cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) throw EPrinter("printer " + name + ": " + cupsLastErrorString());
  cups_option_t* options = nullptr;
  int count = 0;
  count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
  if (paper_ >= 0) count = cupsAddOption("media", papers_[paper_].media.c_str(), count, &options);
  else count = cupsAddOption("media", "iso_a4_210x297mm", count, &options);
  // The IPP values 3 and 4 stand for portrait and landscape.
  count = cupsAddOption("orientation-requested",
                        orientation_ == TPrinterOrientation::poPortrait ? "3" : "4", count, &options);
  // Takes over the options only after the last one is added, since adding can move the array; from
  // here they are freed on each return or throw.
  struct OptionsOwner {
    int n;
    cups_option_t* o;
    ~OptionsOwner() { cupsFreeOptions(n, o); }
  } owned{count, options};
  int jobid = 0;
  const std::string title = Title.empty() ? std::string("Print job") : Title;
  // IPP success codes up to this one include jobs accepted with some options ignored, replaced or
  // in conflict, so those count as taken.
  if (cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobid, title.c_str(), count, options) >
      IPP_STATUS_OK_CONFLICTING)
    throw EPrinter("printer " + name + " refused the job: " + cupsLastErrorString());
  // The final 1 marks this as the job's last document; the continue status means the server is
  // ready for the data.
  if (cupsStartDestDocument(http.get(), dest.get(), info.get(), jobid, title.c_str(), CUPS_FORMAT_PDF,
                            0, nullptr, 1) != HTTP_STATUS_CONTINUE)
    throw EPrinter("printer " + name + " refused the document: " + cupsLastErrorString());
  if (cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
    cupsFinishDestDocument(http.get(), dest.get(), info.get());
    throw EPrinter("printer " + name + ": the document could not be sent: " + cupsLastErrorString());
  }
  if (cupsFinishDestDocument(http.get(), dest.get(), info.get()) > IPP_STATUS_OK_CONFLICTING)
    throw EPrinter("printer " + name + " did not take the document: " + cupsLastErrorString());
  return jobid;
}

// Created at the first call and shared by all callers, so its printer choice and any job in
// progress are shared too.
TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

}  // namespace brevanth
