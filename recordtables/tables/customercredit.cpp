// The customer table: the credit standing of the current customer and the
// status message that goes with it.
#include "foundation/conversions.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"

namespace brevanth {

void tzycustomer::checkcustomercreditstatus(bool externalcreditcheck) {
  if (d.creditlimit >= 0) {
    if (d.statuscode == '$' && !externalcreditcheck) d.statuscode = '0';
  } else if (d.hasgoodcredit(externalcreditcheck)) {
    d.statuscode = '$';
  }
}

std::string tzycustomer::findcustomerstatus2(tzysettings* settingsobj, bool /*externalcreditmode*/,
                                             bool creditmode) {
  const std::string c = customerchartext(d.statuscode);
  auto cached = [&](const std::string& name, std::string& value) {
    for (const auto& line : customerstatuslist) {
      const size_t eq = line.find('=');
      // Names compare as the settings ids do: without regard to case.
      if (eq != std::string::npos && sametextignorecase(line.substr(0, eq), name)) {
        value = trimstr(line.substr(eq + 1));
        return true;
      }
    }
    return false;
  };
  std::string message;
  if (cached(c, message)) {
    if (goodcreditmess.empty()) goodcreditmess = findid(settingsobj, "_STATUS0", "0");
  } else {
    if (customerstatuslist.empty()) goodcreditmess = findid(settingsobj, "_STATUS0", "0");
    message = findid(settingsobj, "_STATUS" + c, c);
    customerstatuslist.push_back(c + "=" + message);
  }
  if (message.empty() && !d.creditallowed && d.creditlimit < 0) {
    if (!cached("$", message)) {
      message = findid(settingsobj, "_STATUS$", "Credit limit exceeded");
      customerstatuslist.push_back("$=" + message);
    }
    d.statuscode = '$';
    if (creditmode) message.clear();
  }
  return message == goodcreditmess ? std::string() : message;
}

}  // namespace brevanth
