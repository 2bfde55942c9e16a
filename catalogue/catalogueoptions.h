// The settings the order session gives the product catalogue: its folders and
// the few options of the laboratory configuration that the catalogue reads.
//
// The session keeps one of these per session and hands it to its catalogue
// object; until the catalogue object exists it is where the session's
// folders live.
#pragma once

#include <string>

namespace brevanth {

struct tcatalogueoptions {
  std::string filesfolder;  // with a trailing "/"
  std::string logfolder;    // with a trailing "/"
  std::string Userfilesfolder, UserGroupfilesfolder, UserFrameGroupfilesfolder;
  std::string Sharedfolder;
  bool AllowAddonSV = true;
  std::string ClearColourDescrip;
  bool Productioncodesenabled = false;
};

}  // namespace brevanth
