// The fixed-layout records the effect and the host exchange. The host's binary interface is
// 32-bit little-endian: integers are int32, pointers 4 bytes, texts 8-bit and zero-terminated.
// Offsets below are those of the 32-bit module; they are asserted in the i686 build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/callconv.h"

// Format flags of a pin.
enum PinFormatFlags : int32_t {
  kPinVector = 1,          // a block of samples whose length the effect chooses
  kPinPlayBuffer = 2,      // the host's play buffer, whose length the host sets
  kPinDouble64 = 64,       // 64-bit floating-point samples
  kPinSingleSample = 256,  // with kPinDouble64: an output of one sample
  kPinDoubleVector = kPinVector | kPinDouble64,        // 65: a vector of doubles
  kPinSingleDouble = kPinSingleSample | kPinDouble64,  // 320: an output of one double
};

// Sample format and length of one pin (60 bytes).
struct PinFormat {
  int32_t hostWord;      // 0: the host's; never read or written by the effect
  int32_t formatFlags;   // 4: PinFormatFlags
  uint8_t inputMark;     // 8: 1 for an input pin, 0 for an output (written by GetPinInfo only)
  uint8_t padding[3];    // 9: untouched
  int32_t length;        // 12: block length in samples
  int32_t lengthCopy;    // 16: written with the same value as length
  uint8_t hostArea[40];  // 20: the host's; never read or written by the effect
};
#if VANTRELL_I686_ABI
static_assert(offsetof(PinFormat, hostWord) == 0);
static_assert(offsetof(PinFormat, formatFlags) == 4);
static_assert(offsetof(PinFormat, inputMark) == 8);
static_assert(offsetof(PinFormat, length) == 12);
static_assert(offsetof(PinFormat, lengthCopy) == 16);
static_assert(offsetof(PinFormat, hostArea) == 20);
static_assert(sizeof(PinFormat) == 60);
#endif

// A PinFormat as the effect announces it and a host offers it: the flags and both lengths set,
// every other byte zero.
inline PinFormat MakePinFormat(int32_t formatFlags, int32_t length) {
  PinFormat format{};
  format.formatFlags = formatFlags;
  format.length = length;
  format.lengthCopy = length;
  return format;
}

// One pin's samples as ProcessBlock receives them; the effect reads two fields, writes none.
struct SampleBlock {
  double* samples;      // 0: first 64-bit sample, null when the pin has no buffer
  uint8_t hostArea[8];  // 4: the host's
  int32_t count;        // 12: number of samples in the block
};
#if VANTRELL_I686_ABI
static_assert(offsetof(SampleBlock, samples) == 0);
static_assert(offsetof(SampleBlock, count) == 12);
static_assert(sizeof(SampleBlock) == 16);
#endif

// Value kinds of a parameter declaration.
enum ParamValueKind : int32_t {
  kParamInteger = 4,     // int32 value
  kParamChoice = 9,      // two-state choice, one byte
  kParamPinFormat = 10,  // a PinFormat record
};

constexpr int kRecordTextSize = 280;  // every name and choice text, its zero included

// A host-visible parameter's declaration or a change of it (300 bytes), zero-filled first.
struct ParamDescriptor {
  char name[kRecordTextSize];  // 0: display name, e.g. "Filter Taps"
  uint8_t enabled;             // 280: 1 enabled, 0 disabled
  uint8_t reserved[3];         // 281: zero
  int32_t valueKind;           // 284: ParamValueKind, 0 in a state change
  int32_t valueSize;           // 288: bytes of the value: 4, 1 or 60
  int32_t parameterId;         // 292: 0 pin type, 1 factor, 2 taps, 3 output conversion
  void* extra;                 // 296: ChoiceList, ValueListHeader or null
};
#if VANTRELL_I686_ABI
static_assert(offsetof(ParamDescriptor, name) == 0);
static_assert(offsetof(ParamDescriptor, enabled) == 280);
static_assert(offsetof(ParamDescriptor, reserved) == 281);
static_assert(offsetof(ParamDescriptor, valueKind) == 284);
static_assert(offsetof(ParamDescriptor, valueSize) == 288);
static_assert(offsetof(ParamDescriptor, parameterId) == 292);
static_assert(offsetof(ParamDescriptor, extra) == 296);
static_assert(sizeof(ParamDescriptor) == 300);
#endif

// One selectable integer value of a list parameter (288 bytes).
struct ValueListEntry {
  char text[kRecordTextSize];  // 0: the value written with "%d"
  const int32_t* value;        // 280: the value inside the effect's factor list
  uint8_t reserved[4];         // 284: not written
};
#if VANTRELL_I686_ABI
static_assert(offsetof(ValueListEntry, text) == 0);
static_assert(offsetof(ValueListEntry, value) == 280);
static_assert(offsetof(ValueListEntry, reserved) == 284);
static_assert(sizeof(ValueListEntry) == 288);
#endif

// The value list of a list parameter (16 bytes).
struct ValueListHeader {
  int32_t listKind;         // 0: kValueListKind
  int32_t headerSize;       // 4: sizeof the 32-bit header, 16
  int32_t entryCount;       // 8: number of entries
  ValueListEntry* entries;  // 12: the first of entryCount consecutive entries
};
constexpr int32_t kValueListKind = 2;
constexpr int32_t kValueListHeaderSize = 16;
#if VANTRELL_I686_ABI
static_assert(offsetof(ValueListHeader, listKind) == 0);
static_assert(offsetof(ValueListHeader, headerSize) == 4);
static_assert(offsetof(ValueListHeader, entryCount) == 8);
static_assert(offsetof(ValueListHeader, entries) == 12);
static_assert(sizeof(ValueListHeader) == kValueListHeaderSize);
#endif

// The two texts of a two-state parameter (572 bytes), zero-filled first.
struct ChoiceList {
  int32_t listKind;                    // 0: kChoiceListKind
  int32_t recordSize;                  // 4: kChoiceListSize
  char firstChoice[kRecordTextSize];   // 8: "Enabled"
  char secondChoice[kRecordTextSize];  // 288: "Disabled"
  uint8_t reserved[4];                 // 568: zero
};
constexpr int32_t kChoiceListKind = 4;
constexpr int32_t kChoiceListSize = 572;
#if VANTRELL_I686_ABI
static_assert(offsetof(ChoiceList, listKind) == 0);
static_assert(offsetof(ChoiceList, recordSize) == 4);
static_assert(offsetof(ChoiceList, firstChoice) == 8);
static_assert(offsetof(ChoiceList, secondChoice) == 288);
static_assert(offsetof(ChoiceList, reserved) == 568);
static_assert(sizeof(ChoiceList) == kChoiceListSize);
#endif

// Optional capabilities record that GetInfoEffect fills in host memory.
struct EffectCaps {
  int32_t wordA;      // 0: written 1
  int32_t wordB;      // 4: written 1
  int32_t hostWordA;  // 8: not written
  int32_t hostWordB;  // 12: not written
  int32_t wordC;      // 16: written 1
};
#if VANTRELL_I686_ABI
static_assert(offsetof(EffectCaps, wordA) == 0);
static_assert(offsetof(EffectCaps, wordB) == 4);
static_assert(offsetof(EffectCaps, wordC) == 16);
static_assert(sizeof(EffectCaps) == 20);
#endif
