#include "operations/orders/voucherobj.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "foundation/takenfile.h"
#include "operations/common/opentable.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Archives older than this many days are purged at each import.
constexpr double kArchiveDays = 93;
// What the file's own name says while the import holds it.
constexpr const char* kTaking = "importing";

}  // namespace

tVoucherObj::tVoucherObj(zydataapp* owner) : callingobj(owner) {}

zydataapp* tVoucherObj::app() const { return callingobj ? callingobj : zyapp; }

void tVoucherObj::report(const std::string& message) {
  if (zydataapp* a = app()) a->addopenlog(message);
}

void tVoucherObj::openvouchertable(zydataapp& a, const std::string& database) {
  if (a.vouchertableobj) {
    Voucher = a.vouchertableobj->TableOpen;
    return;
  }
  a.vouchertableobj = std::make_unique<tzyvoucher>();
  tzyvoucher& t = *a.vouchertableobj;
  try {
    if (a.dbobj->tableexistsindatabase("vouchers") == treadanswer::none && t.createvouchertable(*a.dbobj)) t.close();
    Voucher = t.openprimary(database);
    t.refreshonfind = false;
  } catch (const std::exception& e) {
    Voucher = false;
    report(std::string("Open failed vouchers ") + e.what());
  }
  if (!Voucher) a.vouchertableobj.reset();
}

void tVoucherObj::openproductstable(zydataapp& a, const std::string& database) {
  if (a.vouchprodobj) {
    Products = a.vouchprodobj->TableOpen;
    return;
  }
  a.vouchprodobj = std::make_unique<tzyvouchproducts>();
  tzyvouchproducts& t = *a.vouchprodobj;
  try {
    if (a.dbobj->tableexistsindatabase("voucher_products") == treadanswer::none && t.createvouchproductstable(*a.dbobj))
      t.close();
    Products = t.opentable(database);
    t.refreshonfind = false;
  } catch (const std::exception& e) {
    Products = false;
    report(std::string("Open failed voucher_products ") + e.what());
  }
  if (!Products) a.vouchprodobj.reset();
}

void tVoucherObj::OpenVoucher(const std::string& userid) {
  Voucheruser = userid;
  zydataapp* a = app();
  if (!a || !a->dbobj) {
    if (a) a->addopenlog("Open failed vouchers: the business database is not open");
    return;
  }
  const std::string database = a->dbobj->databasename;
  openvouchertable(*a, database);
  if (Voucher) openproductstable(*a, database);
  Voucheropened = Voucher && Products;
  if (Voucheropened) AutoImportVoucher("");
}

void tVoucherObj::CloseVoucher() {
  zydataapp* a = app();
  if (!a) return;
  if (a->vouchertableobj) {
    a->vouchertableobj->close();
    a->vouchertableobj.reset();
  }
  if (a->vouchprodobj) {
    a->vouchprodobj->close();
    a->vouchprodobj.reset();
  }
  Voucher = Products = Voucheropened = false;
}

bool tVoucherObj::flush() {
  zydataapp* a = app();
  if (!a) return true;
  return flushbusinesstables({a->vouchertableobj.get(), a->vouchprodobj.get()},
                             [this](const std::string& line) { report(line); });
}

void tVoucherObj::archive(ttakenfile& file) {
  const std::string& filename = file.original();
  const std::string folder = addtrailingdelimiter(std::filesystem::path(filename).parent_path().string(), '/') +
                             "Voucherarc/";
  // A file read where it stands is never moved (its moveto says why): no
  // folder is made for it.
  std::error_code ec;
  if (!file.inplace()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    // "File exists" alone would not say what is in the way.
    std::error_code typeerror;
    const auto there = std::filesystem::status(removetrailingdelimiter(folder), typeerror);
    const bool fileinway = std::filesystem::exists(there) && !std::filesystem::is_directory(there);
    report("Cannot create " + folder + ": " + (fileinway ? "a file stands where the folder goes" : ec.message()));
    report(file.putback("is not archived"));
    return;
  }
  const std::string stem = folder + getfilenamenoext(filename) + "_" + datetimetoyymmddhhmmss(Now());
  // Two imports in one second must not replace the earlier archive. Only
  // 183 leaves the file under its own name to try again; the words of any
  // other failure say where it stands.
  int result = file.moveto(stem + ".csv");
  for (int n = 1; result == 183 && n < 1000; ++n) result = file.moveto(stem + "_" + inttostrsafe(n) + ".csv");
  if (result == kChangedWhileHeld) {
    // What it held is in; the whole file comes again at the next opening,
    // where codes already there are kept.
    report(file.putback("changed while it was imported"));
  } else if (result != 0) {
    report("Cannot archive " + filename + " (error " + inttostrsafe(result) + "): " + qvrlib().lasterrortext);
    // Still under the import's own name: back where it was, as before an
    // archive that failed, rather than left for a person as a stopped run's.
    if (fileexists(file.name())) report(file.putback("is not archived"));
  }
  purgeoldfiles(folder, "*.csv", kArchiveDays);
}

