// A tiny effect object made by the test: the fixed start a host expects, a table of functions
// with the interface's calling conventions, and a record of every operation called. Its
// operations make the requests the tests need.
#pragma once

#include <cstdint>
#include <vector>

#include "host/effect_abi.h"

// One operation called through the table, with the argument words after the object.
struct FakeCall {
  int slot;
  std::vector<intptr_t> args;
  bool operator==(const FakeCall& other) const { return slot == other.slot && args == other.args; }
};

struct FakeEffect {
  host::ObjectStart start;           // laid out as the host reads it
  std::vector<FakeCall> calls;       // operations called, oldest first
  int32_t constructionBlockLength;   // request 11's answer while LoadEffect ran
  int32_t settings[3] = {4, 64, 1};  // saved by SaveSettings, loaded by LoadSettings
  int32_t factors[2] = {2, 5};       // what the value list entries point at

  // A request through the callback the object was given, as an effect makes it.
  int32_t Request(int32_t opcode, int32_t index, intptr_t value);
};

inline FakeEffect* AsFake(host::EffectObject* effect) {
  return reinterpret_cast<FakeEffect*>(effect);
}

// The fake's exports.
host::EffectObject* VANTRELL_STDCALL FakeLoadEffect(host::HostCallback callback, int32_t hostParam,
                                                    int32_t hostContext);
void VANTRELL_STDCALL FakeGetInfoEffect(char* name, int32_t* number, EffectCaps* caps);

// The flags slot 0 was called with, over every fake destroyed so far.
std::vector<unsigned>& FakeDestroyFlags();
