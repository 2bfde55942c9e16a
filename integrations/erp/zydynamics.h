// The laboratory's link to its ERP: queries (customers, stock levels,
// integration events) and order functions (delivery bin, credit check,
// completing and receipting documents) over the ERP's web services.
//
// Every outcome is one response line in `responselist`: function, job,
// code and message joined with ':' (a field holding ':' is quoted); the
// codes are S success, F failed without a reason, E error, H on hold and,
// set only by `decoderesponse`, N service unreachable. Every step is logged
// in `loglist`. Nothing throws: a failure is logged with the address and
// user (never the password, not even one written into the address: it
// shows as "***") and answered with its response and the operation's
// failure value.
//
// The password goes only over https. There is no built-in address: an
// empty `wsaddr` fails every call with an 'E' response that names the
// setting "ERPDynamicsWS". One thread; calls on one object must not overlap.
#pragma once

#include <functional>
#include <string>

#include "foundation/delimited.h"
#include "integrations/erp/erpports.h"
#include "platform/datetime.h"
#include "platform/httpoptions.h"

namespace brevanth {

constexpr char actioncode_success = 'S';
constexpr char actioncode_fail = 'F';
constexpr char actioncode_error = 'E';
constexpr char actioncode_onhold = 'H';
constexpr char actioncode_noservice = 'N';
inline char successcode() { return actioncode_success; }
inline char getsuccesscode() { return actioncode_success; }
inline char getfailcode() { return actioncode_fail; }
inline char errorcode() { return actioncode_error; }

// The page paths behind `wsaddr`.
struct dynconfigdefn {
  std::string SOPage, POPage, TFPage, EventsPage, CustomerPage, LevelsPage, xBoxPage, Actionspage;
};

// One ERP customer as a '|'-delimited line of sixteen fields.
struct dyncustomerdefn {
  std::string name, address1, address2, town, County, Countrycode, Postcode, Contact, EMail, Phone, Billto,
      Currencycode, Blocked, CreditLimit;
  bool CreditOK = false;
  std::string DeliveryBox;

  std::string encode() const;
  void decode(const std::string& s);
  void clear() { *this = dyncustomerdefn(); }
};

// One ERP integration event as a '|'-delimited line (Acknowledged before
// Entity). EventType is one letter, "?" for a type the link does not know.
struct EventsRecdefn {
  int EventID = 0;
  std::string EventType, EventDateTime, Recordno, Lineno, EventData1, EventData2, Eventdata3, Entity;
  bool Acknowledged = false;

  std::string encode() const;
  void decode(const std::string& s);
  void clear() { *this = EventsRecdefn(); }
  bool evTypeOrderStatus() const { return EventType == "A"; }
  bool evTypeAgentTacking() const { return EventType == "B"; }
  bool evTypeShortPick() const { return EventType == "C"; }
  bool evTypeCustomerUpdate() const { return EventType == "D"; }
  bool evTypePOReceipt() const { return EventType == "E"; }
  bool evTypeStockChange() const { return EventType == "F"; }
  bool evTypeOrderDeleted() const { return EventType == "G"; }
};

// Which address lines go before a failure's step line.
enum class terpfailurelines { none, wsonly, wsanduser };

class tzydynamicsobj {
 public:
  tzydynamicsobj();  // create
  tzydynamicsobj(const tzydynamicsobj&) = delete;
  tzydynamicsobj& operator=(const tzydynamicsobj&) = delete;

  std::string entity;
  std::string wsaddr;
  std::string wspage;  // set by the caller before a sales, purchase, customer or stock call
  std::string wsuser;
  std::string wspassword;  // plain in memory only; never logged
  HttpOptions httpoptions;
  StringList priceslist;
  StringList loglist;
  std::string errmess;
  StringList responselist;
  std::string LastErrorCause;
  std::string LastErrorResponse;
  dynconfigdefn Config;
  TDateTime Lasteventtime = 0;
  // The ERP's events are polled at most once in this time (one minute).
  static constexpr double kEventPollInterval = 1.0 / (24 * 60);

  void updatesettings(const std::string& aaddr, const std::string& auser, const std::string& apassword);
  void loadconfigdata(const dynconfigdefn& aconfig) { Config = aconfig; }
  void wslog(const std::string& s) { loglist.push_back(s); }
  void clearlog() { loglist.clear(); }
  void clearresponse() { responselist.clear(); }
  void createresponse(const std::string& funcmess, const std::string& ajobnum, char aresptype,
                      const std::string& amess);
  static void decoderesponse(const std::string& s, std::string& funcmess, std::string& ajobnum, char& aresptype,
                             std::string& amess);

  // --- queries ---
  bool get_Customer(const StringList& passlist, StringList& customerdata);
  bool get_Levels(const StringList& passlist, StringList& levelsdata, StringList& availdata);
  bool get_newEvents(StringList& eventsdata);

  // --- order functions (the codeunit at Config.Actionspage) ---
  std::string get_DeliveryBox(const std::string& acusno);
  bool get_CreditStatus(const std::string& acusno, double orderval, bool amendmode);
  std::string set_Completed(const std::string& ERPSOnum, bool usecreditmethod);
  std::string set_POReceived(const std::string& ERPPOnum);
  std::string set_POScrap(const std::string& ERPPOnum, int ERPPOlinenum);
  std::string set_TFReceived(const std::string& ERPTFNum);

  // Keeps an HTTP error's body and its faultstring for the cause rule.
  void HTTPReqRespError(const std::string& responsebody);
  // No transport gets the handler above, so LastErrorCause stays empty.
  void sethttperrorhandler() {}

  // --- helpers of every call, also for the order documents ---
  // The transport of one call, with the link's account and HTTP options,
  // logging into `loglist`. False with `message` set when no address is
  // configured.
  bool maketransport(TErpTransport& transport, std::string& message);
  // The address of `port` on `page`, a path behind wsaddr (empty: the
  // port's own path).
  std::string portaddress(const std::string& page, const TErpPortDefn& port) const {
    return ErpPortUrl(wsaddr, page, port);
  }
  // The cause of a failure's message; `flag` is the service-fault flag.
  std::string failurecause(const std::string& message, bool& flag) const;
  // Logs a failure: the address lines, then `step`, the message, the flag
  // and the cause (without a step: the message, the flag and the cause).
  // Gives the cause.
  std::string logfailure(terpfailurelines lines, const std::string& step, const std::string& message);

 private:
  using TErpAction = std::function<bool(OrderIntegrationFunctions_Port& port, std::string& message)>;
  // One codeunit call on Config.Actionspage with its opening line and
  // failure lines; false with `cause` and `message` set when it failed.
  bool actioncall(const std::string& opening, terpfailurelines lines, const TErpAction& call, std::string& cause,
                  std::string& message);
  // A call without an answer, with its response: "" or the failure's message.
  std::string simpleaction(const std::string& opening, const TErpAction& call, const std::string& function,
                           const std::string& jobfield, terpfailurelines lines);
};

// The text of an empty address's failure, naming its setting.
extern const char* const kErpNoAddressMessage;

}  // namespace brevanth
