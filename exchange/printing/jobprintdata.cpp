/*
 * Builds the text a job sheet is printed from: "name=value" lines, grouped by page, with
 * "<NEWPAGE>" between pages. makejobprintdata first makes sure the laboratory settings were read
 * and the job record belongs to the order, then decodes the job data and starts the output with
 * it. addpricelines collects the price rows as column texts and calls closepage when a page is
 * full; one more closepage ends the last page. The steps share one tprintrun, and the page total,
 * known at the end, replaces a marker left on each page. Reads that fail leave a message in
 * jobprintmessages and make the result false.
 */
#include "exchange/printing/jobprintdata.h"
#include "exchange/printing/listvalues.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "catalogue/wholesaleline.h"
#include "exchange/jobdata/jobdatareader.h"
#include "foundation/conversions.h"
#include "foundation/countries.h"
#include "foundation/datetexts.h"
#include "foundation/linebreaks.h"
#include "foundation/listfiles.h"
#include "lenscalc/optics/optics.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/session/jobstatus.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "recordtables/currencysymbol.h"
#include "recordtables/customersettings.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// A column of a page: one item per listed price line.
struct tcolumn {
  tcolumn(const char* n) : name(n) {}  // implicit: the column lists are written as names
  const char* name;
  std::string value;
  int items = 0;
  void add(std::string_view item) {
    appenddelimitedfield(value, item, '|');
    ++items;
  }
};

// These values index the column vectors of tpage, so their order must match the order of the names
// there; cColumns and wColumns are the counts.
enum tcol { cCode, cDescrip, cQty, cSize, cPatient, cOPC, cEye, cCost, cList, cDisc, cNett, cColumns };
enum twcol { wCode, wDescrip, wQty, wDetail, wCat, wPatient, wOPC, wBin, wDia, wRx, wLine, wColumns };

// The columns of the page being filled. Each listed line adds one item to every column of both
// sets, empty or not, so that the same position means the same line throughout. A new page starts
// with a fresh object.
struct tpage {
  std::vector<tcolumn> price{{"Pricecode"},    {"Pricedescrip"}, {"Priceqty"}, {"Pricesize"},
                             {"Pricepatient"}, {"PriceOPC"},     {"Priceeye"}, {"Pricecost"},
                             {"Pricelist"},    {"Pricedisc"},    {"Pricenett"}};
  std::vector<tcolumn> wholesale{{"W-Code"},    {"W-Descrip"}, {"W-Qty"}, {"W-Detail"},
                                 {"W-Cat"},     {"W-Patient"}, {"W-OPC"}, {"W-Bin"},
                                 {"W-Dia"},     {"W-Rx"},      {"W-Line"}};
  // Rows on this page, blank gap rows included; addpricelines breaks the page by it.
  int listed = 0;
};

// What the steps of one print share. The records are references to the parameters of
// makejobprintdata, so it is valid only during that call, and the braces there fill the members in
// this order.
struct tprintrun {
  const tdborderrec& order;
  const tdbjobsrec& jobs;
  const tlabconfigrec& lab;
  const customerdefn& customer;
  const StringList* extras;
  // The job data lines repeated at the top of each page; jobdata keeps the full list, which the
  // blocks search for values.
  StringList jobblock;
  StringList jobdata;
  StringList out;
  int pages = 1;
  // False once the shipping groups the customer's group needs could not
  // be read: the page would show the code for its description.
  bool groupsread = true;
};

void addpriceblock(tprintrun& run, tpage& page) {
  // Price columns are written even when empty, while addwholesaleblock leaves its empty ones out.
  for (const tcolumn& c : page.price) run.out.push_back(std::string(c.name) + "=" + c.value);
  run.out.push_back("Entered=" + run.order.EnteredDate.substr(0, 6));
  run.out.push_back("Veza=" + run.order.ReceivedDate.substr(0, 6));
  run.out.push_back("Status=" + jobstatusmess(run.order.OrderStatus));
  run.out.push_back("Jobnum=" + run.order.getjobnum());
  // One reading of the clock serves both lines, so date and time cannot fall on different sides of
  // midnight.
  const TDateTime now = Now();
  run.out.push_back("PrintDate=" + formatlocaldateyy(FormatDateTime("yymmdd", now), true));
  run.out.push_back("PrintTime=" + FormatDateTime("hh:nn:ss", now));
}

