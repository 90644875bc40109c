// EffectHost: one effect instance and the host side of its requests. It creates the instance
// through LoadEffect, calls every operation through the object's table, answers the effect's
// requests from configurable settings, keeps what the effect announces (pin formats, saved
// bytes, parameters) and logs every request with a decoded copy of its record.
//
// Requests reach a static callback that finds the instance's host by the object's hostContext
// word, a key into a registry of live hosts: requests already arrive while LoadEffect runs,
// before the host knows the object's address.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/effect_abi.h"
#include "host/module.h"
#include "host/request_log.h"
#include "host/sample_blocks.h"
#include "protocol/records.h"

namespace host {

// What the host answers; changeable at any time through EffectHost::Settings().
struct HostSettings {
  int32_t hostParam = 0;              // LoadEffect's second argument
  int32_t blockLength = 1000;         // result of request 11
  int32_t inputPinCount = 1;          // result of request 129
  int32_t outputPinCount = 1;         // result of request 130
  int32_t queryInputPinsResult = 0;   // result of request 2
  int32_t queryOutputPinsResult = 0;  // result of request 3
  // Initial formats of input pin 0 and output pin 0, before the effect announces any.
  PinFormat inputFormat = MakePinFormat(kPinPlayBuffer, 1000);
  PinFormat outputFormat = MakePinFormat(kPinPlayBuffer, 1000);
};

// A host that offers its play buffer of `blockLength` samples on both pins, as hosts start.
inline HostSettings PlayBufferHost(int32_t blockLength) {
  HostSettings settings;
  settings.blockLength = blockLength;
  settings.inputFormat = MakePinFormat(kPinPlayBuffer, blockLength);
  settings.outputFormat = MakePinFormat(kPinPlayBuffer, blockLength);
  return settings;
}

// What the host knows of one parameter id, from every request that named it.
struct HostParameter {
  std::optional<ParamRecord> declaration;  // the last request 27 for this id
  int32_t declarationIndex = 0;            // that request's index
  int32_t declarationCount = 0;            // requests 27 for this id
  uint8_t enabled = 0;  // the declaration's enabled byte, then each request 30 with index 2
  std::optional<uint8_t> announcedEnabled;  // the last request 30 with index 2
  std::optional<ValueListCopy> values;      // the declaration's list, replaced by 30 index 16
  int32_t changeCount = 0;                  // requests 29 for this id
};

class EffectHost {
 public:
  // Creates an instance through the module's LoadEffect; IsLoaded() tells whether it exists.
  explicit EffectHost(const Module& module, HostSettings settings = HostSettings());
  // Destroys the instance if Destroy() has not.
  ~EffectHost();
  // The registry holds this object's address.
  EffectHost(const EffectHost&) = delete;
  EffectHost& operator=(const EffectHost&) = delete;

  bool IsLoaded() const { return effect_ != nullptr; }
  EffectObject* Effect() const { return effect_; }
  // The key passed as LoadEffect's third argument.
  int32_t HostContext() const { return hostContext_; }

  // Slot 0 with flag 1; returns what the slot returned. Requests made meanwhile are answered.
  void* Destroy();

  // The operations, slots 1 to 25, each a call through the table. The instance must exist.
  void GetName(char* name) { Table()->getName(effect_, name); }
  void StartProcessing() { Table()->startProcessing(effect_); }
  int32_t ProcessBlock(SampleBlock** inputs, SampleBlock** outputs, int32_t* blockFlags) {
    return Table()->processBlock(effect_, inputs, outputs, blockFlags);
  }
  void StopProcessing() { Table()->stopProcessing(effect_); }
  uint8_t GetPinName(int32_t pin, int32_t direction, char* name) {
    return Table()->getPinName(effect_, pin, direction, name);
  }
  int32_t GetInputPinCount() { return Table()->getInputPinCount(effect_); }
  int32_t GetOutputPinCount() { return Table()->getOutputPinCount(effect_); }
  int32_t QueryInputPins(int32_t a, int32_t b) { return Table()->queryInputPins(effect_, a, b); }
  int32_t QueryOutputPins(int32_t a, int32_t b) { return Table()->queryOutputPins(effect_, a, b); }
  void SetParameter(int32_t id, void* value, int32_t unused = 0) {
    Table()->setParameter(effect_, id, value, unused);
  }
  int32_t GetParameter(int32_t id, void* out) { return Table()->getParameter(effect_, id, out); }
  int32_t GetPinInfo(int32_t pin, int32_t direction, PinFormat* format) {
    return Table()->getPinInfo(effect_, pin, direction, format);
  }
  void* GetWindowHandle() { return Table()->getWindowHandle(effect_); }
  int32_t ReservedOneArg(int32_t a) { return Table()->reservedOneArg(effect_, a); }
  int32_t ReservedSevenArgs(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                            int32_t g) {
    return Table()->reservedSevenArgs(effect_, a, b, c, d, e, f, g);
  }
  int32_t ReservedTwoArgs(int32_t a, int32_t b) { return Table()->reservedTwoArgs(effect_, a, b); }
  void SaveSettings() { Table()->saveSettings(effect_); }
  void LoadSettings() { Table()->loadSettings(effect_); }
  void NotifyValue(int32_t value, int32_t kind) { Table()->notifyValue(effect_, value, kind); }
  void NotifyState(int32_t flag, int32_t kind) { Table()->notifyState(effect_, flag, kind); }
  void ReservedThreeArgs(int32_t a, int32_t b, int32_t c) {
    Table()->reservedThreeArgs(effect_, a, b, c);
  }
  int32_t NotifyInputFormat(int32_t flag, int32_t unused, PinFormat* format) {
    return Table()->notifyInputFormat(effect_, flag, unused, format);
  }
  int32_t ReservedElevenArgs(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                             int32_t g, int32_t h, int32_t i, int32_t j, int32_t k) {
    return Table()->reservedElevenArgs(effect_, a, b, c, d, e, f, g, h, i, j, k);
  }
  int32_t ReservedFourArgs(int32_t a, int32_t b, int32_t c, int32_t d) {
    return Table()->reservedFourArgs(effect_, a, b, c, d);
  }
  void DescribeParameters() { Table()->describeParameters(effect_); }

