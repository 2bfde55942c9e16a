// The client of the outside order-status service Order_Update and its one
// operation, Order_status_update.
//
// The service accepts one fixed envelope only, so the request is written
// straight into it (OrderUpdateEnvelope): thirteen lines ended by CR LF,
// UTF-8 as the declaration says, each value XML-escaped and holding only
// what XML 1.0 can carry (platform/xmltext.h). Warehouse and
// logistic data never reach the service. The reply is read by the local
// names of its elements, whatever prefixes the service uses, at any depth
// (platform/xmlnodes.h).
//
// There is no built-in address: GetOrder_UpdateObj refuses an empty one.
// In WSDL mode the address is where the service description lies, fetched
// at once with the calls' own settings; the service's address is the one it
// gives for the service "Order_UpdateService" and port "Order_UpdateObj"
// (platform/wsdl.h).
// Every call has the connect and reply time-outs of orderupdatehttpoptions()
// (and a bound on the whole call when the caller gives one), so a silent
// service is a failure, not a hang; the reply must be whole within the
// reply time-out and no larger than its limit (platform/httpoptions.h).
// Order_status_update throws EOrderUpdateError for a transport error, an
// HTTP error or a SOAP fault (with its FaultDetail); nothing else throws.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/httpoptions.h"

namespace brevanth {

struct TXmlRepairs;

struct Order_status_upd {
  std::string iP_Store;
  int64_t iP_Reference = 0;
  std::string ip_User;
  std::string iP_Status;
  std::string iP_Warehouse_data;
  std::string iP_Logistic_data;
};

struct Order_status_updResponse {
  std::string result;
  bool oP_ok = false;
  std::string oP_Result;
  std::string oP_ErrorMessage;
};

struct FaultDetail {
  std::string errorMessage;
  std::string requestID;
};

class EOrderUpdateError : public std::runtime_error {
 public:
  EOrderUpdateError(const std::string& message, bool isfault, FaultDetail faultdetail)
      : std::runtime_error(message), fault(isfault), detail(std::move(faultdetail)) {}
  bool fault;          // the service answered with a SOAP fault
  FaultDetail detail;  // the fault's detail, when it gave one
};

// The envelope the service accepts, for `request`; what a value held that
// XML 1.0 cannot carry is replaced and noted in `repairs` under the field's
// name.
std::string OrderUpdateEnvelope(const Order_status_upd& request, TXmlRepairs* repairs = nullptr);

// Reads a reply envelope into `reply`; throws EOrderUpdateError for a fault
// or a text that is no reply.
void ReadOrderUpdateReply(std::string_view xml, Order_status_updResponse& reply);

// The time-outs and trusted authorities of every call (connect 10 s, reply
// 30 s by default). Process-wide, set at start-up.
HttpOptions& orderupdatehttpoptions();

class Order_UpdateObj {
 public:
  explicit Order_UpdateObj(std::string address) : address_(std::move(address)) {}
  // `totaltimeoutms` > 0 bounds the whole call. `repairs` as for
  // OrderUpdateEnvelope.
  Order_status_updResponse Order_status_update(const Order_status_upd& request, long totaltimeoutms = 0,
                                               TXmlRepairs* repairs = nullptr) const;
  const std::string& address() const { return address_; }

 private:
  std::string address_;
};

// The service at `address` (URL mode), or at the address the description at
// `address` gives (WSDL mode; a file is never read). Throws EOrderUpdateError
// when the address is empty or the description cannot be had or names no
// such port, any password in the address shown as "***"; no call goes out.
std::unique_ptr<Order_UpdateObj> GetOrder_UpdateObj(bool usewsdl, const std::string& address);

}  // namespace brevanth
