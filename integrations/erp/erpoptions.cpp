#include "integrations/erp/erpoptions.h"

#include <set>

#include "foundation/cipher.h"
#include "foundation/urldownload.h"
#include "recordtables/tables/erp.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

zyerpoptionsdefn zyerpoptions;

namespace {

// The link's responses as ERP log rows of the customer, each distinct line
// once; a row not stored is named in `alog` (the response it records has
// been acted on either way).
void logresponses(const std::string& account, StringList& alog) {
  tzydynamicsobj* link = zyerpoptions.DynamicsObj.get();
  if (!link) return;
  tzyerplog* erplog = zyerplogobj();
  std::set<std::string> done;
  for (const std::string& line : link->responselist) {
    if (!done.insert(line).second || !erplog) continue;
    std::string func, job, mess;
    char code = 0;
    tzydynamicsobj::decoderesponse(line, func, job, code, mess);
    if (!erplog->adderplog(account, "BX", func, std::string(1, code), mess))
      alog.push_back("ERP log row of " + account + " not stored: " + zylayererror());
  }
  link->clearresponse();
}

}  // namespace

bool loaddynamicssettings() {
  zyerpoptionsdefn& o = zyerpoptions;
  o.Dynamicsloaded = false;
  if (!o.DynamicsObj) {
    o.DynamicsObj = std::make_unique<tzydynamicsobj>();
    o.DynamicsObj->sethttperrorhandler();
  }
  tzydynamicsobj& link = *o.DynamicsObj;
  tzysettings* s = zysettingsobj();
  // A page or address not read would send the requests elsewhere, or
  // nowhere, for the program's life.
  std::string notread;
  auto setting = [&](const char* id) { return readnoted(s, id, "", notread); };
  link.entity = setting("ERPEntity");
  const std::string address = setting("ERPDynamicsWS"), user = setting("ERPDynamicsWSUser");
  link.updatesettings(address, user, decryptfromhex(setting("ERPDynamicsWSPass")));
  link.Config.SOPage = setting("ERPDynamicSO");
  link.Config.POPage = setting("ERPDynamicPO");
  link.Config.EventsPage = setting("ERPDynamicEvents");
  link.Config.CustomerPage = setting("ERPDynamicCustomer");
  link.Config.LevelsPage = setting("ERPDynamicLevels");
  link.Config.xBoxPage = setting("ERPDynamicBox");
  link.Config.Actionspage = setting("ERPDynamicActions");
  link.Config.TFPage = setting("ERPDynamicsTransfer");
  link.httpoptions = installationhttpoptions(true);
  if (!notread.empty()) {
    zyseterror(10, "The ERP link's setting " + notread + " could not be read" +
                       (s ? ": " + zylayererror() : std::string(": there are no settings")));
    return false;
  }
  o.Dynamicsloaded = true;
  return true;
}

bool getcustomerdeliverybox(const std::string& account, std::string& box) {
  zyerpoptionsdefn& o = zyerpoptions;
  if (!o.ERPConnected || !o.ERPAssignBin || !o.Dynamicsconnected) return true;
  if ((!o.DynamicsObj || !o.Dynamicsloaded) && !loaddynamicssettings()) return false;
  box = o.DynamicsObj->get_DeliveryBox(account);
  return true;
}

void erpdynamicbindefn::setbin(StringList& alog) {
  binerpdefn erp;
  erp.connected = zyerpoptions.ERPConnected;
  erp.assignbin = zyerpoptions.ERPAssignBin;
  erp.askerp = [&alog](const std::string& match, const std::string& account) {
    std::string box;
    // No bin is given without the ERP's answer; the reason goes in the log.
    if (!getcustomerdeliverybox(match, box)) alog.push_back("No delivery box asked of the ERP: " + zylayererror());
    logresponses(account, alog);
    return box;
  };
  setbin(alog, erp);
}

}  // namespace brevanth
