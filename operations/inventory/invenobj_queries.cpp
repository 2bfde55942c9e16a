// tInvenObj: transaction queries, the transaction report and the issue sums.
// Every value reaches SQL as an escaped literal.
#include <exception>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "operations/inventory/invenobj.h"
#include "platform/formatsettings.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Builds SELECT statements over inv_tx and leaves their rows in the shared table object that
// zyinvtxobj() returns. The read methods turn their arguments into conditions and hand the
// statement to runtx, which makes a missing table or a std::exception a plain false. A caller then
// walks the rows with gotofirst, gotonext and readdata. reporttx and findissues query and walk the
// rows themselves, while findissuestolist runs no query and totals the rows already loaded.
bool runtx(const std::string& sql) {
  tzyinvtx* t = zyinvtxobj();
  if (!t) return false;
  try {
    return t->runsql(sql);
  } catch (const std::exception&) {
    return false;
  }
}

// Widens two days to full stamps so that both end days count whole: "240301" and "240302" give
// "240301000000" to "240302235959". The outer brackets keep the pair one term when it is joined to
// others.
std::string daterange(const std::string& start, const std::string& end) {
  return "((Datetime >= " + zysqlliteral(start + "000000") + ") and (Datetime <= " + zysqlliteral(end + "235959") +
         "))";
}

bool isletter(char32_t c) { return c >= U'A' && c <= U'Z'; }

std::string txcodeprefix(const std::string& code, const std::string& startdate, const std::string& enddate) {
  std::string sql = "Select * FROM inv_tx WHERE code LIKE " + zysqllikeprefix(code);
  // A range needs both ends: with only one date given the condition is dropped and lines of every
  // date come back.
  if (!startdate.empty() && !enddate.empty()) sql += " and " + daterange(startdate, enddate);
  return sql;
}

}  // namespace

bool tInvenObj::readtx(char32_t txtype, int64_t txnum, const std::string& day, const std::string& codeprefix,
                       const std::string& fromdate, const std::string& todate) {
  StringList conditions;
  if (!codeprefix.empty()) conditions.push_back("(Code like " + zysqllikeprefix(codeprefix) + ")");
  // A capital letter asks for that type alone and '+' for I, R, C and J together; any other
  // character leaves the type open.
  if (isletter(txtype))
    conditions.push_back("(TxType = " + zysqlliteral(zychartext(txtype)) + ")");
  else if (txtype == U'+')
    conditions.push_back("(TxType in (\"I\",\"R\",\"C\",\"J\"))");
  if (txnum > 0) conditions.push_back("(TxNum = " + int64tostrsafe(txnum) + ")");
  // The day is matched as the start of the stamp, so "240301" takes one day and "2403" the whole
  // month.
  if (!day.empty()) conditions.push_back("(Datetime like " + zysqllikeprefix(day) + ")");
  if (!fromdate.empty() && !todate.empty()) conditions.push_back(daterange(fromdate, todate));
  std::string sql = "Select * FROM inv_tx";
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  return runtx(sql + " LIMIT 500000");
}

bool tInvenObj::readtxafter(const std::string& codeprefix, const std::string& stamp) {
  tzyinvtx* t = zyinvtxobj();
  // runtx is false when t is null, and the && then stops before t is used. A query that ran may
  // still have found nothing, hence the row count.
  return runtx("select * from inv_tx WHERE (`Code` like " + zysqllikeprefix(codeprefix) + ") and (`DateTime` > " +
               zysqlliteral(stamp) + ")") &&
         t->numberofrecords() > 0;
}

bool tInvenObj::readtxfortxnum(char32_t txtype, int64_t txnum) {
  return runtx("Select * FROM inv_tx WHERE (TxType = " + zysqlliteral(zychartext(txtype)) + ") and (TxNum = " +
               int64tostrsafe(txnum) + ")");
}

bool tInvenObj::readtxrecords(const std::string& code, const std::string& dia, const std::string& sph,
                              const std::string& cyl, const std::string& startdate, const std::string& enddate) {
  std::string sub;
  // Without dia the upper-cased product code is the prefix, and sph and cyl are ignored; with it
  // the full item code is made. The sub text is not needed here.
  const std::string item = dia.empty() ? uppercasestr(code) : MakeInvencode(code, dia, sph, cyl, sub);
  return runtx(txcodeprefix(item, startdate, enddate));
}

bool tInvenObj::readSFtxrecords(const std::string& code, const std::string& dia, const std::string& base,
                                const std::string& add, const std::string& eye, const std::string& startdate,
                                const std::string& enddate) {
  std::string sub;
  const std::string item = dia.empty() ? uppercasestr(code) : MakeInvenSFcode(code, dia, base, add, eye, sub);
  return runtx(txcodeprefix(item, startdate, enddate));
}

