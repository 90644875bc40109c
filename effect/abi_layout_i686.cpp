// The 32-bit layouts the host relies on, checked at compile time. Built only for the i686
// module: on 64-bit targets pointers widen and the offsets differ.
#include <cstddef>

#include "effect/plugin.h"
#include "effect/records.h"

// The object's fixed start is read by the host at fixed offsets; offsetof on a class with a
// table is what we mean here, so the warning about it does not apply.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

struct TarnEffectLayout {
  static_assert(sizeof(void*) == 4, "the host interface is 32-bit");
  static_assert(offsetof(TarnEffect, hostCallback) == 4);
  static_assert(offsetof(TarnEffect, hostArea) == 8);
  static_assert(offsetof(TarnEffect, baseFlag) == 20);
  static_assert(offsetof(TarnEffect, hostParam) == 24);
  static_assert(offsetof(TarnEffect, baseWordA) == 28);
  static_assert(offsetof(TarnEffect, baseWordB) == 32);
  static_assert(offsetof(TarnEffect, hostContext) == 36);
  static_assert(offsetof(TarnEffect, baseWordC) == 40);
  static_assert(sizeof(TarnEffect) == 44);
};

static_assert(offsetof(PinFormat, hostWord) == 0);
static_assert(offsetof(PinFormat, formatFlags) == 4);
static_assert(offsetof(PinFormat, inputMark) == 8);
static_assert(offsetof(PinFormat, length) == 12);
static_assert(offsetof(PinFormat, lengthCopy) == 16);
static_assert(offsetof(PinFormat, hostArea) == 20);
static_assert(sizeof(PinFormat) == 60);

static_assert(offsetof(SampleBlock, samples) == 0);
static_assert(offsetof(SampleBlock, count) == 12);
static_assert(sizeof(SampleBlock) == 16);

static_assert(offsetof(ParamDescriptor, name) == 0);
static_assert(offsetof(ParamDescriptor, enabled) == 280);
static_assert(offsetof(ParamDescriptor, reserved) == 281);
static_assert(offsetof(ParamDescriptor, valueKind) == 284);
static_assert(offsetof(ParamDescriptor, valueSize) == 288);
static_assert(offsetof(ParamDescriptor, parameterId) == 292);
static_assert(offsetof(ParamDescriptor, extra) == 296);
static_assert(sizeof(ParamDescriptor) == 300);

static_assert(offsetof(ValueListHeader, listKind) == 0);
static_assert(offsetof(ValueListHeader, headerSize) == 4);
static_assert(offsetof(ValueListHeader, entryCount) == 8);
static_assert(offsetof(ValueListHeader, entries) == 12);
static_assert(sizeof(ValueListHeader) == kValueListHeaderSize);

static_assert(offsetof(ValueListEntry, text) == 0);
static_assert(offsetof(ValueListEntry, value) == 280);
static_assert(offsetof(ValueListEntry, reserved) == 284);
static_assert(sizeof(ValueListEntry) == 288);

static_assert(offsetof(ChoiceList, listKind) == 0);
static_assert(offsetof(ChoiceList, recordSize) == 4);
static_assert(offsetof(ChoiceList, firstChoice) == 8);
static_assert(offsetof(ChoiceList, secondChoice) == 288);
static_assert(offsetof(ChoiceList, reserved) == 568);
static_assert(sizeof(ChoiceList) == kChoiceListSize);

static_assert(offsetof(EffectCaps, wordA) == 0);
static_assert(offsetof(EffectCaps, wordB) == 4);
static_assert(offsetof(EffectCaps, wordC) == 16);
static_assert(sizeof(EffectCaps) == 20);
