/*
 * Turns typed calls into the host's one callback, which takes an opcode, an index and a
 * pointer-sized value. Each request goes through Send, and records travel as their address in that
 * value. Answers come back as the callback's result or are written into the record passed.
 */
#include "effect/host_requests.h"

#include <cstdio>
#include <cstring>

int32_t HostRequests::Send(int32_t opcode, int32_t index, intptr_t value) const {
  return callback_(object_, opcode, index, value);
}

int32_t HostRequests::InputPinCount() const {
  return Send(kRequestInputPinCount, 0, 0);
}
int32_t HostRequests::OutputPinCount() const {
  return Send(kRequestOutputPinCount, 0, 0);
}

int32_t HostRequests::QueryInputPins(int32_t index, int32_t value) const {
  return Send(kRequestQueryInputPins, index, value);
}

int32_t HostRequests::QueryOutputPins(int32_t index, int32_t value) const {
  return Send(kRequestQueryOutputPins, index, value);
}

int32_t HostRequests::BlockLength() const {
  return Send(kRequestBlockLength, 0, 1);
}

PinFormat HostRequests::InputFormat() const {
  // Cleared first, so a host that writes nothing yields a format of zeros, not stack garbage.
  PinFormat format{};
  ReadInputFormat(&format);
  return format;
}

PinFormat HostRequests::OutputFormat() const {
  PinFormat format{};
  Send(kRequestGetOutputFormat, 0, reinterpret_cast<intptr_t>(&format));
  return format;
}

// Fills the caller's record directly and clears nothing beforehand.
void HostRequests::ReadInputFormat(PinFormat* format) const {
  Send(kRequestGetInputFormat, 0, reinterpret_cast<intptr_t>(format));
}

void HostRequests::AnnounceInputFormat(int32_t pin, int32_t flags, int32_t length) const {
  // The record is a local, so its address is valid only during the request.
  PinFormat format = MakePinFormat(flags, length);
  Send(kRequestSetInputFormat, pin, reinterpret_cast<intptr_t>(&format));
}

void HostRequests::AnnounceOutputFormat(int32_t flags, int32_t length) const {
  PinFormat format = MakePinFormat(flags, length);
  SendOutputFormat(format);
}

void HostRequests::SendOutputFormat(PinFormat& format) const {
  Send(kRequestSetOutputFormat, 0, reinterpret_cast<intptr_t>(&format));
}

void HostRequests::BeginReconfiguration() const {
  Send(kRequestBeginReconfiguration, 0, 0);
}
void HostRequests::EndReconfiguration() const {
  Send(kRequestEndReconfiguration, 0, 0);
}

void HostRequests::DeclareParameter(int32_t index, ParamDescriptor& descriptor) const {
  Send(kRequestDeclareParameter, index, reinterpret_cast<intptr_t>(&descriptor));
}

void HostRequests::ParameterChanged(int32_t id) const {
  Send(kRequestParameterChanged, id, 0);
}

void HostRequests::AnnounceEnabled(int32_t id, bool enabled) const {
  // Only the id and the new state are filled in; the index of the request tells the host which
  // kind of change this is.
  ParamDescriptor change{};
  change.enabled = enabled ? 1 : 0;
  change.parameterId = id;
  Send(kRequestChangeParameter, kChangeEnabledState, reinterpret_cast<intptr_t>(&change));
}

void HostRequests::SendFactorValues(const FactorList& factors) const {
  // The descriptor points into this list, so values has to live until Send returns.
  FactorValueList values(factors);
  ParamDescriptor change =
      MakeParamDescriptor("", false, kParamInteger, sizeof(int32_t), kParamFactor, values.Header());
  Send(kRequestChangeParameter, kChangeValueList, reinterpret_cast<intptr_t>(&change));
}

// Words carry no id, only their size, so LoadSettings must ask in the order SaveSettings sent
// them: factor, taps, conversion.
void HostRequests::SaveWord(const int32_t* word) const {
  Send(kRequestSaveBytes, sizeof(int32_t), reinterpret_cast<intptr_t>(word));
}

void HostRequests::LoadWord(int32_t* word) const {
  Send(kRequestLoadBytes, sizeof(int32_t), reinterpret_cast<intptr_t>(word));
}

ParamDescriptor MakeParamDescriptor(const char* name, bool enabled, int32_t valueKind,
                                    int32_t valueSize, int32_t id, void* extra) {
  ParamDescriptor descriptor{};
  // A name too long for the field is cut and still ends in a zero.
  std::snprintf(descriptor.name, sizeof descriptor.name, "%s", name);
  descriptor.enabled = enabled ? 1 : 0;
  descriptor.valueKind = valueKind;
  descriptor.valueSize = valueSize;
  descriptor.parameterId = id;
  // Only the pointer is stored; the caller keeps the list alive while the descriptor is in use.
  descriptor.extra = extra;
  return descriptor;
}
