/*
 * Carries out ERP web-service calls for customers' boxes, credit checks and orders, and packs
 * customer, event and response data into delimited text and back. Each order function wraps one
 * port call in a lambda and hands it to actioncall, directly or through simpleaction; that builds
 * a transport from the stored address and login, opens the port, runs the call and logs a failure.
 * Outcomes are queued in responselist as text lines, which decoderesponse can split again.
 * updatesettings has to supply an address first, as without one a call fails before a port is
 * opened.
 */
#include "integrations/erp/zydynamics.h"

#include "foundation/conversions.h"
#include "foundation/processes.h"
#include "platform/asciicase.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"

namespace brevanth {

// No ':' in it, so a response line carries it as one plain field.
const char* const kErpNoAddressMessage = "No ERP web-service address (the setting ERPDynamicsWS is empty)";

namespace {

// A text with fewer fields than expected gives empty strings for the missing ones, so the decoders
// can read by fixed position without checking the count.
std::string field(const StringList& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

}  // namespace

// --- records ---

std::string dyncustomerdefn::encode() const {
  // The order here is the format: decode reads the same fields by position, 0 for name up to 15
  // for DeliveryBox, so a change in one has to be made in the other.
  return joindelimited({name, address1, address2, town, County, Countrycode, Postcode, Contact, EMail, Phone,
                        Billto, Currencycode, Blocked, CreditLimit, booltotruefalse(CreditOK), DeliveryBox},
                       '|');
}

void dyncustomerdefn::decode(const std::string& s) {
  StringList f;
  splitdelimited(s, f, '|');
  std::string* trimmed[] = {&name, &address1, &address2, &town, &County, &Countrycode, &Postcode,
                            &Contact, &EMail, &Phone};
  // The array follows encode's first ten fields, and the bound has to match its length. Only these
  // are trimmed; the fields from Billto on keep their blanks.
  for (size_t i = 0; i < 10; ++i) *trimmed[i] = trimstr(field(f, i));
  Billto = field(f, 10);
  Currencycode = field(f, 11);
  Blocked = field(f, 12);
  CreditLimit = field(f, 13);
  CreditOK = strtoboolsafe(field(f, 14));
  DeliveryBox = field(f, 15);
}

std::string EventsRecdefn::encode() const {
  return joindelimited({inttostrsafe(EventID), EventType, EventDateTime, Recordno, Lineno, EventData1, EventData2,
                        Eventdata3, booltotruefalse(Acknowledged), Entity},
                       '|');
}

void EventsRecdefn::decode(const std::string& s) {
  // Every field is assigned, so decoding a short text into a used record leaves no string from the
  // earlier event behind.
  StringList f;
  splitdelimited(s, f, '|');
  EventID = strtointsafe(field(f, 0));
  EventType = field(f, 1);
  EventDateTime = field(f, 2);
  Recordno = field(f, 3);
  Lineno = field(f, 4);
  EventData1 = field(f, 5);
  EventData2 = field(f, 6);
  Eventdata3 = field(f, 7);
  Acknowledged = strtoboolsafe(field(f, 8));
  Entity = field(f, 9);
}

// --- the object ---

tzydynamicsobj::tzydynamicsobj() : Lasteventtime(Now() - kEventPollInterval) {}

// Only stores the values: each call builds its own transport, so new settings take effect from the
// next call on.
void tzydynamicsobj::updatesettings(const std::string& aaddr, const std::string& auser,
                                    const std::string& apassword) {
  wsaddr = aaddr;
  wsuser = auser;
  wspassword = apassword;
}

void tzydynamicsobj::createresponse(const std::string& funcmess, const std::string& ajobnum, char aresptype,
                                    const std::string& amess) {
  std::string line;
  appenddelimitedfield(line, funcmess, ':');
  appenddelimitedfield(line, ajobnum, ':');
  appenddelimitedfield(line, std::string(1, aresptype), ':');
  appenddelimitedfield(line, amess, ':');
  responselist.push_back(line);
}

void tzydynamicsobj::decoderesponse(const std::string& s, std::string& funcmess, std::string& ajobnum,
                                    char& aresptype, std::string& amess) {
  StringList f;
  splitdelimited(s, f, ':');
  funcmess = field(f, 0);
  ajobnum = field(f, 1);
  const std::string code = field(f, 2);
  // A line without a type gives a zero character rather than reading past an empty string.
  aresptype = code.empty() ? '\0' : code[0];
  amess = field(f, 3);
  // The text outranks the stored type: an error line whose message contains "service unavailable",
  // in any case, comes back as actioncode_noservice. The queued line itself keeps its original
  // code.
  if (asciicontainsnocase(amess, "could not be found") || asciicontainsnocase(amess, "Service unavailable"))
    aresptype = actioncode_noservice;
}

void tzydynamicsobj::HTTPReqRespError(const std::string& responsebody) {
  LastErrorCause.clear();
  LastErrorResponse = responsebody;
  LastErrorCause = VisibleLine(getxmltagvalue("faultstring", responsebody));
}

bool tzydynamicsobj::maketransport(TErpTransport& transport, std::string& message) {
  if (wsaddr.empty()) {
    message = kErpNoAddressMessage;
    return false;
  }
  transport.UserName = wsuser;
  transport.Password = wspassword;
  transport.options = httpoptions;
  // The lambda holds this object's pointer, so the transport must not outlive the object;
  // actioncall keeps it as a local.
  transport.lognote = [this](const std::string& s) { wslog(s); };
  return true;
}

// The fault text kept by HTTPReqRespError replaces the message only when isservicefault accepts it
// and that text is not empty. The caller gets `flag` as a separate result, which does not decide
// the choice here.
std::string tzydynamicsobj::failurecause(const std::string& message, bool& flag) const {
  const bool fault = isservicefault(message, flag);
  return fault && !LastErrorCause.empty() ? LastErrorCause : message;
}

std::string tzydynamicsobj::logfailure(terpfailurelines lines, const std::string& step,
                                       const std::string& message) {
  bool flag = false;
  const std::string cause = failurecause(message, flag);
  // The address is logged with its credentials masked, and the user name only for wsanduser.
  if (lines != terpfailurelines::none) wslog("WS=" + MaskUrlCredentials(wsaddr + wspage));
  if (lines == terpfailurelines::wsanduser) wslog("User=" + wsuser);
  const std::string tail = message + " " + booltotruefalse(flag) + " " + cause;
  wslog(step.empty() ? tail : step + " " + tail);
  return cause;
}

// --- order functions ---

bool tzydynamicsobj::actioncall(const std::string& opening, terpfailurelines lines, const TErpAction& call,
                                std::string& cause, std::string& message) {
  wslog(opening);
  TErpTransport transport;
  if (maketransport(transport, message)) {
    // The port is given a pointer to the transport, so it lives in the inner scope and is gone
    // before the transport is. `message` is filled by whichever step fails, and a null port skips
    // the call.
    auto port = GetOrderIntegrationFunctions_Port(
        false, portaddress(Config.Actionspage, OrderIntegrationFunctions_PortDefn), &transport, message);
    if (port && call(*port, message)) return true;
  }
  cause = logfailure(lines, "", message);
  return false;
}

std::string tzydynamicsobj::simpleaction(const std::string& opening, const TErpAction& call,
                                         const std::string& function, const std::string& jobfield,
                                         terpfailurelines lines) {
  std::string cause, message;
  if (!actioncall(opening, lines, call, cause, message)) {
    // The two texts can differ: the response carries the cause, possibly the service's fault text,
    // while the caller gets the raw message. An empty return means success.
    createresponse(function, jobfield, actioncode_error, cause);
    return message;
  }
  createresponse(function, jobfield, actioncode_success, "");
  return "";
}

std::string tzydynamicsobj::get_DeliveryBox(const std::string& acusno) {
  std::string bin, cause, message;
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return port.GetDespatchBinForCustomer(acusno, bin, error);
  };
  if (!actioncall("Get Delivery Box " + acusno, terpfailurelines::wsanduser, call, cause, message)) {
    createresponse("Box", acusno, actioncode_error, cause);
    // Empty also when the ERP answered with an empty box; only the response type, success or
    // error, tells the two apart.
    return "";
  }
  createresponse("Box", acusno, actioncode_success, bin);
  return bin;
}

bool tzydynamicsobj::get_CreditStatus(const std::string& acusno, double orderval, bool amendmode) {
  // An amended order passes without asking the ERP, and no response is queued.
  if (amendmode) {
    wslog("Get Credit Status " + acusno);
    return true;
  }
  bool creditok = false;
  std::string cause, message;
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return port.CheckCredit(acusno, TErpDecimal{dotdecimal(amounttostr(orderval))}, creditok, error);
  };
  if (!actioncall("Get Credit Status " + acusno, terpfailurelines::wsanduser, call, cause, message)) {
    // A cause containing "Contact Cred" in any case, such as "contact credit control", is queued
    // as on hold, other causes as errors. Either way the answer is true, so the caller learns of
    // the failure from the response alone. A completed check queues nothing, even when credit is
    // refused.
    createresponse("Credit Status", acusno,
                   asciicontainsnocase(cause, "Contact Cred") ? actioncode_onhold : actioncode_error, cause);
    return true;
  }
  return creditok;
}