bool tInvenObj::readCLtxrecords(const std::string& code, int32_t base, int32_t power, int32_t add, int32_t cyl,
                                int32_t axis, const std::string& startdate, const std::string& enddate) {
  std::string sub;
  // Here base decides: at 0 or less the product code alone is the prefix, and power, add, cyl and
  // axis are ignored.
  const std::string item = base > 0 ? MakeinvenCLcode(code, base, power, add, cyl, axis, sub) : uppercasestr(code);
  return runtx(txcodeprefix(item, startdate, enddate));
}

bool tInvenObj::readframetxrecords(const std::string& code, const std::string& eye, const std::string& bridge,
                                   const std::string& colour, const std::string& startdate,
                                   const std::string& enddate, const std::string& consignment) {
  std::string sub;
  std::string item = eye.empty() ? uppercasestr(code)
                                 : MakeInvenFramecode(code, strtointsafe(eye), strtointsafe(bridge), colour, sub);
  // The consignment goes in front of the finished code as it stands: "C1" with code "abc" and no
  // eye looks for "C1*ABC".
  if (!consignment.empty()) item = consignment + "*" + item;
  return runtx(txcodeprefix(item, startdate, enddate));
}

bool tInvenObj::readtxbetweendates(const std::string& codeprefix, const std::string& startdate,
                                   const std::string& enddate, const StringList& types) {
  std::string sql = "Select * FROM inv_tx ";
  sql += codeprefix.empty() ? "WHERE Code <> \"\"" : "WHERE code LIKE " + zysqllikeprefix(codeprefix);
  if (!startdate.empty() && !enddate.empty()) sql += " and " + daterange(startdate, enddate);
  if (!types.empty()) sql += " and (`TxType` in " + zysqlinlist(types) + ")";
  return runtx(sql);
}

// The two points are used as full stamps, with no time added as daterange does. The result stays
// empty when there is no table, and holds a single error text when the read failed.
void tInvenObj::reporttx(const std::string& startpoint, const std::string& endpoint, const StringList& types,
                         StringList& result) {
  result.clear();
  StringList conditions;
  if (!startpoint.empty() && !endpoint.empty())
    conditions.push_back("((Datetime >= " + zysqlliteral(startpoint) + ") and (Datetime <= " +
                         zysqlliteral(endpoint) + "))");
  StringList letters;
  for (const std::string& t : types)
    if (!trimstr(t).empty()) letters.push_back(trimstr(t));
  if (!letters.empty()) conditions.push_back("(TxType in " + zysqlinlist(letters) + ")");
  std::string sql = "Select * FROM inv_tx";
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  tzyinvtx* t = zyinvtxobj();
  if (!t) return;
  try {
    if (!t->runsql(sql)) {
      result.push_back(zylayererror());
      return;
    }
  } catch (const std::exception& e) {
    result.push_back(e.what());
    return;
  }
  const char sep = ProcessFormatSettings().ListSeparator;
  for (bool more = t->gotofirst(); more; more = t->gotonext()) {
    t->readdata();
    const invtxdefn& r = t->d;
    std::string line;
    for (const std::string& f :
         {r.prodcode, zychartext(r.txtype), inttostrsafe(r.Txnum), inttostrsafe(r.Qty), inttostrsafe(r.NewLevel),
          r.DateTime, amounttostr(r.Cost), r.Reference, r.Supplier, r.OperatorID, amounttostr(r.Cost),
          inttostrsafe(r.Linenum)})
      appenddelimitedfield(line, f, sep);
    result.push_back(line);
  }
}

int32_t tInvenObj::findissues(const std::string& code) {
  tzyinvtx* t = zyinvtxobj();
  if (!t || !runtx("select * from inv_tx where `Code` like " + zysqllikeprefix(uppercasestr(code)) +
                   " order by `Code`"))
    return 0;
  int32_t sum = 0;
  for (bool more = t->gotofirst(); more; more = t->gotonext()) {
    t->readdata();
    if (!sameprefixignorecase(t->d.prodcode, code)) break;
    if (t->d.txtype == U'I' || t->d.txtype == U'J')
      sum += t->d.Qty;
    else if (t->d.txtype == U'O')
      sum = 0;
  }
  return sum;
}

int32_t tInvenObj::findissuestolist(tnamevaluelist& list) {
  list.clear();
  tzyinvtx* t = zyinvtxobj();
  if (!t) return 0;
  std::string group;
  int32_t sum = 0;
  bool any = false;
  auto close = [&]() {
    if (any && sum != 0) list.setnamevalue(group, inttostrsafe(sum));
  };
  for (bool more = t->gotofirst(); more; more = t->gotonext()) {
    t->readdata();
    // A change of code ends an item's total, so the loaded rows must hold each item's lines
    // together and in time order.
    if (!any || t->d.prodcode != group) {
      close();
      group = t->d.prodcode;
      sum = 0;
      any = true;
    }
    if (t->d.txtype == U'I' || t->d.txtype == U'J')
      sum += t->d.Qty;
    else if (t->d.txtype == U'O')
      sum = 0;
  }
  // No row follows the last item to close it. With no rows at all, any is still false and nothing
  // is stored.
  close();
  return 0;
}

}  // namespace brevanth