  // GetName into a zero-filled buffer, up to its first zero.
  std::string Name();
  // ProcessBlock with the blocks' pointer arrays.
  int32_t ProcessBlock(SampleBlocks& inputs, SampleBlocks& outputs, int32_t* blockFlags) {
    return ProcessBlock(inputs.Pointers(), outputs.Pointers(), blockFlags);
  }
  // ProcessBlock with one input and one output pin.
  int32_t ProcessSamples(double* input, int32_t inputCount, double* output, int32_t outputCount,
                         int32_t* blockFlags);

  // The answers, changeable between calls.
  HostSettings& Settings() { return settings_; }

  // Pin formats as the host keeps them: the initial ones, then each announcement's flags and
  // lengths (requests 6 and 7) for a pin below the host's pin count; the host's own words stay.
  // Requests 8 and 9 are answered with pin 0's whole record; a pin never announced reads as
  // zeros.
  PinFormat InputFormat(size_t pin = 0) const { return FormatOf(inputFormats_, pin); }
  PinFormat OutputFormat(size_t pin = 0) const { return FormatOf(outputFormats_, pin); }
  void SetInputFormat(size_t pin, const PinFormat& format) {
    SetFormat(inputFormats_, pin, format);
  }
  void SetOutputFormat(size_t pin, const PinFormat& format) {
    SetFormat(outputFormats_, pin, format);
  }

  // The project's saved bytes: request 13 appends, request 14 hands them out in order from the
  // start. Setting them (e.g. another instance's) starts handing out from the first byte again.
  const std::vector<uint8_t>& SavedBytes() const { return savedBytes_; }
  void SetSavedBytes(std::vector<uint8_t> bytes);

  // Parameters by id; null for an id no request named.
  const HostParameter* Parameter(int32_t id) const;
  const std::map<int32_t, HostParameter>& Parameters() const { return parameters_; }

  // The request log, oldest first.
  const std::vector<LoggedRequest>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::vector<int32_t> Opcodes() const;
  std::vector<std::pair<int32_t, int32_t>> OpcodesAndIndexes() const;
  std::vector<LoggedRequest> RequestsWith(int32_t opcode) const;
  // One DescribeRequest line per logged request.
  std::vector<std::string> DescribeLog() const;
  // Called with each request as soon as it is answered (e.g. to trace while running).
  void SetObserver(std::function<void(const LoggedRequest&)> observer) {
    observer_ = std::move(observer);
  }

 private:
  static int32_t VANTRELL_STDCALL Dispatch(EffectObject* effect, int32_t opcode, int32_t index,
                                           intptr_t value);
  int32_t Answer(LoggedRequest& request);
  void AnswerFormatRequest(LoggedRequest& request);
  void SaveBytes(LoggedRequest& request);
  void LoadBytes(LoggedRequest& request);
  void DeclareParameter(LoggedRequest& request);
  void ChangeParameter(LoggedRequest& request);

  const EffectTable* Table() const { return TableOf(effect_); }
  static PinFormat FormatOf(const std::vector<PinFormat>& formats, size_t pin);
  static void SetFormat(std::vector<PinFormat>& formats, size_t pin, const PinFormat& format);

  HostSettings settings_;
  int32_t hostContext_;                   // this host's registry key
  EffectObject* effect_ = nullptr;        // the instance, null once destroyed
  std::vector<PinFormat> inputFormats_;   // by input pin
  std::vector<PinFormat> outputFormats_;  // by output pin
  std::vector<uint8_t> savedBytes_;
  size_t loadPosition_ = 0;  // next saved byte request 14 hands out
  std::map<int32_t, HostParameter> parameters_;
  std::vector<LoggedRequest> log_;
  std::function<void(const LoggedRequest&)> observer_;
};

}  // namespace host
