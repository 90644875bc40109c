/*
 * Both bulk methods go through Announce, which checks each id against its stored state, so
 * repeating a call with nothing changed sends the host no request.
 */
#include "effect/parameter_states.h"

#include <initializer_list>

void ParameterStates::Announce(int32_t id, bool enabled) {
  int32_t& state = enabled_[id];
  if (state == (enabled ? 1 : 0)) return;
  state = enabled ? 1 : 0;
  host_.AnnounceEnabled(id, enabled);
}

void ParameterStates::DisableAll() {
  for (int32_t id : {kParamFactor, kParamOutputConversion, kParamPinType, kParamTaps}) {
    Announce(id, false);
  }
}

void ParameterStates::EnableAllButConversion() {
  for (int32_t id : {kParamFactor, kParamPinType, kParamTaps}) {
    Announce(id, true);
  }
}
