/*
 * Describes the IProcessor web service once and sends its calls through a SOAP client. The
 * description is built from a table of operation names and two sets that mark the special ones,
 * then shared by every client and call. GetIProcessor makes a client over that description and,
 * when an encoding is set, hooks the rewriting step into it before the caller gets it. The call
 * methods hand the request text to the client unchanged and return its result as it comes.
 */
#include "integrations/web/processorintf.h"

#include "integrations/web/processorencoding.h"

#include <set>
#include <vector>

namespace brevanth {

namespace {

// The spelling is kept exactly, mixed case included ("dogetTrackdata" beside "doGetLensdata"),
// because these names are matched as text with the sets in describe.
const std::vector<const char*> kOperations = {
    "Acknowledge", "Getversion", "doPostOrder", "doInsertOrder", "doInsertOrders", "doInsertOrderWithAuth",
    "doReadOrders", "doGetOrderdata", "doJobsinInbox", "doGetLensdata", "doGetTreatdata", "doGetRangedata",
    "doGetPricedata", "doGetMacrodata", "doGetFramedata", "doGetUserLensdata", "dogetTrackdata",
    "doGetLensVersion", "doGetTreatVersion", "doGetRangeVersion", "doGetPriceVersion", "doGetMacroVersion",
    "doGetConvVersion", "doGetFramesVersion", "doGetFrameShapesVersion", "doGetAllVersion", "doGetCommunity",
    "doGetLensdatalink", "doGetTreatdatalink", "doGetRangedatalink", "doGetPricedatalink",
    "doGetMacrodatalink", "doGetFramesDataLink", "doGetFrameShapesDataLink", "doGetConvDataLink",
    "doGetTrackdatastring", "doGetuserLensdatalink", "doGetLensdatastring", "doGetTreatdatastring",
    "doGetRangedatastring", "doGetPricedatastring", "doGetMacrodatastring", "doGetFramesDatastring",
    "doGetFrameShapesDatastring", "doGetuserLensdatastring", "doGetuserTreatdatastring",
    "doGetuserrangedatastring", "doGetusermacrodatastring", "doGetConvDataString",
    "doGetuserFramedatastring", "doGetuserFrameShapedatastring", "doGetuserTechnicaldatastring",
    "doGetuserPricedatastring", "doJobstodownload", "doDownloadOrderfile", "doDeleteOrderfile",
    "doValidateOrder", "doValidateOrders", "dodeleteInboxfile", "doDownloadEncodedOrderfile",
    "douploadtrackdata", "douploadlogging", "doGetOPCfiles", "doGetOPCfile", "doGetLabinfo", "doGetFileData",
    "doGetFile", "doUploadtracefile", "doUploadInboxfile", "dodownloadtracefiles", "dodownloadtracefile",
    "doGetCommontraces", "doGetCommontrace", "doGetTraceLibraries", "doGetTracesinLibrary",
    "doGetLibraryTracefile", "doGetLibraryTraceImage", "dodownloadshapefile", "doSendEmail", "doSendMessage",
    "doGetLensMapping", "doFindLensbyIndexForm", "doGetLensdatabyfilter", "doGetEDIFile", "doProcessFunction",
    "doOrderbyXML", "doRequestXML", "doGetOrderStatus", "doGetWIP", "doGetUser", "doGetTrackB2BString",
    "doCancelRequest", "doGetAvailability",
};

TSoapInterface describe() {
  // Both sets compare case-sensitively, so an entry has to be spelled as it is in kOperations or
  // it marks no operation. "doGetOPCfile" and "doGetOPCfiles" are two operations, and only the
  // first is in the attachment set.
  const std::set<std::string> noargument = {"Acknowledge", "Getversion", "doGetCommunity"};
  const std::set<std::string> attachment = {"doGetLensdata",      "doGetTreatdata",  "doGetRangedata",
                                            "doGetPricedata",     "doGetMacrodata",  "doGetFramedata",
                                            "doGetUserLensdata",  "dogetTrackdata",  "doDownloadOrderfile",
                                            "doGetOPCfile",       "doGetFile"};
  TSoapInterface intf;
  intf.name = "IProcessor";
  intf.identifier = "{FFB2D8CF-E23A-424B-AAA4-FE3CC96B9FCB}";
  intf.ns = "urn:ProcessorIntf-IProcessor";
  intf.encoding = "utf-8";
  intf.soapaction = "urn:ProcessorIntf-IProcessor#%operationName%";
  intf.wsdlservice = "IProcessorservice";
  intf.wsdlport = "IProcessorPort";
  intf.operations = familyoperations(kOperations, noargument, attachment);
  return intf;
}

}  // namespace

const TSoapInterface& IProcessorInterface() {
  // Built on the first call, which C++ makes thread-safe, and then the same object for the life of
  // the process. describe reads kOperations, so the first call belongs after this file's static
  // data has been set up.
  static const TSoapInterface intf = describe();
  return intf;
}

TSoapResult IProcessor::doSendEmail(const std::string& Value) const {
  // The operation name is the text used in kOperations; a renamed entry there has to be renamed
  // here too.
  return client_->Invoke(IProcessorInterface(), "doSendEmail", {Value});
}

TSoapResult IProcessor::doUploadtracefile(const std::string& Value) const {
  return client_->Invoke(IProcessorInterface(), "doUploadtracefile", {Value});
}

std::unique_ptr<IProcessor> GetIProcessor(bool UseWSDL, const std::string& Addr, const TExtraSoapConfig* node,
                                          std::string& error) {
  std::unique_ptr<IProcessor> intf = getfamilyinterface<IProcessor>(IProcessorInterface(), UseWSDL, Addr, node, error);
  // The null test comes first because client() dereferences the client. The encoding is looked at
  // only now, so an interface made while it was unset never gets the step, even if one is set
  // later. A client that has the step reads the name anew for each request and follows later
  // changes, leaving requests alone once the name is empty again.
  if (intf && !processorxmlencoding().empty()) intf->client().BeforeExecute = &rewritexmlencoding;
  return intf;
}

}  // namespace brevanth
