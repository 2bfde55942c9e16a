// The laboratory's block of a purchase order, from the settings rows the
// data module read: a read of them that did not come prints no page with a
// blank name or VAT number, and the next print reads them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/listfiles.h"
#include "operations/orders/poobj.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/db/clientdataset.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/pofixture.h"

namespace brevanth {
namespace {

using test::POTest;

bool holds(const StringList& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The rows left stale by a failed read and the table gone when the module
// reads them again, as a reconnect does: the record is not kept as read.
TEST_F(POTest, ALaboratoryNotReadPrintsNoPageAndIsReadAgainAtTheNextPrint) {
  db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('Labname', 'Optics Ltd'), ('Labvat', 'GB123'), "
           "('VATStandard', '17.5')");
  open();
  ASSERT_TRUE(zyapp->CheckPOOpen("BUYER"));
  TQVRDataModule& m = conn_->module();
  ASSERT_EQ(m.LabConfigrec.labname, "Optics Ltd");
  poheaderdefn h;
  h.ponum = "1000";
  const std::string name = files_.path().string() + "/po.txt";

  m.cdsSettings.MarkStale();
  db_.exec("RENAME TABLE settings TO settings_away");
  m.Setcdsetc(nullptr);
  EXPECT_NE(m.LabConfigrec.notread.find("setting Labname not read"), std::string::npos) << m.LabConfigrec.notread;
  EXPECT_FALSE(po().MakePrintfile(h, {}, 30, name));
  EXPECT_FALSE(std::filesystem::exists(name));
  std::string why;
  EXPECT_FALSE(m.readlabsettings(why));
  EXPECT_NE(why.find("setting Labname not read: "), std::string::npos) << why;

  db_.exec("RENAME TABLE settings_away TO settings");
  ASSERT_TRUE(po().MakePrintfile(h, {}, 30, name));
  StringList lines;
  ASSERT_TRUE(loadlistfromfile(lines, name));
  EXPECT_TRUE(holds(lines, "Labname=Optics Ltd"));
  EXPECT_TRUE(holds(lines, "Labvat=GB123"));
  EXPECT_EQ(m.LabConfigrec.notread, "");
  EXPECT_EQ(m.LabConfigrec.VATStandardRate, 1750);
}

}  // namespace
}  // namespace brevanth
