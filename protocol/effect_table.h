// The effect object as the host sees it: an address whose first word points at a table of 26
// operations, followed by a fixed start that the host reads; the request function the host
// hands over; and the two exports' types. Declared once, for the module and its hosts alike.
//
// Calling conventions (32-bit): slot 0 is this-call (the object in ECX, the flag on the stack);
// slots 1 to 25, the exports and HostCallback are stdcall, and each takes exactly the argument
// words listed. No C++ exception crosses any of them.
//
// Each slot's contract says who calls it and when:
//   [creator]  on the thread that called LoadEffect, which owns the settings window; the
//              settings slots drive that window synchronously.
//   [any]      on any thread.
//   In every case one call at a time per object: the host never calls into one effect from
//   two threads at once, but may call back into it from inside a request (HostCallback).
// and which pointers may be null: an operation given null where it needs a pointer does
// nothing and answers what it answers a request it refuses (the "null:" line).
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/callconv.h"
#include "protocol/records.h"

// An effect object, known to the host only by its address.
struct EffectObject;

// The host's request function: every request of an effect goes through it, also while the
// effect is being built. `effect` is the object's address; opcode and index as in
// protocol/requests.h. [any: the thread of the operation that makes the request]
using HostCallback = int32_t(VANTRELL_STDCALL*)(EffectObject* effect, int32_t opcode, int32_t index,
                                                intptr_t value);

// Export "LoadEffect" (ordinal 1): a new effect object that makes its requests through
// `callback`, or null when it cannot be built. [creator] null: callback -> null.
using LoadEffectFunction = EffectObject*(VANTRELL_STDCALL*)(HostCallback callback,
                                                            int32_t hostParam, int32_t hostContext);
// Export "GetInfoEffect" (ordinal 2): the effect's name into 12 bytes of `name`, its number
// into `number` and, unless `caps` is null, three words of `caps`. [any]
// null: name or number -> nothing written.
using GetInfoEffectFunction = void(VANTRELL_STDCALL*)(char* name, int32_t* number,
                                                      EffectCaps* caps);