void addwholesaleblock(tprintrun& run, tpage& page) {
  for (const tcolumn& c : page.wholesale)
    if (!c.value.empty()) run.out.push_back(std::string(c.name) + "=" + c.value);
}

void addcustomerblock(tprintrun& run) {
  // Static, so that what lookupcountry keeps in it is there for later prints.
  static std::unique_ptr<tnamevaluelist> countries;
  const customerdefn& c = run.customer;
  std::string box = c.Deliverybox;
  if (run.extras) {
    // A delivery box among the extra lines takes the place of the customer's own unless it is
    // empty.
    const std::string given = valueof(*run.extras, "DeliveryBox");
    if (!given.empty()) box = given;
  }
  // Lists not read stay not loaded, so the next print reads them again;
  // this one is not made. A customer without a group needs none.
  if (!c.shippinggroup.empty() && run.groupsread && !zycustomersettings.customersettingsloaded)
    run.groupsread = readcame(loadcustomersettings());
  // CustomerCountry appears twice on purpose of order: the code comes first and the looked-up name
  // second. The alternate account is likewise written under two names.
  const std::pair<const char*, std::string> lines[] = {
      {"Customer", c.account},
      {"Customername", c.name},
      {"Customeradd1", c.address1},
      {"Customeradd2", c.address2},
      {"Customertown", c.town},
      {"Customerpostcode", c.postcode},
      {"Customertelephone", c.telephone},
      {"Customerowner", c.owner},
      {"Customercontact", c.contact},
      {"Customerchain", c.chain},
      {"Customerchainid", c.chainref},
      {"Customerbuyinggroup", c.buyinggroup},
      {"CustomerAlternate", c.alternateaccount},
      {"CustomerCountry", c.countrycode},
      {"CustomerCountry", lookupcountry(countries, c.countrycode)},
      {"CustomerCounty", c.county},
      {"CustomerOEmess", c.OEMessage},
      {"CustomerProdmess", c.ProductionMessage},
      {"Customersalesman", c.salespersoncode},
      {"Customermatch", c.match},
      {"Customerbox", box},
      {"CustomerVAT", c.customervat},
      {"CustomerEORI", c.EORINum},
      {"CustomerEmailInvoice", c.emailinvoice},
      {"CustomerEmail", c.email},
      {"CustomerAltAcc", c.alternateaccount},
      {"CustomerCurrency", getcurrencysymbol(c.currencycode)},
      {"CustomerSettlementphrase", c.Settlementphrase},
  };
  for (const auto& [name, value] : lines) run.out.push_back(std::string(name) + "=" + value);
  if (c.Newcustomer) run.out.push_back("CustomerNew=New Customer");
  run.out.push_back("CustomerShippingGroup=" +
                    findcustomersetting(c.shippinggroup, zycustomersettings.shippingcodelist));
  const std::string want = valueof(run.jobdata, k::Want.name);
  if (!want.empty()) run.out.push_back("Wanteddate=" + run.lab.wantedmessage + " " + formatlocaldateyy(want, true));
}

