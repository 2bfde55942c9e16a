/*
 * Finds and loads the layout definition of an order or purchase order run, and handles the small
 * text formats that go with it. Both public loaders go through loaddefinitions, which settles on a
 * path, loads the lines and decodes them once for their whole tags and line step. The page line is
 * left undecoded there: readpageline takes it apart later, and the scale it hands back goes on to
 * setpageshapescale.
 */
#include "exchange/printing/layoutfiles.h"

#include "exchange/printing/printoptions.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The definition file the caller's options name, when it exists.
std::string optionspath(tprintrun run, std::string_view options, StringList& log) {
  // The result is empty both when no file is named and when the named one does not exist, so the
  // caller goes on to search the folders.
  const tprintoptions o = readprintoptions(run, options);
  if (run == tprintrun::order && o.quoted) log.push_back(o.defnpath);
  if (o.defnpath.empty()) return {};
  if (fileexists(o.defnpath)) return o.defnpath;
  if (run == tprintrun::order) log.push_back("Missing:" + o.defnpath);
  return {};
}

void loaddefinitions(tprintrun run, std::string_view options, tlayoutfile& file, StringList& log) {
  file = tlayoutfile{};
  const std::string name = run == tprintrun::order ? "printorder.layoutdefs" : "printPO.layoutdefs";
  file.createmode = cmdlineparampresent("create");
  std::string path;
  // A path from the command line is taken as it stands, without a check that it exists. The
  // options are only looked at when there is none.
  if (!findcmdlineparam("defn", path) || path.empty()) {
    path.clear();
    if (!trimview(options).empty()) path = optionspath(run, options, log);
    if (path.empty()) {
      const std::string shared = getfilesfolder() + "layout_files/" + name;
      const std::string local = getlocalfolder() + name;
      // The program folder is the last resort and is not checked, so the path is set even when no
      // definition file exists.
      path = fileexists(shared) ? shared : fileexists(local) ? local : getexefolder() + name;
    }
  }
  file.path = path;
  log.push_back("Definition file:" + path);
  loadlistfromfile(file.lines, path);
  tlayoutdefn element(tlayoutdefn::kNoPrinterState);
  for (size_t i = 1; i < file.lines.size(); ++i) {
    element.layoutdecode(file.lines[i]);
    if (!element.calcfield()) continue;
    file.calcfields.push_back(element.lyfield + "=" + element.lypreview);
    const bool step = run == tprintrun::order ? asciiequalnocase(element.lyfield, "<PRICEDROP>")
                                         : element.lyfield == "<LINEDROP>";
    if (step) file.linestep = element.lyy;
  }
  log.push_back("Definitions:" + std::to_string(file.lines.size()));
}

}  // namespace

void loadorderprintdefinitions(std::string_view options, tlayoutfile& file, StringList& log) {
  loaddefinitions(tprintrun::order, options, file, log);
}

void loadpoprintdefinitions(std::string_view options, tlayoutfile& file, StringList& log) {
  loaddefinitions(tprintrun::purchase, options, file, log);
}

std::string elementtext(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? trimstr(line) : std::string(line.substr(eq + 1));
}

bool readpageline(std::string_view line, int lastfield, tlayoutbasicdefn& d, double& scale) {
  StringList f;
  splitdelimited(line, f, ':');
  // Pads a short line with empty fields so that the fixed indexes below stay in range, and drops
  // fields after the tenth.
  f.resize(10);
  d.standardfont = f[1];
  d.fixedfont = f[2];
  scale = strtofloatsafe(f[3]);
  d.printercorr = strtofloatsafe(f[4]);
  d.printer = f[5];
  if (lastfield >= 8) {
    d.papername = f[6];
    d.barcodefont = f[7];
    d.copies = f[8];
  }
  if (lastfield >= 9) d.askforprinter = f[9] == "1";
  return !f[0].empty() && f[0][0] == '1';
}

void setpageshapescale(tlayoutbasicdefn& d, double scale, bool portrait, int drawwidth,
                       int printerpageheight) {
  // Pixels per millimetre of the page: a portrait width of 2481 gives 2481 / 210 = 11.81, and a
  // page line scale of 0.5 makes that 5.91.
  const double permm = portrait ? drawwidth / 210.0 : printerpageheight / 297.0;
  d.shapeskale = scale == 0 ? permm : scale * permm;
}

bool writefieldcatalogue(const StringList& names, bool emptyfirst, std::string_view path) {
  StringList lines;
  if (emptyfirst) lines.push_back("");
  for (const std::string& n : names) lines.push_back(joindelimited({"<" + n + ">", "", ""}, ','));
  return savelisttofile(lines, path);
}

}  // namespace brevanth
