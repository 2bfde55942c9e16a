// contactlensdefn: one line of the contact lens file: how a product is
// supplied, its grouping, sizes and colour, its codes at the retailer,
// supplier and warehouse, its cost and delivery time.
//
// 22 fields, SupplyType to Discontinued, split and joined with the record's
// own `contactlensdelim` ("," at start; no retry, texts not trimmed). Cost is
// a number written with two decimals and "."; DeliveryDays an integer;
// TextAdd and Discontinued "1" or "0". The colour "Blue [B12] Tint" gives
// the code "B12" and the description "Blue  Tint". Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class contactlensdefn {
 public:
  std::string SupplyType;
  std::string ProductGroupA;
  std::string ProductGroupB;
  std::string Visiontype;
  std::string PowerGroup;
  std::string Productclassification;
  std::string Material;
  std::string Manufacturer;
  std::string ProductBrand;
  std::string Description;
  std::string RetailCode;
  std::string ProductSize;
  std::string BaseCurve;
  std::string Diameter;
  std::string Colour;
  std::string Colourcode;     // derived from Colour, not written
  std::string ColourDescrip;  // derived from Colour, not written
  std::string ANA;
  double Cost = 0;
  std::string SupplierCode;
  std::string WarehouseCode;
  int DeliveryDays = 0;
  bool TextAdd = false;
  bool Discontinued = false;
  char contactlensdelim = ',';

  // The colour parts and the delimiter keep their values.
  void clear();
  void contactlensdecode(std::string_view line);
  std::string contactlensencode() const;
  std::string maketitlestring() const;
  // This record gets the other's fields; its own delimiter stays.
  void copydata(const contactlensdefn& other);

  // Every non-empty filter equals its field ignoring case.
  bool matchfilter(std::string_view supplier, std::string_view visiontype,
                   std::string_view powergroup, std::string_view classification,
                   std::string_view brand) const;
  // 4 (varifocal) when the vision type holds "Mult", else 2 (bifocal) when it
  // holds "Bif", else 1 (single vision); ignoring case.
  int lensform() const;
  // With TextAdd, adds of 1.00, 2.00 and 3.00 as "Low", "Medium", "High".
  std::string convertadd(std::string_view add) const;
  bool ActiveItem() const { return !Discontinued; }
};

}  // namespace brevanth
