// The keys of the job data list, the order's own name=value text: each key's
// name, the field of the order input record it carries and its kind, in the
// order the list is written. The writer and the readers of the list
// (exchange/jobdata/), the groups of order fields the order intakes share
// with the readers (orderfieldreads.h) and whatever else reads a list (the
// job print data, the export-customs summary, the ERP order documents) name
// a key only through this table, so that a key cannot be written one way
// and read another.
//
// Names are written in the case shown and found without regard to case.
// The kind of a key is the type of its field:
//   ttextkey       a text, as the record holds it;
//   tnumberkey     a whole number, kept as a number until it is written as
//                  its decimal text;
//   tflagkey       a flag, written only when set, as its `on` text;
//   teyetextkey    the right and the left eye's texts, "right;left";
//   teyenumberkey  the right and the left eye's whole numbers;
//   teyecharkey    the right and the left eye's one-character fields (the
//                  character of code 0 is an empty part);
//   teyeflagkey    one flag of both eyes: written "1" when either is set,
//                  read from the first part into both;
//   tcasekey       one element of the frame case `fcase`;
//   tlistkey       a value of the list's own, made from more than one field
//                  or from outside the input record (the laboratory, the
//                  shape, the trace, the wholesale lines); the writer and
//                  the readers say what it carries.
// A key the writer writes from another value than its field, one the
// readers do not read back into the input record and an older name the
// readers still take say so.
//
// The address keys are a prefix ("Del", "Inv") and a suffix of
// `addresskeys`; their fields are those of `Addressdefn`.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "orderdb/address.h"
#include "orderrules/input/inputrecord.h"

