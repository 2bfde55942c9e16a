// The definition file of a print run and its page line.
//
// A print run finds its definition file (command line "defn=", the caller's
// options, then the files folder's layout_files, the local data folder and
// the program folder), loads its lines and notes every whole tag with its
// preview (the texts of the message tags) and the line step that the
// "<PRICEDROP>" (orders) or "<LINEDROP>" (purchase orders) element sets.
// Each step is written to the log list. A missing file gives no lines.
//
// The page line sets a page's fonts, shape scale, printer, paper, barcode
// font, copies and ask-for-printer from its ":"-separated fields.
#pragma once

#include <string>
#include <string_view>

#include "exchange/printing/layoutdefn.h"
#include "foundation/delimited.h"

namespace brevanth {

struct tlayoutfile {
  StringList lines;       // the page line first
  StringList calcfields;  // <TAG>=<preview> of every whole tag
  double linestep = 0;    // percent of the page height; 0 when not set
  std::string path;
  bool createmode = false;
};

void loadorderprintdefinitions(std::string_view options, tlayoutfile& file, StringList& log);
void loadpoprintdefinitions(std::string_view options, tlayoutfile& file, StringList& log);

// An element line without the label before its first "=" (a line without
// "=" trimmed).
std::string elementtext(std::string_view line);

// Fields 1 to `lastfield` (5, 8 or 9) of the page line into the defaults;
// `scale` gets field 3 as written. True for a portrait page.
bool readpageline(std::string_view line, int lastfield, tlayoutbasicdefn& d, double& scale);

// shapeskale from the page line's scale: portrait pages measure the drawing
// width against 210 mm, landscape ones the printer's page height against
// 297 mm; a scale of 0 counts as 1.
void setpageshapescale(tlayoutbasicdefn& d, double scale, bool portrait, int drawwidth,
                       int printerpageheight);

// "<NAME>,," for every name, after an empty line when `emptyfirst`.
bool writefieldcatalogue(const StringList& names, bool emptyfirst, std::string_view path);

}  // namespace brevanth
