#include "integrations/erp/erpports.h"
#include "platform/xmlnodes.h"

namespace brevanth {
namespace {

using xmlnodes::textof;

bool deletecall(const TErpService& service, const TErpPortDefn& port, const std::string& operation,
                const std::string& keyname, const std::string& key, bool& deleted, std::string& error) {
  deleted = false;
  std::string value;
  if (!ErpCallText(service, port, operation, {{keyname, key}}, operation + "_Result", value, error)) return false;
  deleted = value == "true" || value == "1";
  return true;
}

}  // namespace

void writeerpargs(pugi::xml_node request, const TErpArgs& args) {
  for (const auto& [name, value] : args) {
    pugi::xml_node node = request.append_child(name.c_str());
    if (!value.empty()) node.append_child(pugi::node_pcdata).set_value(value.c_str());
  }
}

bool ErpCallText(const TErpService& service, const TErpPortDefn& port, const std::string& operation,
                 const TErpArgs& args, const std::string& returnname, std::string& value, std::string& error) {
  value.clear();
  TErpReply reply = service.Invoke(port, operation, [&](pugi::xml_node request) { writeerpargs(request, args); });
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  value = textof(erpchild(reply.result, returnname));
  return true;
}

bool ErpDelete(const TErpService& service, const TErpPortDefn& port, const std::string& key, bool& deleted,
               std::string& error) {
  return deletecall(service, port, "Delete", "Key", key, deleted, error);
}

bool ErpDeleteLines(const TErpService& service, const TErpPortDefn& port, const std::string& lineskey,
                    bool& deleted, std::string& error) {
  return deletecall(service, port, "Delete_Lines", "Lines_Key", lineskey, deleted, error);
}

}  // namespace brevanth
