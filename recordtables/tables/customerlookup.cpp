// The customer table: finding customers by account, address, alternate
// account and group.
#include "recordtables/tables/customer.h"

#include "foundation/conversions.h"
#include "foundation/countries.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"

namespace brevanth {

treadanswer tzycustomer::CustomerExists(const std::string& acusno) {
  // The row held answers only while the rows are the server's: after a
  // failure the server is asked again.
  if (d.account == acusno && !d.name.empty() && !creditunstored_ && !rowsstale()) return treadanswer::found;
  // A failure left over from an earlier operation must not answer for
  // this search.
  if (tjarerror* e = jarerrorrecord()) e->clearerror();
  if (!searchkey(0, acusno)) return jarok() ? treadanswer::none : treadanswer::notread;
  if (numberofrecords() == 0) return treadanswer::none;
  readdata();
  return d.account == acusno ? treadanswer::found : treadanswer::none;
}

treadanswer tzycustomer::Readcustomerdata(const std::string& acusno) { return CustomerExists(acusno); }

std::string tzycustomer::Findcustomername(const std::string& acusno) {
  if (d.account == acusno) return d.name;
  setkeys(acusno);
  if (findkey() && readrecord()) return mysqlunescape(getfield(2));
  return acusno;
}

std::string tzycustomer::findcustomerfromemail(const std::string& aemail) {
  // No address is no match: an empty text would find the first customer
  // who has none.
  if (trimstr(aemail).empty()) return {};
  setkeys("");
  if (!searchkey(indexnum)) return {};
  do {
    readdata();
    if (sametextignorecase(d.email, aemail)) return d.account;
  } while (gotonext());
  return {};
}

std::string tzycustomer::FindCustomerFromAlt(const std::string& aAlternate) {
  std::string result = aAlternate;
  // No alternate account is no match: an empty text would find the first
  // customer who has none.
  if (!trimstr(aAlternate).empty()) {
    // The rows of a read that failed are the statement's before, whose
    // first customer is not this one; nor is the text an account then.
    if (!zyrunsql(*this, "SELECT * FROM `customer` WHERE `Alternate` LIKE '" + mysqllikeescape(aAlternate) + "'"))
      return {};
    if (numberofrecords() > 0 && gotofirst()) {
      readdata();
      result = d.account;
    }
  }
  // The answer stands; rows not read back are read by the next find.
  if (!zyrunsql(*this, "SELECT * FROM `customer`")) Quicklog("Customers not read back: " + zylayererror());
  return result;
}

void tzycustomer::findcustomers(std::vector<std::string>& cusnolist, const std::string& salespersoncode,
                                const std::string& chaincode, const std::string& buyincode,
                                const std::string& businessareacode) {
  cusnolist.clear();
  const std::string remembered = d.account;
  if (gotofirst()) {
    do {
      readdata();
      if (!chaincode.empty() && d.chain != chaincode) continue;
      if (!buyincode.empty() && d.buyinggroup != buyincode) continue;
      if (!businessareacode.empty() && d.BusinessArea != businessareacode) continue;
      if (!salespersoncode.empty() && d.salespersoncode != salespersoncode) continue;
      cusnolist.push_back(d.account);
    } while (gotonext());
  }
  if (!remembered.empty()) Findcustomername(remembered);
}

void tzycustomer::findcustomersinlist(std::vector<std::string>& cusnolist, std::vector<std::string>& salespersonlist,
                                      std::vector<std::string>& chainlist, std::vector<std::string>& buyinlist,
                                      std::vector<std::string>& businessarealist) {
  cusnolist.clear();
  const std::string remembered = d.account;
  auto passes = [](const std::vector<std::string>& list, const std::string& value) {
    return list.empty() || indexoftextnocase(list, value) >= 0;
  };
  if (gotofirst()) {
    do {
      readdata();
      if (!passes(chainlist, d.chain)) continue;
      if (!passes(buyinlist, d.buyinggroup)) continue;
      if (!passes(businessarealist, d.BusinessArea)) continue;
      if (!passes(salespersonlist, d.salespersoncode)) continue;
      cusnolist.push_back(d.account);
    } while (gotonext());
  }
  if (!remembered.empty()) Findcustomername(remembered);
}

treadanswer tzycustomer::getinvoiceaccount() {
  const std::string invoice = d.invoice;
  if (invoice.empty() || strtointsafe(invoice) == 0 || invoice == d.account) return treadanswer::none;
  return Readcustomerdata(invoice);
}

void tzycustomer::getsalesperson() {
  if (salesperson.posupp_code == d.salespersoncode) return;
  salesperson.clear();
  if (!salespersonobj || d.salespersoncode.empty()) return;
  salespersonobj->d.posupp_code = d.salespersoncode;
  if (!salespersonobj->getself()) return;
  salespersonobj->readdata();
  salesperson = salespersonobj->d;
}

std::string tzycustomer::findcountryname() {
  if (d.countrycode.empty()) return {};
  return lookupcountry(countrycodelist, d.countrycode);
}

bool tzycustomer::simpleread() {
  auto column = [&](int32_t i) -> std::string {
    try {
      if (!cds || !cds->Active() || cds->IsEmpty() || i < 0 || i >= cds->FieldCount()) return {};
      TField& f = cds->Fields(i);
      return f.IsNull() ? std::string() : f.AsString();
    } catch (...) {
      return {};
    }
  };
  d.account = column(0);
  d.name = mysqlunescape(column(2));
  d.address1 = mysqlunescape(column(3));
  d.address2 = mysqlunescape(column(4));
  d.town = mysqlunescape(column(5));
  d.county = mysqlunescape(column(6));
  d.postcode = column(7);
  d.telephone = column(8);
  d.match = column(11);
  d.CRM = column(fdcrm);
  return true;
}

}  // namespace brevanth
