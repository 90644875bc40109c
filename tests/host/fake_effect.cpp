/*
 * Implements the effect side of the host tests as plain functions placed in a table, in slot
 * order. The load function creates a FakeEffect, fills the start that the host reads and makes a
 * first request; from then on the host calls through the table and the fake calls back through
 * Request. Operations note their slot and argument words in the object's call list, except slot 0,
 * which writes to a list shared by the whole process because the object may be gone afterwards.
 */
#include "tests/host/fake_effect.h"

#include <cstring>

#include "protocol/requests.h"

namespace {

using host::EffectObject;

intptr_t Word(const void* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

// Notes one call and answers 100 plus the slot, so a result tells which operation produced it:
// slot 12 gives 112. The slot passed in must match the function's place in kFakeTable, because
// nothing else ties the two together.
int32_t Record(EffectObject* self, int slot, std::vector<intptr_t> args) {
  AsFake(self)->calls.push_back(FakeCall{slot, std::move(args)});
  return 100 + slot;
}

// Notes the flags outside the object before anything is freed. Bit 0 asks for the memory to be
// released as well; without it the object stays allocated.
void* VANTRELL_THISCALL Destroy(EffectObject* self, unsigned flags) {
  FakeDestroyFlags().push_back(flags);
  if (flags & 1) delete AsFake(self);
  // Only the address goes back; with bit 0 set there is no object behind it any more.
  return self;
}

void VANTRELL_STDCALL GetName(EffectObject* self, char* name) {
  Record(self, 1, {Word(name)});
  // Writes seven bytes with the ending zero, so the caller's buffer must hold at least that many.
  std::strcpy(name, "FakeFx");
}

void VANTRELL_STDCALL StartProcessing(EffectObject* self) {
  Record(self, 2, {});
}

// Doubles the input into the output; answers the input count.
int32_t VANTRELL_STDCALL ProcessBlock(EffectObject* self, SampleBlock** inputs,
                                      SampleBlock** outputs, int32_t* blockFlags) {
  // Pointers are noted as addresses, so a null blockFlags becomes the word 0 and is not followed.
  Record(self, 3, {Word(inputs), Word(outputs), Word(blockFlags)});
  // Stops at the smaller of the two counts, so 4 input and 3 output samples give 3 doubled values.
  // Only the first block of each list is touched.
  for (int32_t k = 0; k < inputs[0]->count && k < outputs[0]->count; ++k) {
    outputs[0]->samples[k] = 2.0 * inputs[0]->samples[k];
  }
  return inputs[0]->count;
}

void VANTRELL_STDCALL StopProcessing(EffectObject* self) {
  Record(self, 4, {});
}
uint8_t VANTRELL_STDCALL GetPinName(EffectObject* self, int32_t pin, int32_t direction,
                                    char* name) {
  // The answer, 105, survives the narrowing to eight bits.
  return static_cast<uint8_t>(Record(self, 5, {pin, direction, Word(name)}));
}
int32_t VANTRELL_STDCALL GetInputPinCount(EffectObject* self) {
  return Record(self, 6, {});
}
int32_t VANTRELL_STDCALL GetOutputPinCount(EffectObject* self) {
  return Record(self, 7, {});
}
int32_t VANTRELL_STDCALL QueryInputPins(EffectObject* self, int32_t a, int32_t b) {
  return Record(self, 8, {a, b});
}
int32_t VANTRELL_STDCALL QueryOutputPins(EffectObject* self, int32_t a, int32_t b) {
  return Record(self, 9, {a, b});
}
void VANTRELL_STDCALL SetParameter(EffectObject* self, int32_t id, void* value, int32_t unused) {
  // The value is noted by its address and not read, so a test may pass a pointer to anything.
  Record(self, 10, {id, Word(value), unused});
}
int32_t VANTRELL_STDCALL GetParameter(EffectObject* self, int32_t id, void* out) {
  return Record(self, 11, {id, Word(out)});
}
int32_t VANTRELL_STDCALL GetPinInfo(EffectObject* self, int32_t pin, int32_t direction,
                                    PinFormat* format) {
  return Record(self, 12, {pin, direction, Word(format)});
}
void* VANTRELL_STDCALL GetWindowHandle(EffectObject* self) {
  // Carries the number 113 in a pointer so that the caller can check it; there is no window behind
  // it.
  return reinterpret_cast<void*>(static_cast<intptr_t>(Record(self, 13, {})));
}
int32_t VANTRELL_STDCALL ReservedOneArg(EffectObject* self, int32_t a) {
  return Record(self, 14, {a});
}
int32_t VANTRELL_STDCALL ReservedSevenArgs(EffectObject* self, int32_t a, int32_t b, int32_t c,
                                           int32_t d, int32_t e, int32_t f, int32_t g) {
  return Record(self, 15, {a, b, c, d, e, f, g});
}
int32_t VANTRELL_STDCALL ReservedTwoArgs(EffectObject* self, int32_t a, int32_t b) {
  return Record(self, 16, {a, b});
}

// Offers the settings one word at a time: three requests, each with the size 4 as index and the
// word's address as value. The order of the words fixes the order of the saved bytes.
void VANTRELL_STDCALL SaveSettings(EffectObject* self) {
  Record(self, 17, {});
  for (int32_t& word : AsFake(self)->settings) {
    AsFake(self)->Request(kRequestSaveBytes, 4, Word(&word));
  }
}

// Mirrors SaveSettings with the same sizes in the same order, which is what lets bytes saved by
// one instance fit another. The host writes straight into the word, and a word it does not write
// keeps its old value.
void VANTRELL_STDCALL LoadSettings(EffectObject* self) {
  Record(self, 18, {});
  for (int32_t& word : AsFake(self)->settings) {
    AsFake(self)->Request(kRequestLoadBytes, 4, Word(&word));
  }
}

void VANTRELL_STDCALL NotifyValue(EffectObject* self, int32_t value, int32_t kind) {
  Record(self, 19, {value, kind});
}
void VANTRELL_STDCALL NotifyState(EffectObject* self, int32_t flag, int32_t kind) {
  Record(self, 20, {flag, kind});
}
void VANTRELL_STDCALL ReservedThreeArgs(EffectObject* self, int32_t a, int32_t b, int32_t c) {
  Record(self, 21, {a, b, c});
}
int32_t VANTRELL_STDCALL NotifyInputFormat(EffectObject* self, int32_t flag, int32_t unused,
                                           PinFormat* format) {
  return Record(self, 22, {flag, unused, Word(format)});
}
int32_t VANTRELL_STDCALL ReservedElevenArgs(EffectObject* self, int32_t a, int32_t b, int32_t c,
                                            int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                                            int32_t i, int32_t j, int32_t k) {
  return Record(self, 23, {a, b, c, d, e, f, g, h, i, j, k});
}
int32_t VANTRELL_STDCALL ReservedFourArgs(EffectObject* self, int32_t a, int32_t b, int32_t c,
                                          int32_t d) {
  return Record(self, 24, {a, b, c, d});
}

// Declares a two-state parameter and a list parameter over the fake's factors, largest first.
void VANTRELL_STDCALL DescribeParameters(EffectObject* self) {
  Record(self, 25, {});
  FakeEffect* fake = AsFake(self);

  // The choices, entries, header and descriptor all live on this function's stack, so the host has
  // to copy what it needs before each request returns.
  ChoiceList choices{};
  choices.listKind = kChoiceListKind;
  choices.recordSize = kChoiceListSize;
  std::strcpy(choices.firstChoice, "Enabled");
  std::strcpy(choices.secondChoice, "Disabled");
  ParamDescriptor descriptor{};
  // With its ending zero this text takes 32 bytes, which the name field must be able to hold.
  std::strcpy(descriptor.name, "Output conversion to PlayBuffer");
  descriptor.valueKind = kParamChoice;
  descriptor.valueSize = 1;
  descriptor.parameterId = kParamOutputConversion;
  descriptor.extra = &choices;
  // The index is the parameter's place among the declarations, 0 here and 1 for the list below.
  // The enabled field was not set, so this parameter is declared disabled.
  fake->Request(kRequestDeclareParameter, 0, Word(&descriptor));

  ValueListEntry entries[2] = {};
  std::strcpy(entries[0].text, "5");
  // Points into the object rather than at a local, so the address stays good after this function
  // returns. With factors of 2 and 5, this first entry leads to the 5.
  entries[0].value = &fake->factors[1];
  std::strcpy(entries[1].text, "2");
  entries[1].value = &fake->factors[0];
  ValueListHeader header{kValueListKind, kValueListHeaderSize, 2, entries};
  // Clears the record before it is used again, so nothing from the choice parameter, such as the
  // tail of its longer name, is carried over.
  descriptor = ParamDescriptor{};
  std::strcpy(descriptor.name, "VantrellFactor value");
  descriptor.enabled = 1;
  descriptor.valueKind = kParamInteger;
  descriptor.valueSize = 4;
  descriptor.parameterId = kParamFactor;
  descriptor.extra = &header;
  fake->Request(kRequestDeclareParameter, 1, Word(&descriptor));
}

// The position in this list is the slot number, from Destroy at 0 to DescribeParameters at 25.
// Moving an entry would break its match with both the host's table type and the number its
// function passes to Record.
const host::EffectTable kFakeTable = {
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

int32_t FakeEffect::Request(int32_t opcode, int32_t index, intptr_t value) {
  // Passes the object along with the request, which is how the host can tell which instance is
  // asking.
  return start.hostCallback(reinterpret_cast<EffectObject*>(this), opcode, index, value);
}

// Like a real effect, the fake asks its host something before LoadEffect returns.
host::EffectObject* VANTRELL_STDCALL FakeLoadEffect(host::HostCallback callback, int32_t hostParam,
                                                    int32_t hostContext) {
  // The empty braces zero the members that have no default, while settings and factors get theirs.
  auto* fake = new FakeEffect{};
  fake->start.table = &kFakeTable;
  fake->start.hostCallback = callback;
  fake->start.hostParam = hostParam;
  fake->start.hostContext = hostContext;
  fake->start.baseWordC = 2;
  // Has to come after the start is filled: Request calls through start.hostCallback, and the host
  // may read the context from the object while it answers.
  fake->constructionBlockLength = fake->Request(kRequestBlockLength, 0, 1);
  return reinterpret_cast<EffectObject*>(fake);
}

void VANTRELL_STDCALL FakeGetInfoEffect(char* name, int32_t* number, EffectCaps* caps) {
  // Fills exactly 12 bytes, with zeros after the six letters, so the caller must provide at least
  // 12.
  std::strncpy(name, "FakeFx", 12);
  *number = 7;
  // The caps record is optional. Words not named here keep what the caller put in them.
  if (caps != nullptr) caps->wordA = caps->wordB = caps->wordC = 1;
}

// The list is created on first use and lives until the process ends. It grows across tests, so a
// test that compares it must clear it first.
std::vector<unsigned>& FakeDestroyFlags() {
  static std::vector<unsigned> flags;
  return flags;
}
