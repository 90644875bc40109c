// The effect's binary interface as a host sees it (protocol/), and the host's ways of reading
// an object's fixed start. The host never uses the module's own classes: an effect object is
// an address whose first word points at the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "protocol/effect_table.h"
#include "protocol/records.h"

namespace host {

using ::EffectObject;
using ::EffectTable;
using ::GetInfoEffectFunction;
using ::HostCallback;
using ::kEffectTableSlots;
using ::LoadEffectFunction;
using ::ObjectStart;

// One word of an object's fixed start, at an offset of ObjectStart.
template <typename Word>
Word ReadObjectWord(const EffectObject* effect, size_t offset) {
  Word word;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(effect) + offset, sizeof word);
  return word;
}

inline const EffectTable* TableOf(const EffectObject* effect) {
  return ReadObjectWord<const EffectTable*>(effect, offsetof(ObjectStart, table));
}

inline int32_t HostContextOf(const EffectObject* effect) {
  return ReadObjectWord<int32_t>(effect, offsetof(ObjectStart, hostContext));
}

// Every word of the fixed start, read one by one; hostArea is the host's and left zero.
inline ObjectStart ReadObjectStart(const EffectObject* effect) {
  ObjectStart start{};
  start.table = TableOf(effect);
  start.hostCallback = ReadObjectWord<HostCallback>(effect, offsetof(ObjectStart, hostCallback));
  start.baseFlag = ReadObjectWord<uint8_t>(effect, offsetof(ObjectStart, baseFlag));
  start.hostParam = ReadObjectWord<int32_t>(effect, offsetof(ObjectStart, hostParam));
  start.baseWordA = ReadObjectWord<int32_t>(effect, offsetof(ObjectStart, baseWordA));
  start.baseWordB = ReadObjectWord<int32_t>(effect, offsetof(ObjectStart, baseWordB));
  start.hostContext = HostContextOf(effect);
  start.baseWordC = ReadObjectWord<int32_t>(effect, offsetof(ObjectStart, baseWordC));
  return start;
}

}  // namespace host
