// HostRequests: every request the effect makes of its host, one member per kind, each
// building its record as the host expects it. Records live only for the duration of their
// request. Results the host gives back are returned only where they carry data.
#pragma once

#include <cstdint>

#include "effect/value_list.h"
#include "protocol/effect_table.h"
#include "protocol/records.h"
#include "protocol/requests.h"

class HostRequests {
 public:
  // Requests of the effect at `object` through the host's `callback`.
  HostRequests(HostCallback callback, EffectObject* object)
      : callback_(callback), object_(object) {}

  // Requests 129 and 130: the host's pin counts.
  int32_t InputPinCount() const;
  int32_t OutputPinCount() const;
  // Requests 2 and 3, passed through unchanged.
  int32_t QueryInputPins(int32_t index, int32_t value) const;
  int32_t QueryOutputPins(int32_t index, int32_t value) const;

  // Request 11: the input block length in samples.
  int32_t BlockLength() const;
  // Requests 8 and 9: the host fills the format of input pin 0 or output pin 0. The record is
  // zero-filled first, so fields the host leaves alone read as 0.
  PinFormat InputFormat() const;
  PinFormat OutputFormat() const;
  // Request 8 into the caller's record, as the host writes it.
  void ReadInputFormat(PinFormat* format) const;

  // Request 6 for one input pin, and 7 for output pin 0, with flags, length and length copy.
  void AnnounceInputFormat(int32_t pin, int32_t flags, int32_t length) const;
  void AnnounceOutputFormat(int32_t flags, int32_t length) const;
  // Request 7 with a record as the host filled it (only the flags changed).
  void SendOutputFormat(PinFormat& format) const;

  // Requests 131 and 132 around a change of pin formats.
  void BeginReconfiguration() const;
  void EndReconfiguration() const;

  // Request 27: declares a parameter.
  void DeclareParameter(int32_t index, ParamDescriptor& descriptor) const;
  // Request 29: the parameter's value changed.
  void ParameterChanged(int32_t id) const;
  // Request 30, index 2: the parameter is now enabled or disabled.
  void AnnounceEnabled(int32_t id, bool enabled) const;
  // Request 30, index 16: parameter 1's new value list.
  void SendFactorValues(const FactorList& factors) const;

  // Requests 13 and 14: one 4-byte word of the saved settings, out or back.
  void SaveWord(const int32_t* word) const;
  void LoadWord(int32_t* word) const;

 private:
  int32_t Send(int32_t opcode, int32_t index, intptr_t value) const;

  HostCallback callback_;  // the host's request function
  EffectObject* object_;   // the effect making the requests, as the host knows it
};

// Zero-filled descriptor with the declaration fields set; the name is cut to its field.
ParamDescriptor MakeParamDescriptor(const char* name, bool enabled, int32_t valueKind,
                                    int32_t valueSize, int32_t id, void* extra);
