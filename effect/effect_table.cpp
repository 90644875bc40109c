// The table as data: one forwarding function per slot, with the slot's calling convention, from
// the host's object address to the effect's method. The null rules of protocol/effect_table.h
// are applied here, for every slot.
#include "effect/effect_table.h"

#include "effect/null_rule.h"
#include "effect/tarn_effect.h"

namespace {

TarnEffect& Self(EffectObject* object) {
  return TarnEffect::Of(object);
}

// Bit 0 of flags decides about the memory: with 1 the effect is destroyed and freed, with 0 only
// its destructor runs and the storage stays with the caller.
void* VANTRELL_THISCALL Destroy(EffectObject* object, unsigned flags) {
  TarnEffect* effect = &Self(object);
  if (flags & 1) {
    delete effect;
  } else {
    effect->~TarnEffect();
  }
  // Only the address goes back; after a delete it no longer points to an object.
  return object;
}

void VANTRELL_STDCALL GetName(EffectObject* object, char* name) {
  if (Present(name)) Self(object).GetName(name);
}

void VANTRELL_STDCALL StartProcessing(EffectObject* object) {
  Self(object).StartProcessing();
}

int32_t VANTRELL_STDCALL ProcessBlock(EffectObject* object, SampleBlock** inputs,
                                      SampleBlock** outputs, int32_t* blockFlags) {
  // The arrays are tested before their first elements are read, so the order of the two tests
  // matters. blockFlags may be null, since PlugIn::ProcessBlock tests it itself.
  if (!Present(inputs, outputs) || !Present(inputs[0], outputs[0])) return 1;
  return Self(object).ProcessBlock(inputs, outputs, blockFlags);
}

void VANTRELL_STDCALL StopProcessing(EffectObject* object) {
  Self(object).StopProcessing();
}

uint8_t VANTRELL_STDCALL GetPinName(EffectObject* object, int32_t pin, int32_t direction,
                                    char* name) {
  if (!Present(name)) return 0;
  return Self(object).GetPinName(pin, direction, name);
}

int32_t VANTRELL_STDCALL GetInputPinCount(EffectObject* object) {
  return Self(object).GetInputPinCount();
}

int32_t VANTRELL_STDCALL GetOutputPinCount(EffectObject* object) {
  return Self(object).GetOutputPinCount();
}

int32_t VANTRELL_STDCALL QueryInputPins(EffectObject* object, int32_t a, int32_t b) {
  return Self(object).QueryInputPins(a, b);
}

int32_t VANTRELL_STDCALL QueryOutputPins(EffectObject* object, int32_t a, int32_t b) {
  return Self(object).QueryOutputPins(a, b);
}

void VANTRELL_STDCALL SetParameter(EffectObject* object, int32_t id, void* value, int32_t) {
  // The id takes part in the check because null differs by parameter: for the pin type
  // SetPinTypeParameter answers null by reporting a change, while the other values are read
  // through the pointer.
  if (ValuePresent(id, value)) Self(object).SetParameter(id, value);
}

int32_t VANTRELL_STDCALL GetParameter(EffectObject* object, int32_t id, void* out) {
  if (!ValuePresent(id, out)) return 0;
  return Self(object).GetParameter(id, out);
}

int32_t VANTRELL_STDCALL GetPinInfo(EffectObject* object, int32_t pin, int32_t direction,
                                    PinFormat* format) {
  // -1 is also what PlugIn::GetPinInfo returns for a bad pin or direction; 0 would read as success
  // for direction 0.
  if (!Present(format)) return -1;
  return Self(object).GetPinInfo(pin, direction, format);
}

void* VANTRELL_STDCALL GetWindowHandle(EffectObject* object) {
  return Self(object).GetWindowHandle();
}

// The reserved slots ignore their arguments but must declare them all: under stdcall on i686 the
// callee pops them, so a wrong count would unbalance the host's stack.
int32_t VANTRELL_STDCALL ReservedOneArg(EffectObject*, int32_t) {
  return 0;
}

int32_t VANTRELL_STDCALL ReservedSevenArgs(EffectObject*, int32_t, int32_t, int32_t, int32_t,
                                           int32_t, int32_t, int32_t) {
  return 1;
}

int32_t VANTRELL_STDCALL ReservedTwoArgs(EffectObject*, int32_t, int32_t) {
  return 1;
}

void VANTRELL_STDCALL SaveSettings(EffectObject* object) {
  Self(object).SaveSettings();
}

void VANTRELL_STDCALL LoadSettings(EffectObject* object) {
  Self(object).LoadSettings();
}

void VANTRELL_STDCALL NotifyValue(EffectObject* object, int32_t value, int32_t kind) {
  Self(object).NotifyValue(value, kind);
}

void VANTRELL_STDCALL NotifyState(EffectObject* object, int32_t flag, int32_t kind) {
  Self(object).NotifyState(flag, kind);
}

void VANTRELL_STDCALL ReservedThreeArgs(EffectObject*, int32_t, int32_t, int32_t) {}

// A null format is passed on: its change is still reported.
int32_t VANTRELL_STDCALL NotifyInputFormat(EffectObject* object, int32_t flag, int32_t,
                                           PinFormat* format) {
  // The unnamed third argument is dropped. PlugIn acts on the format only when flag is 0.
  return Self(object).NotifyInputFormat(flag, format);
}

int32_t VANTRELL_STDCALL ReservedElevenArgs(EffectObject*, int32_t, int32_t, int32_t, int32_t,
                                            int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                            int32_t) {
  return 0;
}

int32_t VANTRELL_STDCALL ReservedFourArgs(EffectObject*, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

void VANTRELL_STDCALL DescribeParameters(EffectObject* object) {
  Self(object).DescribeParameters();
}

// The entries are matched to slots by position alone. StartProcessing and StopProcessing have the
// same signature, so swapping them would still compile and the host would stop a run where it
// meant to start one.
constexpr EffectTable kTable = {
    Destroy,           GetName,
    StartProcessing,   ProcessBlock,
    StopProcessing,    GetPinName,
    GetInputPinCount,  GetOutputPinCount,
    QueryInputPins,    QueryOutputPins,
    SetParameter,      GetParameter,
    GetPinInfo,        GetWindowHandle,
    ReservedOneArg,    ReservedSevenArgs,
    ReservedTwoArgs,   SaveSettings,
    LoadSettings,      NotifyValue,
    NotifyState,       ReservedThreeArgs,
    NotifyInputFormat, ReservedElevenArgs,
    ReservedFourArgs,  DescribeParameters,
};

}  // namespace

// The table has static storage, so objects can keep its address for as long as the module is
// loaded.
const EffectTable& TarnEffectTable() {
  return kTable;
}
