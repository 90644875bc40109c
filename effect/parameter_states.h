// What the host was last told about each parameter's enabled state (request 30, index 2). A
// state changes only together with that request, and the request is sent only on a change.
#pragma once

#include <cstdint>

#include "effect/host_requests.h"

class ParameterStates {
 public:
  explicit ParameterStates(const HostRequests& host) : host_(host) {}

  // Tells the host parameter `id` (0 to 3) is enabled or disabled, when that differs from what
  // it was last told; the state is stored first.
  void Announce(int32_t id, bool enabled);
  bool Enabled(int32_t id) const { return enabled_[id] != 0; }

  // Every parameter disabled, in the order 1, 3, 0, 2.
  void DisableAll();
  // Parameters 1, 0 and 2 enabled; the output conversion's own rules announce parameter 3.
  void EnableAllButConversion();

 private:
  HostRequests host_;                  // where announcements go
  int32_t enabled_[4] = {1, 1, 1, 0};  // by parameter id: 1 enabled, 0 disabled
};
