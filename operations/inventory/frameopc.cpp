/*
 * Answers look-ups of a frame line by OPC code from an index held in memory, which the first
 * look-up either reads from the cache file or builds from the catalogue's frame lines and saves
 * for later objects. Once loaded, the object keeps that index and does not look at the file times
 * again.
 */
#include "operations/inventory/frameopc.h"

#include <filesystem>

#include "catalogue/dataobj.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"

namespace brevanth {

namespace {

constexpr int kOPCColumn = 18;

}  // namespace

std::string tframeopc::loadopchash(tdataobj& data) {
  const std::string framefile = data.FindCurrentFrameDataname();
  const std::filesystem::path framepath(framefile);
  const std::string folder = framepath.parent_path().string() + "/";
  const std::string cachefile = folder + "frameopc" + framepath.extension().string();
  // Strictly newer: a cache with the same time as the frame file is rebuilt.
  const bool fresh = fileexists(cachefile) && getfiledatetime(cachefile) > getfiledatetime(framefile);
  if (fresh) {
    loadhashlist(opchashlist, cachefile);
  } else {
    StringList old;
    listfiles(folder, "frameopc.*", old);
    for (const std::string& name : old) erasefile(folder + std::filesystem::path(name).filename().string());
    opchashlist.clear();
    makehashlistbycolumn(data.Framedatalist, opchashlist, kOPCColumn);
    savehashlist(opchashlist, cachefile);
  }
  opcloaded = true;
  return {};
}

std::string tframeopc::findframeforopc(tdataobj& data, const std::string& opc) {
  if (!opcloaded) loadopchash(data);
  gethashlines(opchashlist, data.Framedatalist, opc, reslist, ':');
  return reslist.empty() ? std::string() : reslist.front();
}

}  // namespace brevanth
