/*
 * Makes the effect and describes it to the host: loading returns the new object, or null when the
 * callback is missing or memory runs out; the description is a name, a number and capability
 * words.
 */
#include "protocol/exports.h"

#include <new>

#include "effect/null_rule.h"
#include "effect/plugin.h"
#include "module/vantrell_effect.h"

namespace {
constexpr int32_t kEffectNumber = 90;
}

EffectObject* LoadEffect(HostCallback callback, int32_t hostParam, int32_t hostContext) noexcept {
  // Without a callback the object could not even finish its construction.
  if (!Present(callback)) return nullptr;
  VantrellEffect* effect = new (std::nothrow) VantrellEffect(callback, hostParam, hostContext);
  return effect ? effect->Object() : nullptr;
}

void GetInfoEffect(char* name, int32_t* number, EffectCaps* caps) noexcept {
  if (!Present(name, number)) return;
  CopyEffectName(name);
  *number = kEffectNumber;
  // `caps` is optional: the name and number are already written by here.
  if (!caps) return;
  caps->wordA = 1;
  caps->wordB = 1;
  caps->wordC = 1;
}