// Splits the order's reference into the parts a page may show. "ab12-Xy9z55" gives Refernum
// "ab12", ReferFirst "ab12", ReferSecond "Xy9z55", ReferStore "AB12 Xy9z" and ReferStore2
// "AB12-Xyz", which keeps the letters of the first four characters after the dash.
void addreferenceblock(tprintrun& run) {
  const std::string refer = valueof(run.jobdata, k::refer.name);
  // Counts the leading letters and digits. The cast to unsigned char is needed because isalnum is
  // undefined for negative values, which a plain char may hold. A reference that starts with
  // another character gives no Refernum.
  size_t run_ = 0;
  while (run_ < refer.size() && std::isalnum(static_cast<unsigned char>(refer[run_]))) ++run_;
  if (run_ > 0) run.out.push_back("Refernum=" + refer.substr(0, run_));
  const size_t dash = refer.find('-');
  // The first dash splits; later ones stay in the second part. A part that is blank gets no line,
  // and the store lines depend on the second part alone.
  if (dash != std::string::npos) {
    const std::string first = refer.substr(0, dash), second = refer.substr(dash + 1);
    if (!trimview(first).empty()) run.out.push_back("ReferFirst=" + first);
    if (!trimview(second).empty()) {
      run.out.push_back("ReferSecond=" + second);
      run.out.push_back("ReferStore=" + uppercasestr(first) + " " + second.substr(0, 4));
      std::string letters;
      for (char ch : second.substr(0, 4))
        if (std::isalpha(static_cast<unsigned char>(ch))) letters += ch;
      run.out.push_back("ReferStore2=" + uppercasestr(first) + "-" + letters);
    }
  }
  run.out.push_back("ReferFirst15=" + refer.substr(0, 15));
  run.out.push_back("ExternalJobnum=" + valueof(run.jobdata, k::ExternalJobNum.name));
  const std::string sundries = valueof(run.jobdata, k::Sundries.name);
  if (!sundries.empty()) {
    StringList entries, descriptions;
    splitdelimited(sundries, entries, '|');
    for (const std::string& e : entries) descriptions.push_back(std::string(delimitedfield(e, 1, ':')));
    std::string joined;
    // The separator goes before every description but the first, so none trails at the end.
    for (size_t i = 0; i < descriptions.size(); ++i) joined += (i ? ":" : "") + descriptions[i];
    run.out.push_back("Sundriesdescrip=" + joined);
  }
}

// Stands in the output as a whole line without "=" until makejobprintdata knows the number of
// pages.
constexpr const char* kTotPagesMarker = "TotPages";

void addlabblock(tprintrun& run) {
  const tlabconfigrec& l = run.lab;
  const std::pair<const char*, std::string> lines[] = {
      {"Labname", l.labname},   {"Labadd1", l.labadd1},         {"Labadd2", l.labadd2},
      {"Labtown", l.labtown},   {"Labpostcode", l.labpostcode}, {"Labtele", l.labtele},
      {"Labfax", l.labfax},     {"Labemail", l.labemail},       {"Labvat", l.labvat},
      {"Labweb", l.labweb},     {"Page", std::to_string(run.pages)},
  };
  for (const auto& [name, value] : lines) run.out.push_back(std::string(name) + "=" + value);
  run.out.push_back(kTotPagesMarker);
}

void addextras(tprintrun& run) {
  if (run.extras) run.out.insert(run.out.end(), run.extras->begin(), run.extras->end());
}

// The detail text of an ordinary price line: an eye's prescription when
// the eye changes, its prism on the lines that follow.
std::string detailtext(const tprintrun& run, const std::string& eye, const std::string& preveye,
                       const std::string& code) {
  const StringList& d = run.jobdata;
  const int e = eye == "L" ? 1 : 0;
  if (eye == preveye) {
    // Further lines of the same eye stay without detail unless their code contains "Prism", in
    // either case of letters, and the eye is R or L.
    if (posignorecase("Prism", code) == 0 || (eye != "R" && eye != "L")) return {};
    std::string text;
    const std::string h = eyepart(valueof(d, k::HPrism.name), e), v = eyepart(valueof(d, k::VPrism.name), e);
    if (!h.empty()) text += hundredthstostr(strtohundredths(h)) + eyepart(valueof(d, k::HPrismdir.name), e) + " ";
    if (!v.empty()) text += hundredthstostr(strtohundredths(v)) + eyepart(valueof(d, k::VPrismdir.name), e);
    return trimstr(text);
  }
  if (eye == "F") return valueof(d, k::Eye.name) + " " + valueof(d, k::Dbl.name) + " " + valueof(d, k::Colourdescrip.name);
  if (eye != "R" && eye != "L") return {};
  // Adds the plus sign to positive powers; a negative one brings its own sign and zero gets none.
  const auto signedpower = [](int32_t h) { return (h > 0 ? "+" : "") + hundredthstostr(h); };
  // Sphere -2.25, cylinder 0.50, axis 90 and addition 2.00 give "-2.25/+0.50@90 2.00". A zero
  // cylinder drops the axis with it, and the addition has no plus sign.
  std::string text = signedpower(strtohundredths(eyepart(valueof(d, k::Sph.name), e)));
  const std::string cyl = eyepart(valueof(d, k::Cyl.name), e);
  if (strtohundredths(cyl) != 0)
    text += "/" + signedpower(strtohundredths(cyl)) + "@" + eyepart(valueof(d, k::Axis.name), e);
  const std::string add = eyepart(valueof(d, k::Add.name), e);
  if (strtohundredths(add) != 0) text += " " + hundredthstostr(strtohundredths(add));
  return text;
}

