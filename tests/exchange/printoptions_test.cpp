#include "exchange/printing/printoptions.h"

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(PrintOptionsTest, OutputWordsAreReadOutsideTheDefinitionPath) {
  test::TempDir dir;
  const std::string layout = dir.write("pdf_jpeg/purchase.layoutdefs", "1\n").string();
  struct Case {
    tprintrun run;
    std::string options;
    std::string path;
    bool pdf, jpeg;
  };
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
  };
  for (const Case& c : cases) {
    const tprintoptions o = readprintoptions(c.run, c.options);
    EXPECT_EQ(o.defnpath, c.path) << c.options;
    EXPECT_EQ(o.askspdf(), c.pdf) << c.options;
    EXPECT_EQ(o.asksjpeg(), c.jpeg) << c.options;
  }
}

}  // namespace
}  // namespace brevanth
