// The texts an order layout's tags show: a page's name=value lines looked
// up by the element's tag, per-eye items, number formats, code-to-text
// tags, lens shapes, kit items and the delivery and credit messages.
//
// A page value is found by name ignoring case, the first line winning. A
// tag whose value holds several items ("|"-separated price columns and
// lines) is a multi-line value: the print run draws it one item per line.
#pragma once

#include <string>

#include "exchange/printing/layoutdefn.h"
#include "foundation/delimited.h"

namespace brevanth {

struct torderpage {
  StringList lines;             // the page's name=value lines
  const StringList* calcfields = nullptr;  // <TAG>=<preview> of the layout
  bool credit = false;          // the page's TotalNett is below 0
  bool kitloaded = false;
  StringList kit;               // the page's KIT value as name=value lines

  // The value of the first line of that name; empty when none.
  std::string value(std::string_view name) const;
};

// Sets the element's preview from the page when its field is a tag. True
// when the tag is a multi-line value, whose name then is in `multiline`.
bool fillorderpreview(tlayoutdefn& e, torderpage& page, std::string& multiline);

}  // namespace brevanth