// Writes the blocks that end a page. The reference block belongs to the last page alone, where the
// extra lines come before the laboratory's; on earlier pages they come after. The last page has
// wholesale columns for a wholesale order only.
void closepage(tprintrun& run, tpage& page, bool last, bool wholesale) {
  addpriceblock(run, page);
  if (!last || wholesale) addwholesaleblock(run, page);
  addcustomerblock(run);
  if (last) {
    addreferenceblock(run);
    addextras(run);
    addlabblock(run);
  } else {
    addlabblock(run);
    addextras(run);
  }
}

// Turns the price data into rows, closing full pages on the way, and adds up the quantities. The
// page still open at the end is left to the caller, which must close it.
void addpricelines(tprintrun& run, tpage& page, int linesperpage, double& totalqty) {
  StringList lines;
  splitdelimited(run.jobs.PriceData, lines, '|');
  const bool wholesale = valueof(run.jobdata, k::OT.name) == "31";
  const tlabconfigrec& lab = run.lab;
  // A blank matches no eye, so the first line counts as a change of eye and detailtext gives its
  // prescription.
  std::string preveye = " ", firstshortcode, lastcode;
  bool codeseen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "\r\n") lines[i].clear();
    // Tested before a line is added: with 20 lines per page the break comes at 19 rows. A gap row
    // can make the count jump from 18 to 20 and miss that test; the second one then breaks the
    // page once it passes 20.
    if ((page.listed + 1) % linesperpage == 0 || page.listed > linesperpage) {
      closepage(run, page, false, wholesale);
      // Raised after the page is closed, so that the closed page carries its own number.
      ++run.pages;
      run.out.push_back("<NEWPAGE>");
      run.out.insert(run.out.end(), run.jobblock.begin(), run.jobblock.end());
      page = tpage{};
    }
    StringList f;
    splitdelimited(lines[i], f, ':');
    // Short lines are padded to seven fields, so that the eye and cost added below land at
    // positions 7 and 8, where they are read.
    f.resize(std::max<size_t>(f.size(), 7));
    if (f.size() < 8) {
      // A line without an eye gets one by its place: the first is R, a line repeating the first
      // line's code is L, and others keep the eye before them. The codes LENS, COAT, LENS, COAT
      // thus become R, R, L, L.
      std::string eye = i == 0 ? "R" : preveye;
      if (i == 0) firstshortcode = f[0];
      else if (!firstshortcode.empty() && f[0] == firstshortcode) eye = "L";
      f.push_back(eye);
      f.push_back("0");
    }
    f.resize(std::max<size_t>(f.size(), 9));
    const std::string& code = f[0];
    const std::string eye = f[7];
    std::string descrip = f[1], detail, patient, opc;
    std::vector<std::string> w(wColumns);
    wholesaledetaildefn wl;
    if (wholesale) {
      // The matching wholesale line is found by the zero-based position in the price data, while
      // the printed line number starts at 1. Skipping lines without counting them would pair the
      // wrong data.
      wl.wholesaledecode(valueof(run.jobdata, std::string(k::W.name) + std::to_string(i)));
      w[wCode] = wl.incode; w[wQty] = wl.inqty; w[wDescrip] = wl.indescrip; w[wPatient] = wl.inrefer;
      w[wOPC] = wl.inopc; w[wBin] = wl.inbin; w[wCat] = wl.incategory; w[wLine] = std::to_string(i + 1);
      descrip = wl.indescrip;
      patient = wl.inrefer;
      opc = wl.inopc;
      w[wDetail] = detail = wl.indetail;
      w[wDia] = wl.indetail.substr(0, 2);
      // The first two characters are the diameter and the rest the powers. The length test comes
      // first because substr throws when its start lies past the end.
      w[wRx] = wl.indetail.size() > 2 ? wl.indetail.substr(2, 20) : std::string();
      // Here the size column keeps the diameter alone, and the powers are rebuilt from two
      // six-character fields, sphere at 2 and cylinder at 8.
      if (wl.incategory == "L" && lab.separatesize) {
        detail = wl.indetail.substr(0, 2);
        int32_t s = strtohundredths(wl.indetail.size() > 2 ? wl.indetail.substr(2, 6) : "");
        int32_t c = strtohundredths(wl.indetail.size() > 8 ? wl.indetail.substr(8, 6) : "");
        // Transposing to plus cylinder turns +1.00 with -0.50 into +0.50 with +0.50. The call
        // needs an axis, but none is printed here, so it starts at 0 and its result is dropped.
        int32_t a = 0;
        if (lab.alwayspluscyl && c < 0) transposecyl(s, c, a, '+');
        else if (lab.alwaysminuscyl && c > 0) transposecyl(s, c, a, '-');
        w[wRx] = padleftwith(hundredthstosignedstr(s, true), 6, ' ') + padleftwith(hundredthstosignedstr(c, true), 6, ' ');
      }
    } else {
      detail = detailtext(run, eye, preveye, code);
    }
    bool listed = !(eye == "P" && lab.excludepostage);
    if (wholesale) {
      // Lines with quantity zero are left off when the laboratory asks for it, except those of
      // category "O".
      if (strtofloatsafe(f[2]) == 0 && wl.incategory != "O" && lab.excludezeroqty) listed = false;
      // A blank row goes before each change of product code, the first product included; codeseen
      // makes this hold even if the first code is empty, which would otherwise equal lastcode.
      if (lab.gapbetweenproducts && (!codeseen || code != lastcode)) {
        for (tcolumn& c : page.price) c.add("");
        for (tcolumn& c : page.wholesale) c.add("");
        ++page.listed;
        lastcode = code;
        codeseen = true;
      }
    }
    if (listed) {
      // A comment line keeps its code, description, detail and eye. Its other columns get empty
      // items, because leaving them out would shift the rows below.
      const bool comment = eye == "O" && code == "_Comment_";
      const std::string items[cColumns] = {code, descrip, comment ? "" : f[2], detail, comment ? "" : patient,
                                           comment ? "" : opc, eye, comment ? "" : f[8], comment ? "" : f[3],
                                           comment ? "" : f[4], comment ? "" : f[5]};
      for (int c = 0; c < cColumns; ++c) page.price[c].add(items[c]);
      for (int c = 0; c < wColumns; ++c) page.wholesale[c].add(comment ? "" : w[c]);
      ++page.listed;
    }
    // Written even when the postage line itself is kept off the page.
    if (eye == "P") run.out.push_back("Postage=" + floattostr2dp(strtofloatsafe(f[5])));
    const bool comment = eye == "O" && code == "_Comment_";
    // Lines that are not listed still count towards the total; eyes starting with O, P or V do
    // not.
    if (!comment && (eye.empty() || (eye[0] != 'O' && eye[0] != 'P' && eye[0] != 'V')))
      totalqty += strtofloatsafe(f[2]);
    preveye = eye;
  }
}

}  // namespace

