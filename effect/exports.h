// The module's two exported functions, as the host finds them by name (and, on Windows, by
// ordinal: LoadEffect 1, GetInfoEffect 2).
#pragma once

#include <cstdint>

#include "effect/records.h"
#include "effect/tarn_effect.h"

extern "C" {

// Creates one effect object that makes its requests through `callback`; null when it cannot
// be allocated. The object is destroyed through slot 0 of its table.
VANTRELL_EXPORT TarnEffect* VANTRELL_STDCALL LoadEffect(HostCallback callback, int32_t hostParam,
                                                        int32_t hostContext) noexcept;

// Writes the effect's name into `name` (12 bytes), its number into `number`, and its
// capabilities into `caps` unless that is null.
VANTRELL_EXPORT void VANTRELL_STDCALL GetInfoEffect(char* name, int32_t* number,
                                                    EffectCaps* caps) noexcept;
}
