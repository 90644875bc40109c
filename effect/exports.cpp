/*
 * Creates effects for the host and reports the module's name, number and capability words.
 */
#include "effect/exports.h"

#include <new>

#include "effect/plugin.h"

namespace {
constexpr int32_t kEffectNumber = 90;
}

TarnEffect* LoadEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept {
  // Without a callback the object could not even finish its construction.
  if (!callback) return nullptr;
  return new (std::nothrow) PlugIn(callback, hostParam, hostContext);
}

void GetInfoEffect(char* name, int32_t* number, EffectCaps* caps) noexcept {
  if (!name || !number) return;
  // Fills 12 bytes, zeros after the eight letters, so name needs that room.
  CopyEffectName(name);
  *number = kEffectNumber;
  if (!caps) return;
  caps->wordA = 1;
  caps->wordB = 1;
  caps->wordC = 1;
}
