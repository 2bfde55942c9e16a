/*
 * Converts a contact lens record between a delimited line of 22 fields and typed members, and
 * answers questions about it: whether it passes a filter, which lens form it has and how an
 * addition is worded. The title table, the decoder and the encoder hold the columns in the same
 * order, so a new column must go into all three at the same position. They use the record's own
 * contactlensdelim, which copydata switches for the length of one decode.
 */
#include "catalogue/contactlens.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"

namespace brevanth {
namespace {

// The column titled Retail is the one held in the member ANA.
constexpr const char* kTitles[] = {"SupplyType",    "ProductGroupA", "ProductGroupB",
                                   "Visiontype",    "PowerGroup",    "Productclassification",
                                   "Material",      "Manufacturer",  "ProductBrand",
                                   "Description",   "RetailCode",    "ProductSize",
                                   "BaseCurve",     "Diameter",      "Colour",
                                   "Retail",        "Cost",          "SupplierCode",
                                   "WarehouseCode", "DeliveryDays",  "TextAdd",
                                   "Discontinued"};

bool matches(std::string_view filter, const std::string& field) {
  // An empty filter accepts any field, an empty one included.
  return filter.empty() || sametextignorecase(filter, field);
}

}  // namespace

void contactlensdefn::clear() {
  for (std::string* s :
       {&SupplyType, &ProductGroupA, &ProductGroupB, &Visiontype, &PowerGroup,
        &Productclassification, &Material, &Manufacturer, &ProductBrand, &Description, &RetailCode,
        &ProductSize, &BaseCurve, &Diameter, &Colour, &ANA, &SupplierCode, &WarehouseCode})
    s->clear();
  Cost = 0;
  DeliveryDays = 0;
  TextAdd = false;
  Discontinued = false;
}

void contactlensdefn::contactlensdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, contactlensdelim);
  // These fill fields 0 to 15 in turn. The numeric Cost at 16 breaks the run of texts, so the
  // remaining fields are read by explicit position.
  std::string* texts[] = {&SupplyType,  &ProductGroupA, &ProductGroupB,
                          &Visiontype,  &PowerGroup,    &Productclassification,
                          &Material,    &Manufacturer,  &ProductBrand,
                          &Description, &RetailCode,    &ProductSize,
                          &BaseCurve,   &Diameter,      &Colour,
                          &ANA};
  int i = 0;
  for (std::string* t : texts) *t = getlistitem(f, i++);
  Cost = strtofloatsafe(getlistitem(f, 16));
  SupplierCode = getlistitem(f, 17);
  WarehouseCode = getlistitem(f, 18);
  DeliveryDays = strtointsafe(getlistitem(f, 19));
  TextAdd = catalogueflag(getlistitem(f, 20));
  Discontinued = catalogueflag(getlistitem(f, 21));

  const size_t open = Colour.find('[');
  const size_t close = Colour.find(']');
  // "Blue[B2]" gives the code "B2" and the description "Blue". Colour itself keeps the full text,
  // which is what the encoder writes.
  if (open != std::string::npos && close != std::string::npos) {
    // Without the comparison, a "]" standing before the "[" would make the unsigned length wrap
    // round.
    Colourcode = close > open ? Colour.substr(open + 1, close - open - 1) : std::string();
    ColourDescrip = Colour.substr(0, open) + Colour.substr(close + 1);
  } else {
    Colourcode.clear();
    ColourDescrip = Colour;
  }
}

std::string contactlensdefn::contactlensencode() const {
  // Colourcode and ColourDescrip are not written, since decoding derives them from Colour; a
  // change made only to them is lost. Cost is written with two decimals.
  return joinfields({SupplyType,
                     ProductGroupA,
                     ProductGroupB,
                     Visiontype,
                     PowerGroup,
                     Productclassification,
                     Material,
                     Manufacturer,
                     ProductBrand,
                     Description,
                     RetailCode,
                     ProductSize,
                     BaseCurve,
                     Diameter,
                     Colour,
                     ANA,
                     dotdecimal(floattostr2dp(Cost)),
                     SupplierCode,
                     WarehouseCode,
                     inttostrsafe(DeliveryDays),
                     flagtext(TextAdd),
                     flagtext(Discontinued)},
                    contactlensdelim);
}

std::string contactlensdefn::maketitlestring() const {
  return jointitles(kTitles, contactlensdelim);
}

void contactlensdefn::copydata(const contactlensdefn& other) {
  // The line is read with the delimiter it was written with: a record whose
  // own delimiter differs would otherwise read the whole line as one field.
  const char own = contactlensdelim;
  contactlensdelim = other.contactlensdelim;
  // Copying through the line rebuilds the colour parts from Colour and reduces Cost to two
  // decimals, so it is not a member by member copy. The line is complete before decoding starts.
  contactlensdecode(other.contactlensencode());
  contactlensdelim = own;
}

bool contactlensdefn::matchfilter(std::string_view supplier, std::string_view visiontype,
                                  std::string_view powergroup, std::string_view classification,
                                  std::string_view brand) const {
  // The supplier filter is compared with Manufacturer, not with SupplierCode. All five filters
  // must pass, and each compares the whole text, so part of a brand name does not match.
  return matches(supplier, Manufacturer) && matches(visiontype, Visiontype) &&
         matches(powergroup, PowerGroup) && matches(classification, Productclassification) &&
         matches(brand, ProductBrand);
}

int contactlensdefn::lensform() const {
  // "Mult" is tested first, so a type containing both words is varifocal. An empty or unknown type
  // ends as single vision.
  if (asciicontainsnocase(Visiontype, "Mult")) return LensVarifocal;
  if (asciicontainsnocase(Visiontype, "Bif")) return LensBifocal;
  return LensSingleVision;
}

std::string contactlensdefn::convertadd(std::string_view add) const {
  if (!TextAdd) return std::string(add);
  // Comparing hundredths makes "1.0" and "1.00" both 100 and so "Low". An addition of "1.50" gives
  // 150, matches no case and comes back as it was given.
  switch (strtohundredths(add)) {
    case 100:
      return "Low";
    case 200:
      return "Medium";
    case 300:
      return "High";
    default:
      return std::string(add);
  }
}

}  // namespace brevanth
