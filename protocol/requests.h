// The numbers of the requests an effect makes of its host through HostCallback, and what the
// index of some of them means. Every request is synchronous; the results of 6, 7, 13, 14, 27,
// 29, 30, 131 and 132 carry nothing. A host may call back into the effect from inside any of
// them.
#pragma once

#include <cstdint>

enum HostOpcode : int32_t {
  kRequestQueryInputPins = 2,          // index, value: the caller's; result passed on
  kRequestQueryOutputPins = 3,         // likewise for the outputs
  kRequestSetInputFormat = 6,          // index: input pin; value: PinFormat* to adopt
  kRequestSetOutputFormat = 7,         // index 0; value: PinFormat* to adopt for output 0
  kRequestGetInputFormat = 8,          // index 0; value: PinFormat* the host fills
  kRequestGetOutputFormat = 9,         // index 0; value: PinFormat* the host fills
  kRequestBlockLength = 11,            // index 0, value 1; result: input block length
  kRequestSaveBytes = 13,              // index: byte count; value: bytes to append
  kRequestLoadBytes = 14,              // index: byte count; value: where to write them
  kRequestDeclareParameter = 27,       // index 0 or 1; value: ParamDescriptor*
  kRequestParameterChanged = 29,       // index: parameter id; value 0
  kRequestChangeParameter = 30,        // index: a ParamChange; value: ParamDescriptor*
  kRequestInputPinCount = 129,         // result: number of input pins
  kRequestOutputPinCount = 130,        // result: number of output pins
  kRequestBeginReconfiguration = 131,  // pin formats are about to change
  kRequestEndReconfiguration = 132,    // the change is complete
};

// What a kRequestChangeParameter carries, as its index.
enum ParamChange : int32_t {
  kChangeEnabledState = 2,  // take the enabled byte
  kChangeValueList = 16,    // take the new value list
};

// The host-visible parameters by id.
enum ParameterId : int32_t {
  kParamPinType = 0,           // "Pin Type": a PinFormat
  kParamFactor = 1,            // "VantrellFactor value": int32
  kParamTaps = 2,              // "Filter Taps": int32
  kParamOutputConversion = 3,  // "Output conversion to PlayBuffer": one byte
};
