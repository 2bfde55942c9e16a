/*
 * Turns the order held in the session into a new order record, and into a one-line text of its
 * lenses and treatments. makeneworderrec has makeneworderhead fill the record first and then sets
 * further fields of the same record, so what it sets itself wins over the head's values;
 * makefeatures reads the session alone and needs no earlier call.
 */
#include "exchange/jobdata/neworderrec.h"

#include "exchange/jobdata/jobdatalist.h"
#include "foundation/delimited.h"
#include "orderdb/dborder.h"
#include "orderrules/jobs/neworderhead.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

void makeneworderrec(tQVRDatadefn& session, TDBorder& pdborder, bool fullmode) {
  makeneworderhead(session.Usersessiondata ? session.Usersessiondata->UserAccount : std::string(),
                   session.inp.jobreference, pdborder);
  tdborderrec& r = pdborder.orderrec;
  r.ReceivedDate.clear();
  r.JobTray = session.inp.jobtray;
  r.Job_Data.clear();
  if (fullmode) {
    StringList lines;
    makejobdatalist(session, lines, false);
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) r.Job_Data += "\r\n";
      r.Job_Data += lines[k];
    }
  }
  // One blank, filled in place: GCC 12 warns falsely (-Wrestrict) about
  // assigning a short literal to a string at -O2.
  r.Track_Data.assign(1, ' ');
  r.TargetDays = 0;
}

std::string makefeatures(const tQVRDatadefn& session) {
  const tInputdefn& i = session.inp;
  StringList features = {i.rlensdescrip};
  // The codes decide, not the descriptions: two different codes with one description write that
  // description twice.
  if (i.rlenscode != i.llenscode) features.push_back(i.llensdescrip);
  features.push_back(i.rcoatdescrip);
  if (i.rcoatcode != i.lcoatcode) features.push_back(i.lcoatdescrip);
  if (!session.nullcode(i.rtintcode) || !session.nullcode(i.ltintcode)) features.push_back("HAS TINT");
  if (!session.nullcode(i.ruvcode) || !session.nullcode(i.luvcode)) features.push_back("HAS UV");
  return joindelimited(features, ':');
}

}  // namespace brevanth