std::string tzydynamicsobj::set_Completed(const std::string& ERPSOnum, bool usecreditmethod) {
  // With usecreditmethod on, "sc1001" is completed as a credit memo; with it off, the same number
  // goes out as a sales order. Both are answered under "Completed".
  const bool creditmemo = usecreditmethod && asciistartsnocase(ERPSOnum, "SC");
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return creditmemo ? port.CompleteSalesCreditMemo(ERPSOnum, error) : port.CompleteSalesOrder(ERPSOnum, error);
  };
  return simpleaction("Set SO Completed " + ERPSOnum, call, "Completed", ERPSOnum, terpfailurelines::wsonly);
}

std::string tzydynamicsobj::set_POReceived(const std::string& ERPPOnum) {
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return port.ReceiptPurchaseOrder(ERPPOnum, error);
  };
  return simpleaction("Set PO Received " + ERPPOnum, call, "PO received", ERPPOnum, terpfailurelines::wsanduser);
}

std::string tzydynamicsobj::set_POScrap(const std::string& ERPPOnum, int ERPPOlinenum) {
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return port.WriteOffReceiptLine(ERPPOnum, ERPPOlinenum, error);
  };
  // The line number goes only to the service: the log line and the response name just the order,
  // so write-offs of two lines of one order look alike there.
  return simpleaction("Set PO Scrap " + ERPPOnum, call, "PO Scrap", ERPPOnum, terpfailurelines::wsanduser);
}

std::string tzydynamicsobj::set_TFReceived(const std::string& ERPTFNum) {
  const auto call = [&](OrderIntegrationFunctions_Port& port, std::string& error) {
    return port.ReceiptTransferOrder(ERPTFNum, error);
  };
  return simpleaction("Set TF Received " + ERPTFNum, call, "TF received", ERPTFNum, terpfailurelines::wsanduser);
}

}  // namespace brevanth
