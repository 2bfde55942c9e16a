/*
 * Builds the document that the element classes write into, owned jointly by the handles onto it.
 */
#include "integrations/supplierxml/rxpo.h"

namespace brevanth {

TXMLRxPO NewRxPO() {
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_node declaration = doc->append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  return TXMLRxPO(doc, doc->append_child("RxPO"));
}

}  // namespace brevanth
