#include "recordtables/tables/allocation.h"

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr int32_t kAllocationFlushCount = 25;

}  // namespace

std::string invallocdefn::makeInvenJobLineno() const { return invencode + "|" + jobnum + "|" + padzeros(linenum, 3); }

void invallocdefn::decodekey(const std::string& s) {
  StringList fields;
  splitdelimited(s, fields, '|');
  invencode = getlistitem(fields, 0);
  jobnum = getlistitem(fields, 1);
  linenum = getlistitem(fields, 2);
}

namespace {

constexpr tjarcolumn<invallocdefn> kInvallocColumnTable[] = {
    {1, &invallocdefn::invencode}, {2, &invallocdefn::jobnum},      {3, &invallocdefn::linenum},
    {4, &invallocdefn::quantity},  {5, &invallocdefn::lastupdated},
};

}  // namespace

bool tzyinvalloc::createinvalloctable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `inv_alloc` (";
  addvarcharplaincolumn(sql, "InvenJobLineno", 60);
  addvarcharcolumn(sql, "Invencode", 44);
  addvarcharcolumn(sql, "Jobnum", 10);
  addvarcharcolumn(sql, "Lineno", 4);
  addintcolumn(sql, "Quantity", 5);
  addcharcolumn(sql, "LastUpdated", 12);
  sql += "PRIMARY KEY (`InvenJobLineno`),INDEX `Index 2` (`Jobnum`))";
  return createzytable(*this, db, "inv_alloc", sql);
}

bool tzyinvalloc::openprimary(const std::string& databasename) {
  open(databasename, "inv_alloc", 0);
  return TableOpen;
}

bool tzyinvalloc::opensecondary(const std::string& databasename) {
  open(databasename, "inv_alloc", 2);
  return TableOpen;
}

bool tzyinvalloc::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyinvalloc::getself2() {
  setkeys(makekey2());
  return findkey();
}

bool tzyinvalloc::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyinvalloc::mapfields() { jarreadcolumns(*this, d, kInvallocColumnTable); }

void tzyinvalloc::loadfields() { jarwritecolumns(*this, d, kInvallocColumnTable, {{0, makekey()}}); }

bool tzyinvalloc::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyinvalloc::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

int32_t tzyinvalloc::readinvencode(const std::string& pInvencode) {
  if (!runsql("select * from `inv_alloc` where `InvenJobLineno` like " + zysqllikeprefix(pInvencode + "|"))) return 0;
  return numberofrecords();
}

int32_t tzyinvalloc::readjobnum(const std::string& pJobnum) {
  if (!runsql("select * from `inv_alloc` where `JobNum` like " + zysqllikeprefix(pJobnum))) return 0;
  return numberofrecords();
}

int32_t tzyinvalloc::readallrecords() {
  const int32_t saved = limitcount;
  limitcount = -1;
  const bool loaded = runsql("select * from `inv_alloc`");
  limitcount = saved;
  return loaded ? numberofrecords() : 0;
}

int32_t tzyinvalloc::getallocated(const std::string& pInvencode) {
  if (readinvencode(pInvencode) == 0) return 0;
  int32_t total = 0;
  WhileNotEOF([this, &total] {
    mapfields();
    total += d.quantity;
  });
  return total;
}

bool tzyinvalloc::addallocations(const std::vector<std::string>& lines, const std::string& stamp) {
  bool stored = true;
  for (const auto& line : lines) {
    cleardata();
    d.decodekey(getnamepart(line));
    d.quantity = strtointsafe(getvaluepart(line));
    d.lastupdated = stamp;
    if (adddata()) continue;
    const std::string why = zylayererror();
    Quicklog("Allocation " + makekey() + " not stored: " + why);
    // A line whose key is taken is dropped alone; any other refusal (a lost
    // link, a killed statement) is a line the list wanted and did not get.
    if (posignorecase("Key violat", why) == 0 && posignorecase("Duplicate entry", why) == 0) stored = false;
  }
  return stored;
}

bool tzyinvalloc::loadallocation(const std::vector<std::string>& alloclist, const std::string& jobnum) {
  discarderrors = true;
  const std::string stamp = datetimetoyymmddhhmmss(Now());
  // A refused change cancels every change still pending with it: applied
  // one by one, a list line whose key is taken loses only itself, not the
  // deletes and lines before it. Later writes go 25 at a time.
  flushcount = 0;
  tnamevaluelist wanted(&alloclist);
  // Rows are deleted for what the result holds: it must be the server's
  // rows now, not the rows a same query loaded a moment ago and that this
  // object has added to since.
  clearlastsql();
  // A read or a delete that fails stops the replacement there: without the
  // server's rows, or on a link that failed, the rest could not be right.
  bool ok = true;
  auto fail = [&](const std::string& what) {
    Quicklog("Allocations " + what + ": " + zylayererror());
    zyseterror(10, "Allocations " + what);
    ok = false;
  };

  if (!jobnum.empty()) {
    if (!zyrunsql(*this, "select * from `inv_alloc` where `Jobnum` = " + zysqlliteral(jobnum))) {
      fail("of job " + jobnum + " not read, none replaced");
    } else {
      for (int32_t left = numberofrecords(); left > 0; --left) {
        if (!gotofirst()) break;
        if (!deleterecord()) {
          fail("of job " + jobnum + " not deleted, none added");
          break;
        }
      }
      if (ok && !forceflush()) fail("of job " + jobnum + " not deleted, none added");
      if (ok && !addallocations(alloclist, stamp)) fail("of job " + jobnum + " not all stored");
    }
  } else {
    readallrecords();
    if (rowsstale()) {
      fail("not read, none replaced");
    } else {
      std::vector<std::string> keys;
      WhileNotEOF([this, &keys] { keys.push_back(getfield(0)); });
      // The keys are looked up among the rows just loaded; fetching them
      // again before every look-up would only apply the pending changes early.
      const bool savedrefresh = refreshonfind;
      refreshonfind = false;
      for (const auto& key : keys) {
        setkeys(key);
        if (!findkey()) continue;
        const std::string value = wanted.getvalue(key);
        if (!value.empty()) {
          readdata();
          d.quantity = strtointsafe(value);
          d.lastupdated = stamp;
          if (!updatedata()) {
            fail(key + " not updated, the rest not replaced");
            break;
          }
          wanted.removename(key);
        } else if (!deleterecord()) {
          fail(key + " not deleted, the rest not replaced");
          break;
        }
      }
      refreshonfind = savedrefresh;
      if (ok && !forceflush()) fail("not replaced");
      if (ok) {
        std::vector<std::string> added;
        wanted.exportlist(&added);
        if (!addallocations(added, stamp)) fail("not all stored");
      }
    }
  }
  if (!forceflush()) fail("not all stored");
  flushcount = kAllocationFlushCount;
  return ok;
}

}  // namespace brevanth