void tVoucherObj::AutoImportVoucher(const std::string& filename) {
  zydataapp* a = app();
  if (!a || !a->vouchertableobj || !a->vouchertableobj->TableOpen) return;
  tzyvoucher& t = *a->vouchertableobj;
  const std::string name = filename.empty() ? zyfilesfolder + "vouchers/" + t.tablename + ".csv" : filename;
  const std::filesystem::path path(name);
  for (const std::string& line : lefttakenlines(path.parent_path().string(), path.filename().string(), kTaking))
    report(line);
  if (!fileexists(name)) return;
  // Taken first: an upload landing meanwhile is the next import's. One this
  // account may read but not move is read where it stands: its codes are
  // kept at the next import, so reading it again adds nothing twice.
  ttakenfile file(name, kTaking, trefusedtake::readinplace);
  if (!file.taken()) {
    if (!file.words().empty()) report(file.words());
    return;
  }
  StringList lines;
  if (!loadlistfromfile(lines, file.name(), tlistfailure::bycaller) || lines.empty()) {
    report("Cannot load " + name);
    report(file.putback("is not imported"));
    return;
  }
  if (!file.unchanged()) {
    report(file.putback("changed while it was read"));
    return;
  }
  char delim = 0;
  detectdelimiter(lines, delim);
  StringList header;
  splitdelimited(lines[0], header, delim);
  // A table whose last read failed knows no columns: the file is no wrong
  // one, and waits for the next run.
  if (t.numberoffields() == 0 && !t.refresh()) {
    report("Cannot load " + name + ": the voucher table could not be read: " + zylayererror());
    report(file.putback("is not imported"));
    return;
  }
  if (static_cast<int32_t>(header.size()) == t.numberoffields()) {
    tjarerror* err = jarerrorrecord();
    if (err) err->clearerror();
    std::vector<tcsvunfitrow> unfit;
    t.LoadfromCSV(file.name(), 'G', &unfit);
    if (err && !err->pp()) {
      // Nothing was imported: the file waits for the next opening.
      report("Cannot load " + name + ": " + err->errormess);
      report(file.putback("is not imported"));
      return;
    }
    for (const tcsvunfitrow& row : unfit)
      report(name + " line " + inttostrsafe(row.line) + ": " + inttostrsafe(row.fields) +
             " fields where the header has " + inttostrsafe(row.headerfields) + ": not loaded");
    // The file is imported either way; rows not read again now are read
    // at the table's next find.
    if (!t.refresh()) report("Loaded " + name + ", but the voucher rows could not be read again: " + zylayererror());
  } else {
    report("Incorrect number of columns in " + name);
  }
  archive(file);
}

void tVoucherObj::LoadVoucherrules(const std::string& aVoucher) {
  if (Voucherdata.code == aVoucher) {
    ValidVoucher = true;
    Vouchererr = 0;
    return;
  }
  zydataapp* a = app();
  tzyvoucher* t = a ? a->vouchertableobj.get() : nullptr;
  if (!t || !t->getvoucherdata(aVoucher)) {
    ValidVoucher = false;
    return;
  }
  Voucherdata = t->d;
  ValidVoucher = true;
  Vouchererr = 0;
  if (ProductLoaded != Voucherdata.Products1) {
    // Products that could not be read are read again with the next voucher.
    if (LoadProducts()) ProductLoaded = Voucherdata.Products1;
  }
}

bool tVoucherObj::addproducts(const std::string& rule, bool first) {
  zydataapp* a = app();
  tzyvouchproducts* p = a ? a->vouchprodobj.get() : nullptr;
  if (!p || rule.empty()) return true;
  // The rows of a read that failed are another rule's products.
  if (!zyrunsql(*p, "select * from `voucher_products` where `Applicable` like " + zysqllikeprefix(rule) +
                        " order by `Applicable`")) {
    report("Voucher products of " + rule + " not read: " + zylayererror());
    return false;
  }
  for (bool on = p->gotofirst(); on; on = p->gotonext()) {
    p->readdata();
    if (!asciistartsnocase(p->d.Applicablecode, rule)) continue;
    if (!first) {
      products2.push_back(p->d.Productcode);
      continue;
    }
    products1.push_back(p->d.Productcode);
    if (!p->d.Altcode.empty()) products2.push_back(p->d.Altcode);
    if (asciistartsnocase(p->d.Productcode, "P:")) PackageVoucher = true;
  }
  return true;
}

bool tVoucherObj::LoadProducts() {
  products1.clear();
  products2.clear();
  PackageVoucher = false;
  const bool second = Voucherdata.Products2.empty() || addproducts(Voucherdata.Products2, false);
  if (!Voucherdata.Products1.empty() && Voucherdata.Products1[0] == '*') {
    products1.assign(1, Voucherdata.Products1);
    return second;
  }
  return addproducts(Voucherdata.Products1, true) && second;
}

void tVoucherObj::Clear() {
  Vouchercode.clear();
  RCoattoprice.clear();
  LCoattoprice.clear();
  RLenstoprice.clear();
  LLenstoprice.clear();
  ValidVoucher = false;
  Vouchererr = 0;
  UseFirstProduct = false;
  voucherapplied = false;
  Sourcevalue = 0;
  Vouchervalue = 0;
  Voucherdata.clear();
}

std::string tVoucherObj::Errormessage() const {
  static const char* const kTexts[] = {"",
                                       "Invalid Product",
                                       "Voucher Expired",
                                       "Voucher assigned to another account",
                                       "Voucher already used",
                                       "Voucher not ready for use",
                                       "First order not located",
                                       "Rx Mismatch with earlier order",
                                       "Lens on first order is not in voucher",
                                       "Lens on first order is a lower index",
                                       "Package data is not correctly set",
                                       "Voucher not valid for this package",
                                       "Voucher is for package orders"};
  if (Vouchererr >= 0 && Vouchererr < static_cast<int32_t>(std::size(kTexts))) return kTexts[Vouchererr];
  return inttostrsafe(Vouchererr);
}

}  // namespace brevanth
