// The module's two exported functions, as the host finds them by name (and, on Windows, by
// ordinal: LoadEffect 1, GetInfoEffect 2). Their contracts: protocol/effect_table.h.
#pragma once

#include <cstdint>

#include "protocol/callconv.h"
#include "protocol/effect_table.h"
#include "protocol/records.h"

extern "C" {

VANTRELL_EXPORT EffectObject* VANTRELL_STDCALL LoadEffect(HostCallback callback, int32_t hostParam,
                                                          int32_t hostContext) noexcept;

VANTRELL_EXPORT void VANTRELL_STDCALL GetInfoEffect(char* name, int32_t* number,
                                                    EffectCaps* caps) noexcept;
}
