// Record-at-a-time access to the order rows that a client dataset holds.
//
// `TDBorder` copies the current row of its bound client dataset into
// `orderrec`, moves through the rows and applies pending changes to the
// server. Every operation records its outcome in the embedded result fields
// (`pp`, `pperr`, `perrmess`); failures of the dataset, the wrapper or the
// server become error codes, they are not thrown.
//
// The walk that reads every row once:
//   o.firstrecord(); while (o.pp) { o.readrecord(); use(o.orderrec); o.nextrecord(); }
//
// Which optional columns the current result set has is told by the presence
// flags; the database module sets them each time its orders query opens.
// The dataset is bound by `setclientdataset` before any navigation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orderdb/dbresult.h"
#include "orderdb/tdborderrec.h"

namespace brevanth {

class TClientDataSet;
class TSQLDataSet;
class QVRDatasetdefn;

class TDBorder : public tdbresult {
 public:
  TDBorder();
  ~TDBorder();
  TDBorder(const TDBorder&) = delete;
  TDBorder& operator=(const TDBorder&) = delete;

  // Construction and destruction as the owner calls them; `done` flushes,
  // closes the dataset and frees a wrapper made by the second setclientdataset.
  void init();
  void done();

  TClientDataSet* cds = nullptr;   // not owned
  QVRDatasetdefn* sqlds = nullptr; // the bound wrapper: the caller's, or the one made here
  bool localsqldscreate = false;   // sqlds is the wrapper made by the second setclientdataset
  tdborderrec orderrec;
  int64_t Nextjobno = -1000;
  bool logging = true;
  std::vector<std::string> loglist;
  int duplicatecount = 0;
  bool duplicatefound = false;
  bool duplicateprimary = false;
  bool refreshonfind = false;
  bool KeepJobNo = false;
  bool Paused = false;
  int flushcount = 0;
  bool Jobnum64 = false;

  // Presence flags of the optional columns in the current result set.
  bool Receiveddateinsql = false;
  bool TrackDatainSQL = false;
  bool JobDatainSQL = false;
  bool jobtrayinsql = false;
  bool targetdaysinsql = false;
  bool totalnettinsql = false;
  bool totallistinsql = false;
  bool totalcostinsql = false;
  bool totalpostinsql = false;
  bool suppliercodeinsql = false;
  bool supplierstatusinsql = false;
  bool FrameStatusinsql = false;
  bool StockPickedinSql = false;
  bool SupplierDeliveryinSQL = false;
  bool AttributesinSQL = false;
  bool CancelledinSQL = false;
  bool LastActivityinSQL = false;
  bool VersioninSQL = false;
  bool CompletedinSQL = false;

  bool UTFTable = false;
  bool ListisNull = false;
  std::string databasename;
  bool UseEnteredasOrderid = false;
  bool AutoJobnumisunique = false;
  std::vector<std::string> lastloadedorderidlist;
  std::vector<std::string> lastloadedjobnumlist;
  std::string LastIndex;
  bool CheckReceived = false;
  bool fgoneaway = false;
  std::string Lasterror;
  bool TRkVexlanmode = false;

  // Texts of the tracking line.
  std::string HerewithframeMessage = "HEREWITH";
  std::string SupplyFrameMessage = "SUPPLY";
  std::string RightMessage = "Right";
  std::string LeftMessage = "Left";
  std::string SentMessage = "Veza";
  std::string CancelledMessage = "Cancelled";
  std::string OnOrderMessage = "On Order";
  std::string InProductionMessage = "In production";
  std::string PreProductionMessage = "Pre-production";
  std::string CustomerServicesMessage = "Customer services";
  std::string FramepickedMessage = "Frame Picked";
  std::string LensesReceivedMessage = "Lenses Received";
  std::string WaitingForFrameMessage = "Lenses ready - waiting for frame";
  std::string FrameWaitmessage = "Pending";
  std::string Coatingmessage = "Coating";
  std::string Tintingmessage = "Tinting";
  std::string QCmessage = "QC";
  std::string JobFailedmessage = "Problem";
  std::string EndProductionmessage = "Ready";

  // The object's own lost-connection flag or the wrapper's.
  bool goneaway() const;
  void setgoneaway(bool value) { fgoneaway = value; }

  void setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pds);
  // Binds a bare query: a wrapper is made for it when none is bound yet.
  void setclientdataset(TClientDataSet* pcds, TSQLDataSet* pds);

  void cleardborder();
  void readrecord();
  void firstrecord();
  void nextrecord();
  void prevrecord();
  void lastrecord();
  int numberofrecords() const;
  bool flush();
  void forceflush();
  void x_refresh();
  void log(const std::string& s);
  void reporterror(const std::string& s);
  void PauseConnection() {}
  void ResumeConnection() {}

 private:
  void resetfields();
  // The wrapper the second setclientdataset made; it stays owned here (also
  // while the caller's wrapper is bound instead) until done.
  std::unique_ptr<QVRDatasetdefn> localsqlds_;
};

}  // namespace brevanth