// One list for the whole program, cleared at the start of each makejobprintdata call, so its
// messages must be read before the next print.
StringList& jobprintmessages() {
  static StringList messages;
  return messages;
}

// The records come by value, which lets the job record be replaced here without touching the
// caller's. With an empty file name the result goes to `printtext`; with a name it goes to the
// file and `printtext` is left alone. False means that something needed was not read.
bool makejobprintdata(const std::string& filename, tdborderrec orderrec, tdbjobsrec jobsrec,
                      tlabconfigrec labconfigrec, customerdefn customerrec, int linesperpage,
                      const StringList* extralist, std::string& printtext) {
  StringList& messages = jobprintmessages();
  messages.clear();
  if (!labconfigrec.notread.empty()) {
    if (filename.empty()) printtext.clear();
    messages.push_back("Job " + orderrec.getjobnum() + ": the laboratory's settings were not read: " +
                       labconfigrec.notread);
    return false;
  }
  if (jobsrec.OrderId != orderrec.OrderId) {
    // The record given is another order's: its job data is read again for
    // this order, and never printed in its place.
    messages.push_back("Order / jobsrec mismatch - reload");
    // Without a data module or jobs table the answer counts as not read, which is kept apart from
    // an order that has no job record.
    TDBJobs* table = QVRDataModule ? QVRDataModule->DBJobs.get() : nullptr;
    const treadanswer row = table ? table->readjobdataviaSQL(orderrec.OrderId) : treadanswer::notread;
    if (row == treadanswer::notread) {
      if (filename.empty()) printtext.clear();
      messages.push_back("Job " + orderrec.getjobnum() + " of order " + orderrec.OrderId + ": its job data not read: " +
                         (table ? table->perrmess : std::string("no jobs table")));
      return false;
    }
    if (row == treadanswer::found) {
      jobsrec = table->jobsrec;
      messages.push_back("Order / jobsrec mismatch - Found in CDS");
    } else {
      // The order has no job record: an empty one under its number is used, so the page is made
      // without job data or price lines.
      jobsrec = tdbjobsrec();
      jobsrec.OrderId = orderrec.OrderId;
    }
  }
  tprintrun run{orderrec, jobsrec, labconfigrec, customerrec, extralist, {}, {}, {}, 1, true};
  // Comes after the check above, so the lines decoded are those of this order.
  foreachline(jobsrec.JobData, [&](std::string_view line) { run.jobdata.push_back(jobdatalineasread(line)); });
  adjustjobprintlist(run.jobdata, orderrec, labconfigrec, messages);
  // Lines that start with "Total" are kept out of the block repeated on each page, but stay in
  // jobdata for lookups.
  for (const std::string& line : run.jobdata)
    if (posignorecase("Total", line) != 1) run.jobblock.push_back(line);
  run.out = run.jobblock;
  // Adds to the output and not to jobblock, so these lines are not repeated on later pages.
  addjobprintextras(run.jobdata, orderrec, jobsrec, labconfigrec, run.out);
  tpage page;
  double totalqty = 0;
  // The limit is raised to at least 1 because addpricelines divides by it.
  addpricelines(run, page, linesperpage < 1 ? 1 : linesperpage, totalqty);
  closepage(run, page, true, valueof(run.jobdata, k::OT.name) == "31");
  // The number of pages is final now, so each page's marker gets the same total.
  for (std::string& line : run.out)
    if (line == kTotPagesMarker) line = "TotPages=" + std::to_string(run.pages);
  run.out.push_back("Filename=" + filename);
  // A whole total is written without decimals, 2 as "2", and any other with two, 1.5 as "1.50".
  run.out.push_back("Totalqty=" + (totalqty == std::floor(totalqty) ? int64tostrsafe(static_cast<int64_t>(totalqty))
                                                                     : floattostr2dp(totalqty)));
  // The failure shows up while the customer block is written, so it is tested here, before
  // anything is saved or returned.
  if (!run.groupsread) {
    if (filename.empty()) printtext.clear();
    messages.push_back("Customer " + customerrec.account + " shipping group " + customerrec.shippinggroup +
                       ": the _SHIP settings were not read");
    return false;
  }
  if (filename.empty()) {
    printtext.clear();
    // CR LF goes between the lines, with none after the last.
    for (size_t i = 0; i < run.out.size(); ++i) printtext += (i ? "\r\n" : "") + run.out[i];
  } else if (!savelisttofile(run.out, filename)) {
    // Its reader finds the file missing; the page itself was made.
    messages.push_back("Cannot write " + filename);
  }
  return true;
}

}  // namespace brevanth
