// The business operation objects that the application database object
// (recordtables/zydataapp.h) opens with its tables: their factories, and the
// accessors that hand them out with their own types.
#pragma once

namespace brevanth {

class tAdvObj;
class tInvenObj;
class tPOObj;
class tSafetyObj;
class tVoucherObj;
class tzyworkday;

// Installs the factories of recordtables/zyoperations.h. The program's
// start-up runs it; calling it again changes nothing.
void installzyoperations();

// zyapp's working-day calendar; null when there is no zyapp, its calendar
// is not open, or another factory made it.
tzyworkday* zyworkdayobj();
// zyapp's inventory object (made when its inventory tables open); null
// when there is none.
tInvenObj* zyinvenobj();
// zyapp's purchase-order object (made when its purchase-order tables
// open); null when there is none.
tPOObj* zypoobj();
// zyapp's promotion object (made when its promotion tables open); null
// when there is none.
tAdvObj* zyadvobj();
// zyapp's voucher object (made when its voucher tables open); null when
// there is none.
tVoucherObj* zyvoucherobj();
// zyapp's safety-order object (made when its safety table opens); null
// when there is none.
tSafetyObj* zysafetyobj();

}  // namespace brevanth
