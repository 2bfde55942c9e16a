// Reading "Labconfig.data" into an order session.
//
// tQVRDatadefn::findlabdata calls readlabconfig without a probe. The probe,
// when given, is told each section and key before it is read; whatever it
// throws stops the reading the way any failure does: the fields read so far
// keep their new values and one line naming the failure and the last
// progress marker goes to the session log.
#pragma once

#include <functional>
#include <string>

namespace brevanth {

class tQVRDatadefn;

using tlabconfigprobe = std::function<void(const std::string& section, const std::string& key)>;

void readlabconfig(tQVRDatadefn& session, const tlabconfigprobe& probe = {});

}  // namespace brevanth
