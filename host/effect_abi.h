// The effect's binary interface as a host sees it: the two exports, the request function the
// host hands over, the table of 26 operations and the fixed start of every effect object. The
// host declares all of this itself and never uses the module's own classes: an effect object is
// an address whose first word points at the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effect/records.h"
#include "framework/callconv.h"

namespace host {

// An effect object, known to the host only by its address.
struct EffectObject;

// The host's request function: every request of an effect arrives here.
using HostCallback = int32_t(VANTRELL_STDCALL*)(EffectObject* effect, int32_t opcode, int32_t index,
                                                intptr_t value);

// Export "LoadEffect": a new effect object, or null when it cannot be allocated.
using LoadEffectFunction = EffectObject*(VANTRELL_STDCALL*)(HostCallback callback,
                                                            int32_t hostParam, int32_t hostContext);
// Export "GetInfoEffect": the effect's name (12 bytes), its number and, if `caps` is not null,
// three words of the capabilities record.
using GetInfoEffectFunction = void(VANTRELL_STDCALL*)(char* name, int32_t* number,
                                                      EffectCaps* caps);

// The table of operations in slot order. Slot 0 is this-call (object in the register, the
// flag on the stack); every other slot is stdcall with the object as the first stack argument
// followed by exactly the listed argument words.
struct EffectTable {
  // 0: destroys the object; bit 0 of `flags` also releases its memory. Returns the object.
  void*(VANTRELL_THISCALL* destroy)(EffectObject* self, unsigned flags);
  // 1: writes the name into a buffer of at least 12 bytes.
  void(VANTRELL_STDCALL* getName)(EffectObject* self, char* name);
  // 2: prepares for streaming.
  void(VANTRELL_STDCALL* startProcessing)(EffectObject* self);
  // 3: processes element 0 of `inputs` into element 0 of `outputs`; `blockFlags` may be null.
  int32_t(VANTRELL_STDCALL* processBlock)(EffectObject* self, SampleBlock** inputs,
                                          SampleBlock** outputs, int32_t* blockFlags);
  // 4: ends streaming.
  void(VANTRELL_STDCALL* stopProcessing)(EffectObject* self);
  // 5: writes a pin's name (direction 0 input, 1 output); an 8-bit boolean.
  uint8_t(VANTRELL_STDCALL* getPinName)(EffectObject* self, int32_t pin, int32_t direction,
                                        char* name);
  // 6, 7: the pin counts.
  int32_t(VANTRELL_STDCALL* getInputPinCount)(EffectObject* self);
  int32_t(VANTRELL_STDCALL* getOutputPinCount)(EffectObject* self);
  // 8, 9: pin queries.
  int32_t(VANTRELL_STDCALL* queryInputPins)(EffectObject* self, int32_t a, int32_t b);
  int32_t(VANTRELL_STDCALL* queryOutputPins)(EffectObject* self, int32_t a, int32_t b);
  // 10: sets a parameter from the value at `value`; the third word is not used.
  void(VANTRELL_STDCALL* setParameter)(EffectObject* self, int32_t id, void* value, int32_t unused);
  // 11: writes a parameter's value to `out`.
  int32_t(VANTRELL_STDCALL* getParameter)(EffectObject* self, int32_t id, void* out);
  // 12: describes a pin's format and length.
  int32_t(VANTRELL_STDCALL* getPinInfo)(EffectObject* self, int32_t pin, int32_t direction,
                                        PinFormat* format);
  // 13: the settings window to embed, or null.
  void*(VANTRELL_STDCALL* getWindowHandle)(EffectObject* self);
  // 14 to 16: reserved.
  int32_t(VANTRELL_STDCALL* reservedOneArg)(EffectObject* self, int32_t);
  int32_t(VANTRELL_STDCALL* reservedSevenArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                               int32_t, int32_t, int32_t, int32_t);
  int32_t(VANTRELL_STDCALL* reservedTwoArgs)(EffectObject* self, int32_t, int32_t);
  // 17, 18: settings kept with the host's project (requests 13 and 14).
  void(VANTRELL_STDCALL* saveSettings)(EffectObject* self);
  void(VANTRELL_STDCALL* loadSettings)(EffectObject* self);
  // 19, 20: notifications.
  void(VANTRELL_STDCALL* notifyValue)(EffectObject* self, int32_t value, int32_t kind);
  void(VANTRELL_STDCALL* notifyState)(EffectObject* self, int32_t flag, int32_t kind);
  // 21: reserved.
  void(VANTRELL_STDCALL* reservedThreeArgs)(EffectObject* self, int32_t, int32_t, int32_t);
  // 22: the host changed an input pin's format.
  int32_t(VANTRELL_STDCALL* notifyInputFormat)(EffectObject* self, int32_t flag, int32_t unused,
                                               PinFormat* format);
  // 23, 24: reserved.
  int32_t(VANTRELL_STDCALL* reservedElevenArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, int32_t);
  int32_t(VANTRELL_STDCALL* reservedFourArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                              int32_t);
  // 25: declares the parameters (request 27).
  void(VANTRELL_STDCALL* describeParameters)(EffectObject* self);
};
constexpr int kEffectTableSlots = 26;
static_assert(sizeof(EffectTable) == kEffectTableSlots * sizeof(void*), "26 slots, no padding");

// Mirror of the fixed start of an effect object. Only its offsets are used: the host reads the
// words one by one and never treats an effect as this type.
struct ObjectStart {
  const EffectTable* table;   // 0: the table of operations
  HostCallback hostCallback;  // 4: the request function given to LoadEffect
  uint8_t hostArea[12];       // 8: never touched by the effect
  uint8_t baseFlag;           // 20: 0
  int32_t hostParam;          // 24: LoadEffect's second argument
  int32_t baseWordA;          // 28: 0
  int32_t baseWordB;          // 32: 0
  int32_t hostContext;        // 36: LoadEffect's third argument
  int32_t baseWordC;          // 40: 2
};
#if defined(__i386__)
static_assert(offsetof(ObjectStart, hostCallback) == 4);
static_assert(offsetof(ObjectStart, baseFlag) == 20);
static_assert(offsetof(ObjectStart, hostParam) == 24);
static_assert(offsetof(ObjectStart, hostContext) == 36);
static_assert(offsetof(ObjectStart, baseWordC) == 40);
#endif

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
