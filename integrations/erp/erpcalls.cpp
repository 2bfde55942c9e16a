/*
 * Sends calls with text arguments through the transport and reads back one text or boolean answer.
 * ErpCallBool runs on ErpCallText, so transport errors reach its caller unchanged, and it adds
 * only the conversion and its own error.
 */
#include "integrations/erp/erpcalls.h"
#include "platform/xmlnodes.h"
#include "platform/xmltext.h"

namespace brevanth {

void writeerpargs(pugi::xml_node request, const TErpArgs& args) {
  for (const auto& [name, value] : args) {
    pugi::xml_node node = request.append_child(name.c_str());
    // An empty value still sends its element, just without text.
    if (!value.empty()) xmlsettext(node, value);
  }
}

bool ErpCallText(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
                 const TErpArgs& args, const std::string& returnname, std::string& value, std::string& error) {
  value.clear();
  TErpReply reply = transport.Invoke(port, operation, [&](pugi::xml_node request) { writeerpargs(request, args); });
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  value = xmlnodes::textof(erpchild(reply.result, returnname));
  return true;
}

bool ErpCallBool(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
                 const TErpArgs& args, const std::string& returnname, bool& value, std::string& error) {
  value = false;
  std::string text;
  if (!ErpCallText(transport, port, operation, args, returnname, text, error)) return false;
  // Empty text skips readerpbool and leaves the false set at the start, so only text that is
  // present but unreadable reaches the error below.
  if (text.empty() || readerpbool(text, value)) return true;  // no answer is false
  error = fmt::format("{}.{}: {} \"{}\" does not read", port.name, operation, returnname, text);
  return false;
}

}  // namespace brevanth
