// The hand-over of job-status events to the outside order-status tracking.
//
// The record tables report a job reaching a location through
// addexternaltrack; the tracking service itself lives with the integrations
// and installs itself here at start-up, so the foundation never calls up into
// it. Until a service is installed, events are dropped. Nothing is returned
// and nothing is raised: failures are the service's to handle and log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

using TExternalTrackHook = void (*)(int32_t orderstatus, const std::string& user, int64_t jobnum);

// nullptr removes the service.
void setexternaltrackhook(TExternalTrackHook hook);

void addexternaltrack(int32_t orderstatus, std::string_view user, int64_t jobnum);

// False at start; the service sets it once it has read its configuration.
// The location table copies it into its tracking switch when it opens.
extern bool externaltrackloaded;

}  // namespace brevanth