// The table of operations in slot order.
struct EffectTable {
  // 0: destroys the object; bit 0 of `flags` also releases its memory. Returns `self`. The
  // object is gone afterwards. [creator, not while processing runs on another thread]
  void*(VANTRELL_THISCALL* destroy)(EffectObject* self, unsigned flags);
  // 1: writes the name into a buffer of at least 12 bytes. [any] null: name -> nothing.
  void(VANTRELL_STDCALL* getName)(EffectObject* self, char* name);
  // 2: starts processing: locks the settings and takes what the run needs. [any]
  void(VANTRELL_STDCALL* startProcessing)(EffectObject* self);
  // 3: processes element 0 of `inputs` into element 0 of `outputs`; `blockFlags`, when not
  // null, says by bit 0 whether to process. Always 1. [any; allocates, locks and waits for
  // nothing] null: inputs, outputs or their element 0 -> 1, nothing written.
  int32_t(VANTRELL_STDCALL* processBlock)(EffectObject* self, SampleBlock** inputs,
                                          SampleBlock** outputs, int32_t* blockFlags);
  // 4: ends processing: releases the run and unlocks the settings. [any]
  void(VANTRELL_STDCALL* stopProcessing)(EffectObject* self);
  // 5: writes a pin's name (direction 0 input, 1 output); an 8-bit boolean. [any]
  // null: name -> 0.
  uint8_t(VANTRELL_STDCALL* getPinName)(EffectObject* self, int32_t pin, int32_t direction,
                                        char* name);
  // 6, 7: the pin counts (requests 129 and 130). [any]
  int32_t(VANTRELL_STDCALL* getInputPinCount)(EffectObject* self);
  int32_t(VANTRELL_STDCALL* getOutputPinCount)(EffectObject* self);
  // 8, 9: pin queries. [any]
  int32_t(VANTRELL_STDCALL* queryInputPins)(EffectObject* self, int32_t a, int32_t b);
  int32_t(VANTRELL_STDCALL* queryOutputPins)(EffectObject* self, int32_t a, int32_t b);
  // 10: sets parameter `id` from the value at `value` (a PinFormat for id 0, an int32 for 1
  // and 2, a byte for 3); the third word is not used. [creator]
  // null: value -> nothing, except for id 0, whose change is still reported.
  void(VANTRELL_STDCALL* setParameter)(EffectObject* self, int32_t id, void* value, int32_t unused);
  // 11: writes parameter `id`'s value to `out` in the same forms. Always 0. [creator]
  // null: out -> 0, nothing written, except for id 0, which the host fills itself.
  int32_t(VANTRELL_STDCALL* getParameter)(EffectObject* self, int32_t id, void* out);
  // 12: describes a pin's format and length: 0 for an input, 1 for an output, -1 for a pin
  // or direction there is not. [any] null: format -> -1, nothing asked of the host.
  int32_t(VANTRELL_STDCALL* getPinInfo)(EffectObject* self, int32_t pin, int32_t direction,
                                        PinFormat* format);
  // 13: the settings window to embed, or null. [creator]
  void*(VANTRELL_STDCALL* getWindowHandle)(EffectObject* self);
  // 14 to 16: reserved; constants 0, 1, 1. [any]
  int32_t(VANTRELL_STDCALL* reservedOneArg)(EffectObject* self, int32_t);
  int32_t(VANTRELL_STDCALL* reservedSevenArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                               int32_t, int32_t, int32_t, int32_t);
  int32_t(VANTRELL_STDCALL* reservedTwoArgs)(EffectObject* self, int32_t, int32_t);
  // 17, 18: the settings kept with the host's project (requests 13 and 14). [creator]
  void(VANTRELL_STDCALL* saveSettings)(EffectObject* self);
  void(VANTRELL_STDCALL* loadSettings)(EffectObject* self);
  // 19, 20: notifications; 20 with kind 1 switches the settings on (flag non-zero) or off.
  // [creator]
  void(VANTRELL_STDCALL* notifyValue)(EffectObject* self, int32_t value, int32_t kind);
  void(VANTRELL_STDCALL* notifyState)(EffectObject* self, int32_t flag, int32_t kind);
  // 21: reserved. [any]
  void(VANTRELL_STDCALL* reservedThreeArgs)(EffectObject* self, int32_t, int32_t, int32_t);
  // 22: the host changed an input pin's format (flag 0). Always 0. [creator]
  // null: format -> its change is still reported.
  int32_t(VANTRELL_STDCALL* notifyInputFormat)(EffectObject* self, int32_t flag, int32_t unused,
                                               PinFormat* format);
  // 23, 24: reserved; constants 0. [any]
  int32_t(VANTRELL_STDCALL* reservedElevenArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, int32_t);
  int32_t(VANTRELL_STDCALL* reservedFourArgs)(EffectObject* self, int32_t, int32_t, int32_t,
                                              int32_t);
  // 25: declares the four parameters (request 27). [creator]
  void(VANTRELL_STDCALL* describeParameters)(EffectObject* self);
};
constexpr int kEffectTableSlots = 26;
static_assert(sizeof(EffectTable) == kEffectTableSlots * sizeof(void*), "26 slots, no padding");

// The fixed start of every effect object (44 bytes), which the host reads at these offsets.
// The effect reads only table and hostCallback.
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
#if VANTRELL_I686_ABI
static_assert(offsetof(ObjectStart, table) == 0);
static_assert(offsetof(ObjectStart, hostCallback) == 4);
static_assert(offsetof(ObjectStart, hostArea) == 8);
static_assert(offsetof(ObjectStart, baseFlag) == 20);
static_assert(offsetof(ObjectStart, hostParam) == 24);
static_assert(offsetof(ObjectStart, baseWordA) == 28);
static_assert(offsetof(ObjectStart, baseWordB) == 32);
static_assert(offsetof(ObjectStart, hostContext) == 36);
static_assert(offsetof(ObjectStart, baseWordC) == 40);
static_assert(sizeof(ObjectStart) == 44);
#endif