namespace brevanth {

template <class Field>
struct tjobdatakey {
  std::string_view name;
  Field field;
};

template <class T>
struct teyefields {
  T tInputdefn::*right;
  T tInputdefn::*left;
};

struct tflagfield {
  bool tInputdefn::*flag;
  std::string_view on = "1";
};

struct tcaseitem {
  size_t index;
};

struct tlistvalue {};

using ttextkey = tjobdatakey<std::string tInputdefn::*>;
using tnumberkey = tjobdatakey<int tInputdefn::*>;
using tflagkey = tjobdatakey<tflagfield>;
using teyetextkey = tjobdatakey<teyefields<std::string>>;
using teyenumberkey = tjobdatakey<teyefields<int>>;
using teyecharkey = tjobdatakey<teyefields<char>>;
using teyeflagkey = tjobdatakey<teyefields<bool>>;
using tcasekey = tjobdatakey<tcaseitem>;
using tlistkey = tjobdatakey<tlistvalue>;

namespace jobdatakey {

using I = tInputdefn;

// --- Header (every order) ---
inline constexpr ttextkey USER{"USER", &I::cusno};
inline constexpr tlistkey LAB{"LAB", {}};  // the laboratory's name; not read
// Written from the user's laboratory reference when it differs from cusno.
inline constexpr ttextkey CustAccount{"CustAccount", &I::CustAccount};
inline constexpr ttextkey refer{"refer", &I::jobreference};
inline constexpr ttextkey Custreference{"Custreference", &I::CustReference};
inline constexpr ttextkey tray{"tray", &I::jobtray};
inline constexpr ttextkey OT{"OT", &I::ordertypecode};
inline constexpr ttextkey OP{"OP", &I::EntryOperator};
inline constexpr ttextkey VN{"VN", &I::VersionID};
inline constexpr ttextkey SAL{"SAL", &I::Salesman};
inline constexpr ttextkey Discount{"Discount", &I::overdisc};

// --- Wholesale (order type "31") ---
inline constexpr ttextkey Con{"Con", &I::Consignmentcode};
inline constexpr ttextkey Source{"Source", &I::Salessource};
inline constexpr tflagkey DDS{"DDS", {&I::orderinstock, "0"}};
inline constexpr tflagkey Prs{"Prs", {&I::pairs}};
// The wholesale lines, "W0", "W1", ... in list order.
inline constexpr tlistkey W{"W", {}};

// --- Frame, lens and prescription (every other order type) ---
inline constexpr ttextkey FrameA{"FrameA", &I::framea};
inline constexpr ttextkey FrameB{"FrameB", &I::frameb};
inline constexpr ttextkey FrameDBL{"FrameDBL", &I::framedbl};
inline constexpr ttextkey Shapesource{"Shapesource", &I::shapesource};
inline constexpr tnumberkey Shapeno{"Shapeno", &I::Shapeselected};
inline constexpr ttextkey ED{"ED", &I::frameed};  // not read
inline constexpr ttextkey FrameAction{"FrameAction", &I::frameactioncode};
inline constexpr ttextkey Frametype{"Frametype", &I::frametype};
inline constexpr tnumberkey Ftypecode{"Ftypecode", &I::frametypecode};
// The order's frame shape as a radii text.
inline constexpr tlistkey Radii{"Radii", {}};
inline constexpr ttextkey Polish{"Polish", &I::polish};
inline constexpr ttextkey OMA{"OMA", &I::forceoma};
inline constexpr ttextkey Bevel{"Bevel", &I::bevelcode};
inline constexpr ttextkey BZ{"BZ", &I::QVRbevelcode};
inline constexpr ttextkey BM{"BM", &I::bevelmm};
inline constexpr ttextkey BP{"BP", &I::bevelpc};
inline constexpr ttextkey BC{"BC", &I::bevelcurve};
// The bevel's incline, step and T flags as the digits "1", "2" and "3".
inline constexpr tlistkey BI{"BI", {}};
inline constexpr ttextkey CHF{"CHF", &I::chamferfront};
inline constexpr ttextkey CHB{"CHB", &I::chamferback};
inline constexpr ttextkey FPL{"FPL", &I::fittingplace};
inline constexpr ttextkey MEI{"MEI", &I::advglaze};
inline constexpr ttextkey SQ{"SQ", &I::squeezein};
inline constexpr ttextkey GC{"GC", &I::glazecell};
inline constexpr ttextkey GWidth{"GWidth", &I::gwidth};
inline constexpr ttextkey GDepth{"GDepth", &I::gdepth};
inline constexpr ttextkey Form{"Form", &I::labsupplyformcode};
inline constexpr tflagkey URG{"URG", {&I::urgentrequest}};
inline constexpr tflagkey Nothin{"Nothin", {&I::withoutprismthinning}};
inline constexpr tflagkey KE{"K/E", {&I::Knifeedge}};
inline constexpr tflagkey FB{"F/B", {&I::Flatterbase}};
inline constexpr ttextkey CN{"CN", &I::CourierNo};
inline constexpr ttextkey P2{"P2", &I::SecondPair};
// Written when ExpressDelivery is set, "1" when the code is empty.
inline constexpr ttextkey XP{"XP", &I::ExpressDeliverycode};
inline constexpr ttextkey XW{"XW", &I::ExtendedWarranty};
inline constexpr ttextkey PV{"PV", &I::Promovoucher};
inline constexpr ttextkey PR{"PR", &I::Promovalue};
inline constexpr ttextkey Sendinframe{"Sendinframe", &I::sendinframe};
inline constexpr ttextkey LibFramecode{"LibFramecode", &I::libframecode};
inline constexpr ttextkey LibFramedescrip{"LibFramedescrip", &I::libframedescrip};
inline constexpr ttextkey LibFrameOPC{"LibFrameOPC", &I::LibFrameOPC};
inline constexpr ttextkey Eye{"Eye", &I::libframeeye};
inline constexpr ttextkey Dbl{"Dbl", &I::libframedbl};
inline constexpr ttextkey Colourcode{"Colourcode", &I::libframecolourcode};
inline constexpr ttextkey Colourdescrip{"Colourdescrip", &I::libframecolourdescrip};
inline constexpr ttextkey LFR{"LFR", &I::libframeretail};
inline constexpr tflagkey FrameWait{"FrameWait", {&I::Waitingforframe}};
inline constexpr tflagkey GenFrm{"GenFrm", {&I::GenericFrame}};
inline constexpr tcasekey Case{"Case", {0}};
inline constexpr tcasekey Cth{"Cth", {1}};
inline constexpr tcasekey Cln{"Cln", {2}};
inline constexpr ttextkey Trf{"Trf", &I::Trafficcode};
inline constexpr teyetextkey PAL{"PAL", {&I::rputaway, &I::lputaway}};
inline constexpr ttextkey PAF{"PAF", &I::fputaway};
inline constexpr teyetextkey LQty{"LQty", {&I::rlensqty, &I::llensqty}};
inline constexpr teyenumberkey LBox{"LBox", {&I::rboxes, &I::lboxes}};
inline constexpr teyetextkey Lens{"Lens", {&I::rlenscode, &I::llenscode}};
inline constexpr teyetextkey Lensdesc{"Lensdesc", {&I::rlensdescrip, &I::llensdescrip}};
inline constexpr teyetextkey Lensdescrip{"Lensdescrip", {&I::rlensdescrip, &I::llensdescrip}};  // older name
inline constexpr teyenumberkey Lensform{"Lensform", {&I::rlensform, &I::llensform}};
inline constexpr teyenumberkey Lensindex{"Lensindex", {&I::rrefindex, &I::lrefindex}};
inline constexpr teyecharkey Lensmat{"Lensmat", {&I::rlensmat, &I::llensmat}};
inline constexpr teyetextkey Coat{"Coat", {&I::rcoatcode, &I::lcoatcode}};
inline constexpr teyetextkey Coatdesc{"Coatdesc", {&I::rcoatdescrip, &I::lcoatdescrip}};
inline constexpr teyetextkey CF{"CF", {&I::rcoatform, &I::lcoatform}};
inline constexpr teyetextkey Tint{"Tint", {&I::rtintcode, &I::ltintcode}};
inline constexpr teyetextkey Tintdesc{"Tintdesc", {&I::rtintdescrip, &I::ltintdescrip}};
inline constexpr teyetextkey Reqtintdesc{"Reqtintdesc", {&I::rusertintdescrip, &I::lusertintdescrip}};
inline constexpr teyetextkey Usertintdesc{"Usertintdesc", {&I::rusertintdescrip, &I::lusertintdescrip}};  // older name
inline constexpr teyetextkey UV{"UV", {&I::ruvcode, &I::luvcode}};
inline constexpr teyetextkey UVDesc{"UVDesc", {&I::ruvdescrip, &I::luvdescrip}};
inline constexpr teyeflagkey Grad{"Grad", {&I::rgradtint, &I::lgradtint}};
inline constexpr teyeflagkey AR{"AR", {&I::rinclusivearcoat, &I::linclusivearcoat}};  // read only
inline constexpr teyetextkey Dia{"Dia", {&I::rphysicaldia, &I::lphysicaldia}};
inline constexpr teyetextkey Ver{"Ver", {&I::rvertdia, &I::lvertdia}};
inline constexpr teyetextkey Opt{"Opt", {&I::ropticaldia, &I::lopticaldia}};
inline constexpr teyenumberkey Cat{"Cat", {&I::rcatdia, &I::lcatdia}};
inline constexpr teyenumberkey Fin{"Fin", {&I::rfindia, &I::lfindia}};
inline constexpr teyetextkey Sph{"Sph", {&I::rsph, &I::lsph}};
inline constexpr teyetextkey Cyl{"Cyl", {&I::rcyl, &I::lcyl}};
inline constexpr teyetextkey Axis{"Axis", {&I::raxis, &I::laxis}};
inline constexpr teyetextkey Add{"Add", {&I::radd, &I::ladd}};
inline constexpr teyetextkey HPrism{"HPrism", {&I::rhprism, &I::lhprism}};
inline constexpr teyetextkey HPrismdir{"HPrismdir", {&I::rhprismdir, &I::lhprismdir}};
inline constexpr teyetextkey VPrism{"VPrism", {&I::rvprism, &I::lvprism}};
inline constexpr teyetextkey VPrismdir{"VPrismdir", {&I::rvprismdir, &I::lvprismdir}};
inline constexpr teyetextkey SPrism{"SPrism", {&I::rsprism, &I::lsprism}};
inline constexpr teyetextkey SPbase{"SPbase", {&I::rsprismbase, &I::lsprismbase}};
inline constexpr teyetextkey decbypsm{"decbypsm", {&I::rdecbyprism, &I::ldecbyprism}};
inline constexpr teyetextkey pd{"pd", {&I::rpd, &I::lpd}};
inline constexpr teyetextkey Nearpd{"Nearpd", {&I::rnearpd, &I::lnearpd}};
inline constexpr teyetextkey OrdPD{"OrdPD", {&I::rorderpd, &I::lorderpd}};
inline constexpr teyetextkey DBP{"DBP", {&I::rdecbyprism, &I::ldecbyprism}};
inline constexpr teyetextkey Height{"Height", {&I::rht, &I::lht}};
inline constexpr teyenumberkey Htdir{"Htdir", {&I::rhtdircode, &I::lhtdircode}};
inline constexpr teyetextkey Boxht{"Boxht", {&I::rboxht, &I::lboxht}};
inline constexpr teyetextkey OCht{"OCht", {&I::rocht, &I::locht}};
inline constexpr teyenumberkey OChtdir{"OChtdir", {&I::rochtdircode, &I::lochtdircode}};
inline constexpr teyetextkey Cent{"Cent", {&I::rcent, &I::lcent}};
inline constexpr teyetextkey Edge{"Edge", {&I::redge, &I::ledge}};
inline constexpr teyetextkey Base{"Base", {&I::rbase, &I::lbase}};
inline constexpr teyetextkey EstCent{"EstCent", {&I::r_estcentre, &I::l_estcentre}};
inline constexpr teyetextkey EstEdge{"EstEdge", {&I::r_estthinedge, &I::l_estthinedge}};
inline constexpr teyetextkey Corr{"Corr", {&I::rcorridor, &I::lcorridor}};
inline constexpr tflagkey CM{"CM", {&I::corridorinput}};
inline constexpr teyetextkey LFS{"LFS", {&I::rlifestyle, &I::llifestyle}};
inline constexpr teyetextkey Sup{"Sup", {&I::Rsupplier, &I::Lsupplier}};
inline constexpr teyenumberkey Form2{"Form2", {&I::rlabsupplyformcode, &I::llabsupplyformcode}};
inline constexpr ttextkey Room{"Room", &I::HotelRoom};       // not read
inline constexpr ttextkey PW{"PW", &I::Putaway};             // not read
inline constexpr ttextkey SPC{"SPC", &I::Suppliercode};      // not read
inline constexpr tflagkey NORC{"NORC", {&I::NoRangecheck}};  // not read
inline constexpr tflagkey FDIA{"FDIA", {&I::forcedia}};      // not read
inline constexpr tnumberkey ExternalJobNum{"ExternalJobNum", &I::ExternalJobnum};  // not read
inline constexpr ttextkey Rmk{"Rmk", &I::RemakeCode};
inline constexpr ttextkey Sell{"Sell", &I::reqsell};
inline constexpr ttextkey Cost{"Cost", &I::reqcost};
inline constexpr ttextkey Rtl{"Rtl", &I::retailsell};
inline constexpr ttextkey Mark{"Mark", &I::Markingstr};
inline constexpr ttextkey CC{"CC", &I::Carecard};
inline constexpr ttextkey SE{"SE", &I::SupplierEngraving};
inline constexpr ttextkey FFData{"FFData", &I::freeformanswerstr};
inline constexpr ttextkey Kit{"Kit", &I::Kitting};
inline constexpr teyetextkey Clc{"Clc", {&I::RCalcEnginecode, &I::LCalcenginecode}};
inline constexpr ttextkey CMP{"CMP", &I::CompStr};
inline constexpr ttextkey FFError{"FFError", &I::freeformerror};
inline constexpr ttextkey TrialData{"TrialData", &I::trialframeanswerstr};
inline constexpr ttextkey TrialError{"TrialError", &I::trialframeerror};
inline constexpr ttextkey Auth{"Auth", &I::Authorisation};
inline constexpr ttextkey CustCD{"CustCD", &I::CustCD};
inline constexpr ttextkey ADL{"ADL", &I::Frontlensorderdata};  // not read
// The name the readers take the front lens order data from; never written.
inline constexpr ttextkey FrontlensorderData{"FrontlensorderData", &I::Frontlensorderdata};
inline constexpr teyetextkey RCS{"RCS", {&I::rcatsupp, &I::lcatsupp}};
inline constexpr ttextkey XYZ{"XYZ", &I::XYZfile};  // not read
inline constexpr tflagkey OAG{"OAG", {&I::OrderasGlazed}};  // not read
// Read into OrderasGlazed too.
inline constexpr tflagkey STA{"STA", {&I::StoreAssembly}};
inline constexpr tflagkey PRO{"PRO", {&I::PriorityOrder}};
inline constexpr tflagkey AOS{"AOS", {&I::AutoOrdering}};
inline constexpr ttextkey GMS{"GMS", &I::Guidancemessage};
inline constexpr ttextkey PMS{"PMS", &I::Prodmessage};
inline constexpr ttextkey IGN{"IGN", &I::ignoreflags};
// The order's VCA record as Base64 text.
inline constexpr tlistkey Tracedata{"Tracedata", {}};
// Written and read as the file-name part only.
inline constexpr ttextkey Tracefilename{"Tracefilename", &I::tracefilename};
inline constexpr ttextkey TD{"TD", &I::externaltraceflag};
// The shape's DBL as a two-decimal text, when no trace travels.
inline constexpr tlistkey ODBL{"ODBL", {}};

// --- Tail (every order) ---
inline constexpr ttextkey Want{"Want", &I::WantedDate};
inline constexpr ttextkey Ship{"Ship", &I::Shipto};
inline constexpr ttextkey SB{"SB", &I::Shipby};
inline constexpr ttextkey Comment{"Comment", &I::specins};
inline constexpr ttextkey Sundries{"Sundries", &I::sundries};
inline constexpr ttextkey PassThroughData{"PassThroughData", &I::PassThroughData};
inline constexpr ttextkey PricesData{"PricesData", &I::PricesDataStr};
// Written from the session's login user.
inline constexpr ttextkey LoginUser{"LoginUser", &I::LoginUser};
inline constexpr ttextkey Lock{"Lock", &I::LockReason};
// Then the delivery and the invoice address; then the private data, one
// line of this name when kept, else a line per field of its own.
inline constexpr ttextkey PrivateData{"PrivateData", &I::privatedatastr};

}  // namespace jobdatakey

// One field of an address: its key is the address's prefix and `suffix`.
// An `escaped` field is read with its backslash escapes undone (names,
// streets, town and company, as stored lists have long held them), so it is
// written with its backslashes escaped.
struct taddresskey {
  std::string_view suffix;
  std::string Addressdefn::*field;
  bool escaped;
};

inline constexpr std::string_view DeliveryAddressPrefix = "Del";
inline constexpr std::string_view InvoiceAddressPrefix = "Inv";

// The address keys in writing order.
inline constexpr std::array<taddresskey, 12> addresskeys = {{
    {"Title", &Addressdefn::Title, false},
    {"FirstName", &Addressdefn::FirstName, true},
    {"LastName", &Addressdefn::LastName, true},
    {"Street1", &Addressdefn::StreetName1, true},
    {"Street2", &Addressdefn::StreetName2, true},
    {"Town", &Addressdefn::Town, true},
    {"County", &Addressdefn::County, false},
    {"Country", &Addressdefn::Country, false},
    {"Postcode", &Addressdefn::PostCode, false},
    {"Note", &Addressdefn::DelInstructions, false},
    {"Tel", &Addressdefn::Telephone, false},
    {"Company", &Addressdefn::Company, true},
}};

}  // namespace brevanth
