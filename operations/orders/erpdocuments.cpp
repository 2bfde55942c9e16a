/*
 * Builds a job's sales, purchase and transfer orders for the ERP and sends them through the
 * caller's link. The calls that make an order work in steps: the header is created or updated
 * first, because the lines carry the order's number, then the lines are sent by an update, and a
 * last update sets Release. The helper functions just fill the order in memory; the methods do the
 * sending and add the responses. The sales and purchase calls that make an order first read the
 * job data list into qvr and split its prices into link.priceslist, from which the lines are
 * built.
 */
#include "operations/orders/erpdocuments.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

#include "catalogue/wholesaleline.h"
#include "exchange/jobdata/jobdatareader.h"
#include "foundation/conversions.h"
#include "integrations/erp/erpports.h"
#include "orderdb/priceline.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"

namespace brevanth {
namespace {

const char* const kMainWarehouse = "NORDA-MAIN";
const char* const kFrameWarehouse = "BRASK-MAIN";
const char* const kLab = "LAB";
// The item for work with no lens code of its own: a job sold as one line, an eye without a code,
// and the purchase lines.
const char* const kRxItem = "RXOrder";
const char* const kCreditItem = "CREDITITEM";

namespace k = jobdatakey;

// The job data list's own keys are named through its table; "Jobnum",
// "Prices", "ERP" and the other keys the caller adds before a call are not
// the writer's, and are named here.
std::string listvalue(const StringList& list, std::string_view name) {
  // Stays empty when the name is absent, so callers treat a missing key and an empty one alike.
  std::string value;
  findnamevalue(list, name, value);
  return value;
}

std::string jobnumberof(const StringList& list) {
  // "Jobnum" wins; "Job" is read when it is missing or empty.
  const std::string job = listvalue(list, "Jobnum");
  return job.empty() ? listvalue(list, "Job") : job;
}

// Sets (or, for an empty value, removes) a NAME=value line.
void setlistvalue(StringList& list, const std::string& name, const std::string& value) {
  // The old line goes first, so a name is not held twice; with an empty value this deletion is the
  // whole effect.
  deletenamevalue(name, list);
  if (!value.empty()) list.push_back(name + "=" + value);
}

// Decimal texts for the ERP always use ".".
TErpDecimal amount(double value) { return TErpDecimal{dotdecimal(amounttostr(value))}; }

// What the sales order of a job data list is.
struct tsalesorder {
  // The two codes are filled for order type 0 alone, from the "OPC" value.
  std::string jobnum, refer, opcright, opcleft;
  bool credit = false, misc = false;
  int ordertype = 0;
  bool haslenscodes() const { return ordertype == 0 && (!opcright.empty() || !opcleft.empty()); }
};

// `number` is the order's number in the ERP, so lines are built after the header's Create or
// Update. The line's document type follows the same credit flag as the header's, so the two agree.
std::unique_ptr<KVW_Sales_Order_Line_Endpoint> salesline(const tsalesorder& o, int lineno,
                                                          const std::string& number) {
  auto line = std::make_unique<KVW_Sales_Order_Line_Endpoint>();
  line->Document_Type.set(o.credit ? Document_Type_1::Credit_Memo : Document_Type_1::Order);
  line->Document_No.set(number);
  line->Line_No.set(lineno);
  return line;
}

// The lines of a stock order: one per price line, each reference change
// first as a text line attached to the item line that follows.
void stocklines(const tsalesorder& o, const StringList& prices, const StringList& datalist, SalesOrderImport& order) {
  // Starts empty, so leading price lines without a reference get no text line. `c` counts text and
  // item lines together: references A, A, B give text 10000, items 10001 and 10002, text 10003 and
  // item 10004.
  std::string previousrefer;
  int c = 0;
  for (size_t n = 0; n < prices.size(); ++n) {
    pricelinedefn p;
    p.pricelinedecode(prices[n]);
    wholesaledetaildefn w;
    w.wholesaledecode(listvalue(datalist, std::string(k::W.name) + std::to_string(n)));
    if (w.inrefer != previousrefer) {
      auto text = salesline(o, 10000 + c, order.No.get());
      text->Type_.set(Type_::_blank_);
      text->Description.set(w.inrefer);
      text->Attached_to_Line_No.set(10000 + c + 1);
      order.Lines.push_back(std::move(text));
      ++c;
      previousrefer = w.inrefer;
    }
    // A code that is empty or not numeric is sent as UNKNOWN, and on a credit the credit item
    // replaces whatever was found. Neither is numeric, so such a line keeps the price line's
    // description and gets no warehouse, while a stock item's description is left blank.
    std::string item = w.inopc.empty() || !isnumericstr(w.inopc) ? "UNKNOWN" : w.inopc;
    if (o.credit) item = kCreditItem;
    const bool stockitem = isnumericstr(item);
    auto line = salesline(o, 10000 + c, order.No.get());
    line->Type_.set(Type_::Item);
    line->No.set(item);
    line->Quantity.set(TErpDecimal{inttostrsafe(std::abs(p.aquant))});
    line->Description.set(stockitem ? "" : p.adescrip);
    line->Unit_Price.set(amount(std::fabs(p.alist)));
    // The discount is the gross less the nett, both taken without sign: quantity 2 at list 50 with
    // nett 80 gives 100 - 80 = 20. Credits therefore send positive figures too; the document type
    // says which way the money goes.
    line->Line_Discount_Amount.set(amount(std::fabs(p.aquant * p.alist) - std::fabs(p.anett)));
    line->Line_Discount_Percent.set(TErpDecimal{dotdecimal(hundredthstostr(p.adisc))});
    line->Location_Code.set(stockitem ? kMainWarehouse : "");
    order.Lines.push_back(std::move(line));
    ++c;
  }
}

// Adds one item line of quantity 1 with no discount. The price loses its sign, as a credit memo
// carries positive amounts. The caller sets the description or location afterwards on
// order.Lines.back().
void salesitemline(const tsalesorder& o, SalesOrderImport& order, int lineno, const std::string& item,
                   double price) {
  auto line = salesline(o, lineno, order.No.get());
  line->Type_.set(Type_::Item);
  line->No.set(item);
  line->Quantity.set(TErpDecimal{"1"});
  line->Unit_Price.set(amount(std::fabs(price)));
  line->Line_Discount_Amount.set(amount(0));
  line->Line_Discount_Percent.set(amount(0));
  order.Lines.push_back(std::move(line));
}

// Replaces the order's lines by one of three layouts: a stock order (type 31) gets a line per
// price line, a job without lens codes or a credit gets a single line for the whole, and a job
// with lens codes gets a line per eye. Eye letters other than R are summed with the left.
void saleslines(const tsalesorder& o, const StringList& prices, const StringList& datalist, SalesOrderImport& order) {
  order.Lines.clear();
  if (o.ordertype == 31) return stocklines(o, prices, datalist, order);
  double total = 0, right = 0, left = 0;
  bool hasright = false, hasleft = false;
  for (const std::string& text : prices) {
    pricelinedefn p;
    p.pricelinedecode(text);
    total += p.anett;
    (p.eyechar == 'R' ? right : left) += p.anett;
    (p.eyechar == 'R' ? hasright : hasleft) = true;
  }
  // The list's "TotalNett" is preferred to the sum of the price lines, which serves when it is
  // empty.
  if (!o.haslenscodes() || o.credit) {
    const std::string nett = listvalue(datalist, "TotalNett");
    salesitemline(o, order, 10000, o.credit ? kCreditItem : kRxItem, nett.empty() ? total : strtofloatsafe(nett));
    order.Lines.back()->Description.set(o.jobnum + " " + o.refer);
    return;
  }
  int made = 0;
  for (const auto& [has, code, sum] : {std::tuple{hasright, o.opcright, right}, std::tuple{hasleft, o.opcleft, left}}) {
    if (!has) continue;
    salesitemline(o, order, 10000 + 10 * made++, code.empty() ? kRxItem : code, sum);
    if (!code.empty()) order.Lines.back()->Location_Code.set(kMainWarehouse);
  }
}

}  // namespace

// The result says whether the order's header was made or updated, not whether the whole went
// through: when lines or release fail, the answer is still true and the responses tell the rest.
bool tzyerpdocuments::create_SO_dynamics(StringList& datalist) {
  tzydynamicsobj& l = link;
  tsalesorder o;
  o.jobnum = jobnumberof(datalist);
  if (!qvr) {
    l.createresponse("Sale", o.jobnum, actioncode_error, "Not Assigned");
    l.wslog("QVR not assigned");
    return false;
  }
  readjobdatalist(*qvr, datalist);
  qvr->inp.jobnum = o.jobnum;
  splitdelimited(listvalue(datalist, "Prices"), l.priceslist, '|');
  l.wslog("Make Dynamics " + o.jobnum);
  // The port is given the transport's address, so the transport is declared first and outlives it.
  // When either cannot be made, the port stays null and `message` holds the reason.
  TErpTransport transport;
  std::string message;
  std::unique_ptr<SalesOrderImport_Port> port;
  if (l.maketransport(transport, message))
    port = GetSalesOrderImport_Port(false, l.portaddress(l.wspage, SalesOrderImport_PortDefn), &transport, message);
  if (!port) {
    l.createresponse("Sale", o.jobnum, actioncode_error, message);
    l.wslog("4 " + message);
    return false;
  }
  // A negative total makes a credit even without the flag: TotalNett -25.50 becomes a credit memo
  // with a unit price of 25.50.
  o.credit = listvalue(datalist, "Credit") == "1" || strtofloatsafe(listvalue(datalist, "TotalNett")) < 0;
  o.misc = listvalue(datalist, "MISC") == "1";
  o.ordertype = strtointsafe(listvalue(datalist, k::OT.name));
  o.refer = listvalue(datalist, k::refer.name);
  if (o.ordertype == 0) splitrlvalue(listvalue(datalist, "OPC"), o.opcright, o.opcleft);

  SalesOrderImport order;
  order.Document_Type.set(o.credit ? Document_Type::Credit_Memo : Document_Type::Order);
  const TErpDate today{Today()};
  order.Document_Date.set(today);
  order.Posting_Date.set(today);
  order.Order_Date.set(today);
  order.Sell_to_Customer_No.set(listvalue(datalist, "ExtAccount"));
  order.Bill_to_Customer_No.set("");
  order.Order_Priority.set("");
  order.External_Document_No.set(o.jobnum);
  // The reference is shortened for this field; the description of a single-line order still takes
  // the full text.
  order.Your_Reference.set(Utf8Left(o.refer, 35));
  order.Reason_Code.set(l.entity.empty() ? "CORVADINE" : l.entity);
  const std::string currency = listvalue(datalist, "Currencycode");
  // Sterling is sent as a blank code, which Dynamics reads as its local currency.
  order.Currency_Code.set(asciiequalnocase(currency, "GBP") ? "" : currency);
  // The later test overrides the earlier: a credit or MISC order goes without a location even when
  // it is a stock order.
  std::string location = kLab;
  if (o.ordertype == 31 || (o.haslenscodes() && !o.credit)) location = kMainWarehouse;
  if (o.credit || o.misc) location.clear();
  order.Location_Code.set(location);

  const std::string erp = listvalue(datalist, "ERP");
  bool made = false;
  // Only a number starting with SO, in any letter case, is taken as an existing sales order; any
  // other value in "ERP" leads to a new one.
  if (!erp.empty() && asciistartsnocase(erp, "SO")) {
    order.No.set(erp);
    order.Key.set(listvalue(datalist, "ERPKEY"));
    made = port->Update(order, message);
  } else {
    made = port->Create(order, message);
  }
  bool done = made;
  if (!made) {
    l.errmess = message;
    l.createresponse("Sale", o.jobnum, actioncode_error, l.logfailure(terpfailurelines::wsanduser, "G", message));
  } else {
    // A hold is reported but does not stop the work; the lines are still sent.
    if (!order.On_Hold.get().empty()) l.createresponse("Sale", o.jobnum, actioncode_onhold, order.On_Hold.get());
    saleslines(o, l.priceslist, datalist, order);
    if (!port->Update(order, message)) {
      l.errmess = message;
      l.createresponse("Sale", o.jobnum, actioncode_error,
                       "Update: " + l.logfailure(terpfailurelines::none, "H", message));
      done = false;
    }
    // Release is sent in an update of its own, and only after the lines were stored, so an order
    // is not released without them.
    order.Release.set(true);
    if (done && !order.No.get().empty() && !port->Update(order, message)) {
      l.errmess = message;
      bool flag = false;
      const std::string cause = l.failurecause(message, flag);
      l.wslog("X " + booltotruefalse(flag) + " " + cause);
      // A release refused over the contact's credit is reported as on hold rather than as an
      // error, because the order exists and waits.
      if (asciicontainsnocase(cause, "Contact Credit"))
        l.createresponse("Sale", o.jobnum, actioncode_onhold, order.No.get() + "|" + cause);
      else
        l.createresponse("Sale", o.jobnum, actioncode_error, order.No.get() + "|Release: " + cause);
      done = false;
    }
  }
  const std::string numberkey = order.No.get() + "|" + order.Key.get();
  // Written back on failure as well, so that a later call can update the same order; an empty
  // number removes the "ERP" line.
  setlistvalue(datalist, "ERP", order.No.get());
  setlistvalue(datalist, "ERPKey", order.Key.get());
  if (done) {
    l.errmess = numberkey;
    l.createresponse("Sale", o.jobnum, actioncode_success, numberkey);
    return true;
  }
  // Follows the error or hold response already given, so the caller learns the number of a partly
  // made order.
  if (!order.No.get().empty()) l.createresponse("Sale", o.jobnum, actioncode_success, numberkey);
  if (l.responselist.empty()) l.createresponse("Sale", o.jobnum, actioncode_fail, l.errmess);
  return made;
}

// Sends just the number, key and release flag, and needs no qvr. False means that the ERP could
// not be reached through a port; a refused release still answers true, with the refusal in the
// response.
bool tzyerpdocuments::release_SO_dynamics(StringList& datalist) {
  tzydynamicsobj& l = link;
  const std::string jobnum = jobnumberof(datalist);
  l.wslog("Release Dynamics " + (qvr ? qvr->inp.jobnum : jobnum));
  TErpTransport transport;
  std::string message;
  std::unique_ptr<SalesOrderImport_Port> port;
  if (l.maketransport(transport, message))
    port = GetSalesOrderImport_Port(false, l.portaddress(l.wspage, SalesOrderImport_PortDefn), &transport, message);
  if (!port) {
    l.createresponse("Release", jobnum, actioncode_error, message);
    l.wslog("4 " + message);
    return false;
  }
  const std::string erp = listvalue(datalist, "ERP");
  SalesOrderImport order;
  order.No.set(erp);
  order.Key.set(listvalue(datalist, "ERPKEY"));
  order.Release.set(true);
  if (port->Update(order, message)) {
    l.createresponse("Release", jobnum, actioncode_success, erp + "|");
    return true;
  }
  bool flag = false;
  const std::string cause = l.failurecause(message, flag);
  l.wslog("X " + booltotruefalse(flag) + " " + cause);
  if (asciicontainsnocase(cause, "Contact Credit"))
    l.createresponse("Release", jobnum, actioncode_onhold, erp + "|" + cause);
  else
    l.createresponse("Release", jobnum, actioncode_error, erp + "|Release: " + cause);
  return true;
}

namespace {

// One purchase line per eye, R and L only; the cost of price lines of any
// other eye letter is carried into the next R or L line.
void purchaselines(const StringList& prices, const std::string& jobnum, const std::string& refer,
                   PurchaseOrderImport& order) {
  order.Lines.clear();
  char current = ' ';
  double sum = 0;
  auto make = [&](char eye) {
    if (eye != 'R' && eye != 'L') return;
    auto line = std::make_unique<KVW_Purch_Order_Line_Endpoint>();
    line->Document_No.set(order.No.get());
    line->Line_No.set(eye == 'R' ? 5000 : 5010);
    line->Type_.set(Type_::Item);
    line->No.set(kRxItem);
    line->Quantity.set(TErpDecimal{"1"});
    line->Unit_Cost.set(amount(sum));
    line->Description.set(jobnum + "_" + eye + " " + refer);
    order.Lines.push_back(std::move(line));
    // Cleared only once a line was made; the early return above keeps the sum, so X 3 followed by
    // R 10 gives a right line of 13.
    sum = 0;
  };
  for (const std::string& text : prices) {
    pricelinedefn p;
    p.pricelinedecode(text);
    if (p.eyechar != current && current != ' ') make(current);
    current = p.eyechar;
    sum += p.acost;
  }
  if (current != ' ') make(current);
}

}  // namespace

// False when there is no session or port, or the header was refused; once the order exists the
// answer is true, and a failure of lines or release shows in the responses.
bool tzyerpdocuments::create_PO_dynamics(StringList& datalist) {
  tzydynamicsobj& l = link;
  const std::string jobnum = jobnumberof(datalist);
  if (!qvr) {
    const std::string version = listvalue(datalist, "Version");
    l.createresponse("Purchase", version.empty() ? jobnum : jobnum + "-" + version, actioncode_error,
                     "Not Assigned");
    l.wslog("PO QVR not assigned");
    return false;
  }
  readjobdatalist(*qvr, datalist);
  qvr->inp.jobnum = jobnum;
  splitdelimited(listvalue(datalist, "Prices"), l.priceslist, '|');
  l.wslog("Make Dynamics PO " + jobnum);
  TErpTransport transport;
  std::string message;
  std::unique_ptr<PurchaseOrderImport_Port> port;
  if (l.maketransport(transport, message))
    port = GetPurchaseOrderImport_Port(false, l.portaddress(l.wspage, PurchaseOrderImport_PortDefn), &transport,
                                       message);
  if (!port) {
    l.createresponse("Purchase", jobnum, actioncode_error, message);
    l.wslog("4 " + message);
    return false;
  }
  PurchaseOrderImport order;
  const TErpDate today{Today()};
  order.Document_Date.set(today);
  order.Posting_Date.set(today);
  order.Order_Date.set(today);
  const std::string supplier = listvalue(datalist, "Suppliercode");
  order.Buy_from_Vendor_No.set(supplier);
  order.Pay_to_Vendor_No.set(supplier);
  order.Vendor_Invoice_No.set(jobnum);
  order.Location_Code.set(kLab);
  order.Reason_Code.set(l.entity.empty() ? "CORVADINE" : l.entity);
  const std::string erp = listvalue(datalist, "ERP");
  bool made = false;
  // As with sales orders, the prefix decides between updating and creating.
  if (asciistartsnocase(erp, "PO")) {
    order.No.set(erp);
    made = port->Update(order, message);
  } else {
    made = port->Create(order, message);
  }
  if (!made) {
    l.errmess = message;
    l.createresponse("Purchase", jobnum, actioncode_error, l.logfailure(terpfailurelines::wsanduser, "G", message));
    return false;
  }
  bool done = true;
  purchaselines(l.priceslist, jobnum, listvalue(datalist, k::refer.name), order);
  if (!port->Update(order, message)) {
    l.errmess = message;
    l.createresponse("Purchase", jobnum, actioncode_error,
                     order.No.get() + "|Update: " + l.logfailure(terpfailurelines::none, "H", message));
    done = false;
  }
  // Set whether or not the lines were stored, but sent only when they were.
  order.Release.set(true);
  if (done && !order.No.get().empty() && !port->Update(order, message)) {
    l.errmess = message;
    l.createresponse("Purchase", jobnum, actioncode_error,
                     order.No.get() + "|Release: " + l.logfailure(terpfailurelines::none, "X", message));
    done = false;
  }
  const std::string numberkey = order.No.get() + "|" + order.Key.get();
  if (done) {
    l.errmess = numberkey;
    l.createresponse("Purchase", jobnum, actioncode_success, numberkey);
    return true;
  }
  if (!order.No.get().empty()) l.createresponse("Purchase", jobnum, actioncode_success, numberkey);
  if (l.responselist.empty()) l.createresponse("Purchase", jobnum, actioncode_fail, l.errmess);
  return true;
}

// Each step runs only if the one before it succeeded, and they share `failure`, whose text at the
// end decides between the error and the success answer.
std::string tzyerpdocuments::create_TF_dynamics3(const std::string& jobnum, const std::string& erpnum,
                                                 const std::string& rightopccode, const std::string& leftopccode,
                                                 const std::string& frameopc) {
  tzydynamicsobj& l = link;
  l.wslog("Set TF " + jobnum);
  TErpTransport transport;
  std::string failure;
  TransferOrders order;
  std::unique_ptr<TransferOrders_Port> port;
  if (l.maketransport(transport, failure))
    port = GetTransferOrders_Port(false, l.portaddress(l.Config.TFPage, TransferOrders_PortDefn), &transport, failure);
  if (port) {
    order.Transfer_from_Code.set(frameopc.empty() ? kMainWarehouse : kFrameWarehouse);
    order.Transfer_to_Code.set(kLab);
    order.In_Transit_Code.set("INTRANSIT");
    order.External_Document_No.set(jobnum);
    bool made = false;
    if (!erpnum.empty()) {
      order.No.set(erpnum);
      made = port->Update(order, failure);
    } else {
      made = port->Create(order, failure);
    }
    if (made) {
      auto add = [&](const std::string& item, int quantity) {
        auto line = std::make_unique<KVW_Trans_Order_Line_Endpoint>();
        line->Document_No.set(order.No.get());
        // The lines already added give the number, so skipped items leave no gap: 10000, 20000,
        // 30000.
        line->Line_No.set(10000 * static_cast<int>(order.Lines.size() + 1));
        line->Item_No.set(item);
        line->Quantity.set(TErpDecimal{inttostrsafe(quantity)});
        order.Lines.push_back(std::move(line));
      };
      // Two different codes give one piece each, and the same code for both eyes gives a single
      // line of 2. Codes that are not numeric are left out.
      if (rightopccode != leftopccode) {
        if (isnumericstr(rightopccode)) add(rightopccode, 1);
        if (isnumericstr(leftopccode)) add(leftopccode, 1);
      } else if (isnumericstr(rightopccode)) {
        add(rightopccode, 2);
      }
      if (!frameopc.empty()) add(frameopc, 1);
      if (port->Update(order, failure)) {
        order.Release.set(true);
        port->Update(order, failure);
      }
    }
  }
  if (!failure.empty()) {
    const std::string cause = l.logfailure(terpfailurelines::wsanduser, "", failure);
    l.createresponse("Transfer", jobnum, actioncode_error, order.No.get() + "|Transfer:" + cause);
    // The caller gets the raw message, while the response carries the cause worked out by
    // logfailure.
    return failure;
  }
  const std::string numberkey = order.No.get() + "|" + order.Key.get();
  l.createresponse("Transfer", jobnum, actioncode_success, numberkey);
  return numberkey;
}

}  // namespace brevanth
