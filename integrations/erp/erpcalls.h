// The shapes of the ERP's calls over any page record of
// integrations/erp/erpmessages.h: a call with text arguments and one text
// or boolean answer, a read of one record or of a list, a write of one
// record that comes back as the ERP stored it, and a write of a list. The
// typed ports of integrations/erp/erpports.h are made of these.
//
// Every call returns false with `error` set when it failed (see
// integrations/erp/erpservice.h for the wording) and never throws. An
// answer that does not read as its type is a failure naming the value.
#pragma once

#include <fmt/core.h>

#include <string>
#include <utility>
#include <vector>

#include "integrations/erp/erpservice.h"
#include "integrations/erp/erpxml.h"
#include "platform/xmltext.h"

namespace brevanth {

using TErpArgs = std::vector<std::pair<std::string, std::string>>;

// Appends each argument as an element of its name holding its text.
void writeerpargs(pugi::xml_node request, const TErpArgs& args);

// A call whose answer, if any, is the text of its result's one value
// (`returnname`: "return_value" for the codeunit, "<op>_Result" values of
// the pages); `value` is empty when none came.
bool ErpCallText(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
                 const TErpArgs& args, const std::string& returnname, std::string& value, std::string& error);

// The same for a boolean answer ("true"/"false", "1"/"0"); no answer is
// false.
bool ErpCallBool(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
                 const TErpArgs& args, const std::string& returnname, bool& value, std::string& error);

// Create or Update of one record; the record is refilled from the answer.
template <class R>
bool ErpPageWrite(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation, R& record,
                  std::string& error) {
  TErpReply reply = transport.Invoke(port, operation, [&](pugi::xml_node request) { writeerprecord(request, record); });
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  pugi::xml_node stored = erpchild(reply.result, R::kWireName);
  if (!stored) return true;
  R filled;
  if (!readerprecord(stored, filled, error)) {
    error = fmt::format("{}.{}: {}", port.name, operation, error);
    return false;
  }
  record = std::move(filled);
  return true;
}

template <class R>
bool ErpCreate(TErpTransport& transport, const TErpPortDefn& port, R& record, std::string& error) {
  return ErpPageWrite(transport, port, "Create", record, error);
}
template <class R>
bool ErpUpdate(TErpTransport& transport, const TErpPortDefn& port, R& record, std::string& error) {
  return ErpPageWrite(transport, port, "Update", record, error);
}

// Read ("Read": `keys` are sales "Document_Type" and "No", events
// "Event_ID", others "No"; "ReadByRecId": "recId"). `found` is false when
// the ERP has no such record.
template <class R>
bool ErpRead(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
             const TErpArgs& keys, R& record, bool& found, std::string& error) {
  found = false;
  TErpReply reply = transport.Invoke(port, operation, [&](pugi::xml_node request) { writeerpargs(request, keys); });
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  pugi::xml_node stored = erpchild(reply.result, R::kWireName);
  if (!stored) return true;
  R filled;
  if (!readerprecord(stored, filled, error)) return false;
  record = std::move(filled);
  found = true;
  return true;
}

// ReadMultiple: the records matching every filter, at most `setsize`
// (0: all) after `bookmarkkey` (empty: from the start).
template <class R>
bool ErpReadMultiple(TErpTransport& transport, const TErpPortDefn& port, const std::vector<TErpFilter>& filters,
                     const std::string& bookmarkkey, int setsize, std::vector<R>& records, std::string& error) {
  records.clear();
  TErpReply reply = transport.Invoke(port, "ReadMultiple", [&](pugi::xml_node request) {
    for (const TErpFilter& f : filters) {
      pugi::xml_node node = request.append_child("filter");
      xmlsettext(node.append_child("Field"), f.Field);
      xmlsettext(node.append_child("Criteria"), f.Criteria);
    }
    if (!bookmarkkey.empty()) xmlsettext(request.append_child("bookmarkKey"), bookmarkkey);
    request.append_child("setSize").text().set(setsize);
  });
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  pugi::xml_node list = erpchild(reply.result, "ReadMultiple_Result");
  for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || erplocalname(n) != R::kWireName) continue;
    R record;
    if (!readerprecord(n, record, error)) return false;
    records.push_back(std::move(record));
  }
  return true;
}

// CreateMultiple or UpdateMultiple: every record in one call, under the
// list's name ("<Page>_List"); the records are not refilled.
template <class R>
bool ErpWriteMultiple(TErpTransport& transport, const TErpPortDefn& port, const std::string& operation,
                      const std::vector<R>& records, std::string& error) {
  const std::string listname = std::string(R::kWireName) + "_List";
  TErpReply reply = transport.Invoke(port, operation, [&](pugi::xml_node request) {
    pugi::xml_node list = request.append_child(listname.c_str());
    for (const R& record : records) writeerprecord(list, record);
  });
  if (!reply.ok) error = reply.error;
  return reply.ok;
}

}  // namespace brevanth
