/*
 * Turns an address into its one-line form and back. Encoding and decoding both walk the field
 * order given by one helper, so a change there alters both directions at once, and lines already
 * written would decode into the wrong fields.
 */
#include "orderdb/address.h"

#include <array>

#include "foundation/delimited.h"

namespace brevanth {

namespace {

// The fields in the order of the one-line form.
template <class A>
auto fieldsinorder(A& a) {
  return std::array{&a.Title, &a.FirstName, &a.LastName, &a.StreetName1, &a.StreetName2, &a.Town,
          &a.County, &a.Country, &a.PostCode, &a.Company, &a.Telephone, &a.DelInstructions,
          &a.reference, &a.email};
}

}  // namespace

void Addressdefn::Clear() {
  // Both texts are moved out before the whole object is replaced, which would empty them too.
  std::string keepinstructions = std::move(DelInstructions);
  std::string keeptelephone = std::move(Telephone);
  *this = Addressdefn();
  DelInstructions = std::move(keepinstructions);
  Telephone = std::move(keeptelephone);
}

std::string Addressdefn::AddressEncode() const {
  std::string line;
  for (const std::string* f : fieldsinorder(*this)) {
    appenddelimitedfield(line, *f, '|');
  }
  return line;
}

void Addressdefn::AddressDecode(std::string_view s) {
  StringList parts;
  splitdelimited(s, parts, '|');
  auto fields = fieldsinorder(*this);
  // Goes by the fields, not the parts, so old contents never survive and surplus parts are
  // ignored.
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string part = i < parts.size() ? parts[i] : std::string();
    // The encoder writes an empty first field as one blank.
    if (part == " ") part.clear();
    *fields[i] = std::move(part);
  }
}

bool Addressdefn::Addressset() const {
  return !FirstName.empty() || !LastName.empty() || !PostCode.empty();
}

}  // namespace brevanth
