// A delivery or invoice address of an order, with its one-line form.
//
// The one-line form joins the fields with "|" (a field holding "|" is
// quoted), in the order Title, FirstName, LastName, StreetName1,
// StreetName2, Town, County, Country, PostCode, Company, Telephone,
// DelInstructions, reference, email. Decoding gives back every field.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct Addressdefn {
  std::string Title, FirstName, LastName, StreetName1, StreetName2, Company, Town, County,
      Country, PostCode, DelInstructions, Telephone, reference, email;

  // Empties every field but the delivery instructions and the telephone,
  // which carry over from one order to the next.
  void Clear();
  std::string AddressEncode() const;
  // A missing part gives an empty field.
  void AddressDecode(std::string_view s);
  // A name or a post code is set.
  bool Addressset() const;
};

}  // namespace brevanth
