/*
 * Selects a dataset's index for one field, adding the index when no definition fits.
 */
#include "orderdb/clientindex.h"

#include <exception>

#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"

namespace brevanth {

std::string makeindexname(std::string_view fieldname) { return std::string(fieldname) + "__Idx"; }

bool addclientindex(TClientDataSet& cds, std::string_view fieldname) {
  try {
    if (fieldname.empty()) {
      cds.SetIndexName("");
      cds.SetIndexFieldNames("");
      return false;
    }
    TIndexDefs& defs = cds.IndexDefs();
    // Brings the definitions up to date first, as the search and the count below rely on them.
    defs.Update();
    std::string wanted = makeindexname(fieldname);
    bool found = false;
    for (int i = 0; i < defs.Count(); ++i) {
      const TIndexDef& d = defs[i];
      if (d.Name == wanted) {
        found = true;
      } else if (asciiequalnocase(d.Fields, fieldname)) {
        found = true;
        wanted = d.Name;
      }
    }
    if (found) {
      cds.SetIndexName(wanted);
      return true;
    }
    // AddIndex's effect is judged by the count: true here means the index was added, not that it
    // is current.
    const int before = defs.Count();
    cds.AddIndex(wanted, fieldname);
    return defs.Count() > before;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace brevanth
