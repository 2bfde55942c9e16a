/*
 * Saves an upgrade script, shows its file name and runs it through the order module, handing
 * failures to the caller's report function.
 */
#include "orderdb/upgradescript.h"

#include <exception>

#include "foundation/dialogs.h"
#include "foundation/listfiles.h"
#include "orderdb/ordermodule.h"

namespace brevanth {

void saveandrunupgradescript(tordermodule* m, const StringList& script, const std::string& filename,
                             const std::function<void(const std::string&)>& report) {
  if (!savelisttofile(script, filename)) report("Cannot write " + filename);
  showmessagebox(filename, false, "");
  if (!m) {
    report("No database module to run " + filename);
    return;
  }
  try {
    std::string text;
    for (const std::string& line : script) text += line + "\r\n";
    m->ExecSQLRequest(text, true);
    // The call can return normally although a statement failed, so the flag is tested as well as
    // the exception caught.
    if (!m->ExecSQLSuccess) report("Error: not every statement of " + filename + " ran");
  } catch (const std::exception& e) {
    report(std::string("Error ") + e.what() + " trying to run " + filename);
  }
}

}  // namespace brevanth
