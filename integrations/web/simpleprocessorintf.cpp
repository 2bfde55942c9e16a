/*
 * Describes one SOAP interface as data and sends two of its operations through a client. The
 * description is built from the operation names and the fixed texts below on the first call of
 * ISimple_ProcessorInterface. The factory and both calls use that same object, so the client is
 * made and invoked against identical names. A call hands on its one argument as given and returns
 * the client's result unchanged.
 */
#include "integrations/web/simpleprocessorintf.h"

#include <set>
#include <vector>

namespace brevanth {

namespace {

// The uneven capitals are part of each name: describe() compares with case, so a changed letter
// makes a different operation.
const std::vector<const char*> kOperations = {
    "Acknowledge", "Getversion", "defaultAction", "doPostOrder", "doInsertOrder", "doInsertOrders",
    "doInsertOrderWithAuth", "doReadOrders", "doGetOrderdata", "doJobsinInbox", "doGetLensVersion",
    "doGetTreatVersion", "doGetRangeVersion", "doGetPriceVersion", "doGetMacroVersion", "doGetConvVersion",
    "doGetFramesVersion", "doGetFrameShapesVersion", "doGetAllVersion", "doGetCommunity", "doGetLensdatalink",
    "doGetTreatdatalink", "doGetRangedatalink", "doGetPricedatalink", "doGetMacrodatalink",
    "doGetFramesDataLink", "doGetFrameShapesDataLink", "doGetConvDataLink", "doGetTrackdatastring",
    "doGetTrackB2BString", "doGetuserLensdatalink", "doGetLensdatastring", "doGetTreatdatastring",
    "doGetRangedatastring", "doGetPricedatastring", "doGetMacrodatastring", "doGetFramesDatastring",
    "doGetFrameShapesDatastring", "doGetuserLensdatastring", "doGetuserTreatdatastring",
    "doGetuserrangedatastring", "doGetuserFramedatastring", "doGetuserFrameShapedatastring",
    "doGetuserTechnicaldatastring", "doGetConvDataString", "doJobstodownload", "doDeleteOrderfile",
    "doValidateOrder", "doValidateOrders", "dodeleteInboxfile", "doDownloadEncodedOrderfile",
    "douploadtrackdata", "douploadlogging", "doGetOPCfiles", "doGetLabinfo", "doGetFileData",
    "doUploadtracefile", "doUploadInboxfile", "dodownloadtracefiles", "dodownloadtracefile",
    "doGetCommontraces", "doGetCommontrace", "doGetTraceLibraries", "doGetTracesinLibrary",
    "doGetLibraryTracefile", "doGetLibraryTraceImage", "dodownloadshapefile", "doSendEmail", "doSendMessage",
    "doGetLensMapping", "doFindLensbyIndexForm", "doGetLensdatabyfilter", "doGetEDIFile", "doProcessFunction",
    "doOrderbyXML", "doRequestXML", "doGetOrderStatus", "doCancelRequest", "doGetAvailability",
};

TSoapInterface describe() {
  // Each entry must be spelled as in kOperations, because std::set<std::string> compares with
  // case.
  const std::set<std::string> noargument = {"Acknowledge", "Getversion", "doGetCommunity", "defaultAction",
                                            "doGetConvVersion"};
  TSoapInterface intf;
  intf.name = "ISimple_Processor";
  intf.identifier = "{5B50AF7D-AB58-1567-D09E-815BBBAB5E99}";
  intf.ns = "urn:Simple_ProcessorIntf-ISimple_Processor";
  intf.soapaction = "urn:Simple_ProcessorIntf-ISimple_Processor#%operationName%";
  intf.faultns = "urn:Simple_ProcessorIntf";
  intf.faultname = "qvrSimple_ProcessorException";
  intf.wsdlservice = "ISimple_Processorservice";
  intf.wsdlport = "ISimple_ProcessorPort";
  intf.operations = familyoperations(kOperations, noargument, {});
  // This has to run after familyoperations, because it replaces the parameter list of an operation
  // that call has made. The assignment leaves a single parameter, named "value" in lower case.
  for (TSoapOperation& op : intf.operations)
    if (op.name == "doGetConvDataString") op.params = {"value"};
  return intf;
}

}  // namespace

const TSoapInterface& ISimple_ProcessorInterface() {
  // A function-local static is initialised once, even when several threads arrive together, and
  // lives until the program ends, so callers may keep the reference.
  static const TSoapInterface intf = describe();
  return intf;
}

// Value is not encoded here, so the caller passes it ready for the service. The object must have
// been built with a non-null client, since client_ is dereferenced.
TSoapResult ISimple_Processor::dodownloadtracefile(const std::string& Value) const {
  return client_->Invoke(ISimple_ProcessorInterface(), "dodownloadtracefile", {Value});
}

TSoapResult ISimple_Processor::doUploadtracefile(const std::string& Value) const {
  return client_->Invoke(ISimple_ProcessorInterface(), "doUploadtracefile", {Value});
}

std::unique_ptr<ISimple_Processor> GetISimple_Processor(bool UseWSDL, const std::string& Addr,
                                                        const TExtraSoapConfig* node, std::string& error) {
  return getfamilyinterface<ISimple_Processor>(ISimple_ProcessorInterface(), UseWSDL, Addr, node, error);
}

}  // namespace brevanth
