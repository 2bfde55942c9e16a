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
  // A message is kept for the object's life only once its read came: one
  // that did not gives its default this time and is read again next time.
  auto status = [&](const std::string& name, const std::string& defaultval, std::string& value) {
    value = defaultval;
    return readcame(readid(settingsobj, "_STATUS" + name, value));
  };
  std::string good = goodcreditmess;
  if (good.empty() && status("0", "0", good)) goodcreditmess = good;
  std::string message;
  if (!cached(c, message) && status(c, c, message)) customerstatuslist.push_back(c + "=" + message);
  if (message.empty() && !d.creditallowed && d.creditlimit < 0) {
    if (!cached("$", message) && status("$", "Credit limit exceeded", message))
      customerstatuslist.push_back("$=" + message);
    d.statuscode = '$';
    if (creditmode) message.clear();
  }
  return message == good ? std::string() : message;
}

}  // namespace brevanth
