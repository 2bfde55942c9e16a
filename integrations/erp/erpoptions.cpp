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

void loaddynamicssettings() {
  zyerpoptionsdefn& o = zyerpoptions;
  if (!o.DynamicsObj) {
    o.DynamicsObj = std::make_unique<tzydynamicsobj>();
    o.DynamicsObj->sethttperrorhandler();
  }
  tzydynamicsobj& link = *o.DynamicsObj;
  tzysettings* s = zysettingsobj();
  link.entity = findid(s, "ERPEntity", "");
  link.updatesettings(findid(s, "ERPDynamicsWS", ""), findid(s, "ERPDynamicsWSUser", ""),
                      decryptfromhex(findid(s, "ERPDynamicsWSPass", "")));
  link.Config.SOPage = findid(s, "ERPDynamicSO", "");
  link.Config.POPage = findid(s, "ERPDynamicPO", "");
  link.Config.EventsPage = findid(s, "ERPDynamicEvents", "");
  link.Config.CustomerPage = findid(s, "ERPDynamicCustomer", "");
  link.Config.LevelsPage = findid(s, "ERPDynamicLevels", "");
  link.Config.xBoxPage = findid(s, "ERPDynamicBox", "");
  link.Config.Actionspage = findid(s, "ERPDynamicActions", "");
  link.Config.TFPage = findid(s, "ERPDynamicsTransfer", "");
  link.httpoptions = installationhttpoptions(true);
}

void getcustomerdeliverybox(const std::string& account, std::string& box) {
  zyerpoptionsdefn& o = zyerpoptions;
  if (!o.ERPConnected || !o.ERPAssignBin || !o.Dynamicsconnected) return;
  if (!o.DynamicsObj) loaddynamicssettings();
  box = o.DynamicsObj->get_DeliveryBox(account);
}

void erpdynamicbindefn::setbin(StringList& alog) {
  binerpdefn erp;
  erp.connected = zyerpoptions.ERPConnected;
  erp.assignbin = zyerpoptions.ERPAssignBin;
  erp.askerp = [&alog](const std::string& match, const std::string& account) {
    std::string box;
    getcustomerdeliverybox(match, box);
    logresponses(account, alog);
    return box;
  };
  setbin(alog, erp);
}

}  // namespace brevanth
