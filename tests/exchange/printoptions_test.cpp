/*
 * Runs readprintoptions over a table of option strings and checks the layout path and the pdf and
 * jpeg requests it returns. Many rows have pdf or jpeg inside folder and file names, since only
 * words outside the path count as requests. The kind of run matters too: a bare full path is taken
 * for a purchase but not for an order.
 */
#include "exchange/printing/printoptions.h"

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(PrintOptionsTest, OutputWordsAreReadOutsideTheDefinitionPath) {
  test::TempDir dir;
  const std::string layout = dir.write("pdf_jpeg/purchase.layoutdefs", "1\n").string();
  // Folder and file name both hold a blank, and the last word is pdf. The path has to come back
  // whole with no PDF asked for; with jpeg after it, only that last word is an output request.
  const std::string named = dir.write("lab layouts/purchase pdf", "1\n").string();
  struct Case {
    tprintrun run;
    std::string options;
    std::string path;
    bool pdf, jpeg;
  };
  // In the third row the blanks inside the quotes are trimmed from the path; in the fourth the
  // closing quote is missing and the path runs to the end of the text.
  const Case cases[] = {
      {tprintrun::order, "\"defn=/srv/pdfcheck/order.layoutdefs\" jpeg", "/srv/pdfcheck/order.layoutdefs", false, true},
      {tprintrun::order, "\"DEFN=/srv/jpegs/order.layoutdefs\" PDF", "/srv/jpegs/order.layoutdefs", true, false},
      {tprintrun::order, "\"defn= /srv/pdf/order.layoutdefs \" ", "/srv/pdf/order.layoutdefs", false, false},
      {tprintrun::order, "\"defn=/srv/pdf/order.layoutdefs", "/srv/pdf/order.layoutdefs", false, false},
      {tprintrun::order, "pdf", "", true, false},
      {tprintrun::order, " Jpeg ", "", false, true},
      {tprintrun::order, "", "", false, false},
      {tprintrun::purchase, layout, layout, false, false},
      {tprintrun::purchase, "/srv/pdfcheck/layout_files/purchase.layoutdefs",
       "/srv/pdfcheck/layout_files/purchase.layoutdefs", false, false},
      {tprintrun::purchase, "\"DEFN=" + layout + "\" pdf", layout, true, false},
      {tprintrun::purchase, "\"DEFN=" + layout + "\" jpeg", layout, false, true},
      {tprintrun::purchase, "pdf", "", true, false},
      {tprintrun::purchase, "jpeg", "", false, true},
      // Blanks before the quote: the quoted path all the same.
      {tprintrun::order, " \"defn=/srv/pdfcheck/order.layoutdefs\"", "/srv/pdfcheck/order.layoutdefs", false, false},
      {tprintrun::order, "\t \"DEFN=/srv/pdf/order.layoutdefs\" jpeg", "/srv/pdf/order.layoutdefs", false, true},
      {tprintrun::purchase, "  \"DEFN=" + layout + "\" ", layout, false, false},
      // A purchase order's bare path, then output words after a blank.
      {tprintrun::purchase, layout + " pdf", layout, true, false},
      {tprintrun::purchase, layout + "  PDF jpeg ", layout, true, true},
      {tprintrun::purchase, "/srv/none/purchase.layoutdefs jpeg", "/srv/none/purchase.layoutdefs", false, true},
      {tprintrun::purchase, named, named, false, false},
      {tprintrun::purchase, named + " jpeg", named, false, true},
      {tprintrun::purchase, "purchase.layoutdefs pdf", "", true, false},
      // The order print names its file only in the quoted form.
      {tprintrun::order, "/srv/lab/order.layoutdefs pdf", "", true, false},
  };
  for (const Case& c : cases) {
    const tprintoptions o = readprintoptions(c.run, c.options);
    // The options text goes into each failure message, as it tells which row went wrong.
    EXPECT_EQ(o.defnpath, c.path) << c.options;
    EXPECT_EQ(o.askspdf(), c.pdf) << c.options;
    EXPECT_EQ(o.asksjpeg(), c.jpeg) << c.options;
  }
}

}  // namespace
}  // namespace brevanth
