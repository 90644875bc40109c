#include "tests/fuzz/effect_session.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effect/effect_constants.h"
#include "effect/plugin.h"
#include "framework/constants.h"
#include "framework/testing/ui_driver.h"
#include "panel/resource_ids.h"
#include "protocol/exports.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/linked_module.h"

namespace fuzzing {
namespace {

// The steps and their fields, in the order they are read.
enum Step : uint8_t {
  kHostBlockLength,     // Value: the answer to request 11
  kHostPinCounts,       // Value inputs, Value outputs: the answers to requests 129 and 130
  kHostQueryAnswers,    // Value, Value: the answers to requests 2 and 3
  kHostInputFormat,     // Value flags, Value length, Byte b, (b odd) Value length copy
  kHostOutputFormat,    // the same for output pin 0
  kHostSavedBytes,      // Byte b: b odd: Byte n and n bytes; else three Values as int32 words
  kStartProcessing,     //
  kStopProcessing,      //
  kProcessBlocks,       // see ProcessBlocks
  kSetParameter,        // see SetParameter
  kGetParameter,        // see GetParameter
  kSaveSettings,        //
  kLoadSettings,        //
  kDescribeParameters,  //
  kNotifyState,         // Value flag, Byte b, (b % 4 == 0) Value kind, else kind 1
  kNotifyInputFormat,   // Byte b: flag 0 unless b % 4 == 3 (then Value); b & 4: null format,
                        // else Value flags, Value length, Value length copy
  kNotifyValue,         // Value, Value
  kQuery,               // see CallQuery
  kChooseItem,          // Byte combo (pin type, sample format, factor), Byte item
  kTypeText,            // Byte edit (odd: taps, even: length), Text keys (see KeyOf)
  kPressEnter,          // Byte edit
  kMoveFocusAway,       // Byte edit
  kClickButton,         // Byte button (conversion check, apply, taps button)
  kDialogKey,           // Byte b: odd Enter, even Escape
  kClickCloseBox,       //
  kShowDialog,          // Byte b: b % 4 == 0 hides the dialog, else shows it
  kReload,              // the host destroys the effect and creates another from its project
  kReenterHost,         // see SetReentry
  kStepCount
};

const char* const kStepNames[kStepCount] = {
    "HostBlockLength",   "HostPinCounts",      "HostQueryAnswers",
    "HostInputFormat",   "HostOutputFormat",   "HostSavedBytes",
    "StartProcessing",   "StopProcessing",     "ProcessBlocks",
    "SetParameter",      "GetParameter",       "SaveSettings",
    "LoadSettings",      "DescribeParameters", "NotifyState",
    "NotifyInputFormat", "NotifyValue",        "Query",
    "ChooseItem",        "TypeText",           "PressEnter",
    "MoveFocusAway",     "ClickButton",        "DialogKey",
    "ClickCloseBox",     "ShowDialog",         "Reload",
    "ReenterHost",
};

// Filter multiply-adds one input may ask for: enough for thousands of real blocks, few enough
// that a huge tap count cannot turn one input into minutes of work.
constexpr int64_t kWorkBudget = 40 * 1000 * 1000;
// Taps the starts of one input may design: each start designs its filter anew, and a host
// calling back many times in one step could otherwise start a million-tap run a hundred times.
constexpr int64_t kDesignBudget = 8 * 1024 * 1024;
// The largest sample buffer the host allocates; a block that claims more with a buffer is cut
// to it, since a host cannot hand over more samples than it has.
constexpr int32_t kMaxBufferSamples = 1 << 17;
// An output sample still holding this NaN was not written.
constexpr uint64_t kUnwrittenBits = 0x7FF8DEADBEEF0001ull;
// Nested calls the re-entrant host makes in one step: a request it calls back from may come a
// thousand times in one operation (once per input pin), and each call makes its own requests.
constexpr int kReentriesPerStep = 16;
// What GetParameter's buffer is filled with, to see how far it was written.
constexpr uint8_t kCanary = 0xA5;
constexpr size_t kParameterBuffer = 64;

constexpr int32_t kInitialFlags[4] = {1, 1, 1, 0};  // parameters 0 to 3 before any request 30

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  return line;
}

bool HasFactor(int32_t length) {
  for (int32_t d = 2; d <= 200; ++d) {
    if (length % d == 0) return true;
  }
  return false;
}

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double Unwritten() {
  double value;
  std::memcpy(&value, &kUnwrittenBits, sizeof value);
  return value;
}

// A finite test signal in [-scale, scale): a linear congruential sequence, so that the input
// is fixed by its seed.
void FillSignal(double* samples, int32_t count, uint32_t seed, double scale) {
  uint32_t state = seed;
  for (int32_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    samples[i] = static_cast<double>(static_cast<int32_t>(state) >> 8) / 8388608.0 * scale;
  }
}

// Mostly the characters of a number, sometimes any printable one; never Enter, which is a
// step of its own.
char KeyOf(uint8_t byte) {
  static const char kNumberKeys[] = "0123456789.-+e \b";
  if (byte < 0xC0) return kNumberKeys[byte % 16];
  const char key = static_cast<char>(byte & 0x7F);
  return key < 0x20 || key == 0x7F ? '5' : key;
}

int32_t ParameterIdOf(FuzzInput& input, bool* nullValue) {
  const uint8_t which = input.Byte() % 6;
  *nullValue = which == 5;
  if (which < 4) return which;
  return which == 4 ? input.Value() : kParamPinType;
}

size_t ValueSizeOf(int32_t id) {
  switch (id) {
    case kParamPinType:
      return sizeof(PinFormat);
    case kParamFactor:
    case kParamTaps:
      return sizeof(int32_t);
    case kParamOutputConversion:
      return sizeof(uint8_t);
    default:
      return 0;
  }
}

PinFormat ReadFormat(FuzzInput& input) {
  const int32_t flags = input.Value();
  const int32_t length = input.Value();
  PinFormat format = MakePinFormat(flags, length);
  format.lengthCopy = input.Value();
  return format;
}

}  // namespace

EffectSession::EffectSession(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

EffectSession::~EffectSession() = default;

bool EffectSession::Run(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  settings_ = host::HostSettings();
  settings_.blockLength = input.Value();
  settings_.inputPinCount = input.Value();
  settings_.outputPinCount = input.Value();
  const int32_t inputFlags = input.Value();
  settings_.inputFormat = MakePinFormat(inputFlags, input.Value());
  const int32_t outputFlags = input.Value();
  settings_.outputFormat = MakePinFormat(outputFlags, input.Value());
  savedBytes_.clear();
  trace_.clear();
  failed_ = false;
  workLeft_ = kWorkBudget;
  designLeft_ = kDesignBudget;
  Note(Format("host: block %d, pins %d/%d, input %d/%d, output %d/%d", settings_.blockLength,
              settings_.inputPinCount, settings_.outputPinCount, inputFlags,
              settings_.inputFormat.length, outputFlags, settings_.outputFormat.length));

  Load();
  while (!failed_ && !input.AtEnd()) {
    const uint64_t loadsBefore = loads_;
    const size_t logBefore = host_->Log().size();
    reentered_ = false;
    reentriesLeft_ = kReentriesPerStep;
    RunStep(input);
    CheckPromises(loads_ == loadsBefore ? logBefore : 0);
    // Only the last step's requests are ever looked at.
    host_->ClearLog();
  }
  host_.reset();
  return !failed_;
}

void EffectSession::Load() {
  host_ = std::make_unique<host::EffectHost>(testing_support::LinkedModule(), settings_);
  ++loads_;
  if (!host_->IsLoaded()) {
    Fail("LoadEffect returned null");
    return;
  }
  host_->SetSavedBytes(savedBytes_);
  host_->SetObserver([this](const host::LoggedRequest& request) { Reenter(request); });
  running_ = false;
  // The dialog's initialisation chose the factor from the host's block length.
  lengthInUse_ = settings_.blockLength;
  for (const host::LoggedRequest& request : host_->Log()) {
    if (request.opcode == kRequestBlockLength) {
      lengthInUse_ = request.result;
      break;
    }
  }
  // The host embeds the dialog's window, so the user can reach it.
  ui::Show(Dialog(), true);
  CheckPromises(0);
  host_->ClearLog();
}

void EffectSession::RunStep(FuzzInput& input) {
  const uint8_t step = input.Byte() % kStepCount;
  Note(kStepNames[step]);
  switch (step) {
    case kHostBlockLength:
      settings_.blockLength = input.Value();
      host_->Settings().blockLength = settings_.blockLength;
      break;
    case kHostPinCounts:
      settings_.inputPinCount = input.Value();
      settings_.outputPinCount = input.Value();
      host_->Settings().inputPinCount = settings_.inputPinCount;
      host_->Settings().outputPinCount = settings_.outputPinCount;
      break;
    case kHostQueryAnswers:
      settings_.queryInputPinsResult = input.Value();
      settings_.queryOutputPinsResult = input.Value();
      host_->Settings().queryInputPinsResult = settings_.queryInputPinsResult;
      host_->Settings().queryOutputPinsResult = settings_.queryOutputPinsResult;
      break;
    case kHostInputFormat:
    case kHostOutputFormat:
      SetHostFormat(input, step == kHostInputFormat);
      break;
    case kHostSavedBytes:
      SetSavedBytes(input);
      break;
    case kStartProcessing:
      StartProcessing();
      break;
    case kStopProcessing:
      StopProcessing();
      break;
    case kProcessBlocks:
      ProcessBlocks(input);
      break;
    case kSetParameter:
      SetParameter(input);
      break;
    case kGetParameter:
      GetParameter(input);
      break;
    case kSaveSettings:
      host_->SaveSettings();
      break;
    case kLoadSettings:
      host_->LoadSettings();
      break;
    case kDescribeParameters:
      host_->DescribeParameters();
      break;
    case kNotifyState: {
      const int32_t flag = input.Value();
      const int32_t kind = input.Byte() % 4 == 0 ? input.Value() : 1;
      Note(Format("  flag %d, kind %d", flag, kind));
      host_->NotifyState(flag, kind);
      break;
    }
    case kNotifyInputFormat: {
      const uint8_t shape = input.Byte();
      const int32_t flag = shape % 4 == 3 ? input.Value() : 0;
      PinFormat format{};
      const bool nullFormat = (shape & 4) != 0;
      if (!nullFormat) format = ReadFormat(input);
      Note(Format("  flag %d, format %s %d/%d/%d", flag, nullFormat ? "null" : "",
                  format.formatFlags, format.length, format.lengthCopy));
      const int32_t result = host_->NotifyInputFormat(flag, 0, nullFormat ? nullptr : &format);
      if (result != 0) Fail(Format("NotifyInputFormat returned %d", result));
      break;
    }
    case kNotifyValue: {
      const int32_t value = input.Value();
      host_->NotifyValue(value, input.Value());
      break;
    }
    case kQuery:
      CallQuery(input);
      break;
    case kReenterHost:
      SetReentry(input);
      break;
    case kReload:
      savedBytes_ = host_->SavedBytes();
      settings_.inputFormat = host_->InputFormat();
      settings_.outputFormat = host_->OutputFormat();
      host_.reset();
      Load();
      break;
    default:
      ActOnDialog(input, step);
      break;
  }
}

void EffectSession::SetHostFormat(FuzzInput& input, bool inputPin) {
  const int32_t flags = input.Value();
  const int32_t length = input.Value();
  PinFormat format = MakePinFormat(flags, length);
  if (input.Byte() & 1) format.lengthCopy = input.Value();
  Note(Format("  %d/%d/%d", format.formatFlags, format.length, format.lengthCopy));
  if (inputPin) {
    host_->SetInputFormat(0, format);
  } else {
    host_->SetOutputFormat(0, format);
  }
}

void EffectSession::SetSavedBytes(FuzzInput& input) {
  std::vector<uint8_t> bytes;
  if (input.Byte() & 1) {
    const uint8_t count = input.Byte();
    for (uint8_t i = 0; i < count; ++i)
      bytes.push_back(input.Byte());
  } else {
    for (int word = 0; word < 3; ++word) {
      const uint32_t value = static_cast<uint32_t>(input.Value());
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  }
  Note(Format("  %u bytes", static_cast<unsigned>(bytes.size())));
  savedBytes_ = bytes;
  host_->SetSavedBytes(std::move(bytes));
}

// Fields: Byte shape, then by shape % 4 the counts: 0 Value input and Value output count;
// 1 Value input count, output count = input / factor; 2 the lengths the host holds for input
// pin 0 and output pin 0; 3 the host's block length, output = block / factor. Then (shape &
// 0x80) Byte oddity, (unless shape & 0x40) Byte b and, when b % 8 == 0, Value for the block
// flag word (else 1), Byte for the number of blocks (1..16), Word seed, Byte scale.
// Shape bits: 4 no input buffer, 8 no output buffer, 16 the same record as input and output,
// 32 the output written over the input's samples, 64 no block flags.
void EffectSession::ProcessBlocks(FuzzInput& input) {
  const uint8_t shape = input.Byte();
  const int32_t factor = std::max<int32_t>(Effect().Factor(), 1);
  int32_t inCount = 0;
  int32_t outCount = 0;
  switch (shape % 4) {
    case 0:
      inCount = input.Value();
      outCount = input.Value();
      break;
    case 1:
      inCount = input.Value();
      outCount = inCount / factor;
      break;
    case 2:
      inCount = host_->InputFormat().length;
      outCount = host_->OutputFormat().length;
      break;
    default:
      inCount = settings_.blockLength;
      outCount = inCount / factor;
      break;
  }
  const uint8_t oddity = (shape & 0x80) ? input.Byte() : 0;
  int32_t flagWord = 1;
  const bool noFlags = (shape & 0x40) != 0;
  if (!noFlags && input.Byte() % 8 == 0) flagWord = input.Value();
  const int blocks = 1 + input.Byte() % 16;
  const uint32_t seed = static_cast<uint32_t>(input.Word());
  static const double kScales[] = {1.0, 1048576.0, 1e-310, 0.0};
  const double scale = kScales[input.Byte() % 4];
  Note(Format("  %d blocks %d -> %d, shape 0x%02x, oddity %u, flags %s%d, scale %g", blocks,
              inCount, outCount, shape, oddity, noFlags ? "null " : "", flagWord, scale));
  for (int block = 0; block < blocks && !failed_; ++block) {
    ProcessOneBlock(inCount, outCount, shape, oddity, noFlags ? nullptr : &flagWord,
                    seed + static_cast<uint32_t>(block), scale);
  }
}

void EffectSession::ProcessOneBlock(int32_t inCount, int32_t outCount, uint8_t shape,
                                    uint8_t oddity, int32_t* blockFlags, uint32_t seed,
                                    double scale) {
  const bool noInput = (shape & 4) != 0;
  const bool noOutput = (shape & 8) != 0;
  const bool sameRecord = (shape & 16) != 0;
  const bool overInput = (shape & 32) != 0 && !noInput;

  // Buffers of exactly the samples they hold, so any access past them is caught.
  std::unique_ptr<double[]> in;
  std::unique_ptr<double[]> out;
  std::vector<double> inCopy;
  if (!noInput) {
    inCount = std::min(inCount, kMaxBufferSamples);
    const int32_t size = std::max(inCount, 0);
    in.reset(new double[static_cast<size_t>(size)]);
    FillSignal(in.get(), size, seed, scale);
    inCopy.assign(in.get(), in.get() + size);
  }
  double* outSamples = nullptr;
  if (overInput) {
    outCount = std::min(outCount, std::max(inCount, 0));
    outSamples = in.get();
  } else if (!noOutput) {
    outCount = std::min(outCount, kMaxBufferSamples);
    const int32_t size = std::max(outCount, 0);
    out.reset(new double[static_cast<size_t>(size)]);
    std::fill(out.get(), out.get() + size, Unwritten());
    outSamples = out.get();
  }

  const int32_t taps = std::max<int32_t>(std::max(Effect().Taps(), runTaps_), 1);
  const int64_t work = static_cast<int64_t>(std::max(inCount, 0)) * taps;
  if (work > workLeft_) {
    Note("  block skipped: over the work budget");
    return;
  }
  workLeft_ -= work;

  host::SampleBlocks inputs(1);
  host::SampleBlocks outputs(1);
  inputs.Set(0, in.get(), inCount);
  outputs.Set(0, outSamples, outCount);
  SampleBlock* missing[1] = {nullptr};
  SampleBlock** inputArray = inputs.Pointers();
  SampleBlock** outputArray = sameRecord ? inputs.Pointers() : outputs.Pointers();
  switch (oddity % 8) {
    case 1:
      inputArray = nullptr;
      break;
    case 2:
      outputArray = nullptr;
      break;
    case 3:
      inputArray = missing;
      break;
    case 4:
      outputArray = missing;
      break;
    default:
      break;
  }

  const int32_t result = host_->ProcessBlock(inputArray, outputArray, blockFlags);
  if (result != 1) Fail(Format("ProcessBlock returned %d", result));

  if (overInput) {
    for (int32_t i = 0; i < std::max(inCount, 0); ++i) {
      if (!std::isfinite(in[i])) Fail(Format("sample %d written over the input is not finite", i));
    }
    return;
  }
  for (int32_t i = 0; i < std::max(inCount, 0) && in; ++i) {
    if (BitsOf(in[i]) != BitsOf(inCopy[i])) Fail(Format("input sample %d was changed", i));
  }
  if (!out) return;
  const bool refused =
      (blockFlags && (*blockFlags & 1) == 0) || (oddity % 8 >= 1 && oddity % 8 <= 4) || sameRecord;
  CheckOutput(refused, in.get(), inCount, out.get(), outCount);
}

// Every sample of the block is as one rule says: left alone when the host said not to process
// it or passed no records; zeros when its counts do not fit the factor in use (the run's, else
// the effect's) or it has no input samples; a copy at factor 1; left alone with no run; and
// within a run filtered, all of it, unless the run has no filter (left alone) or the block is
// longer than the run's (zeros).
void EffectSession::CheckOutput(bool refused, const double* in, int32_t inCount, const double* out,
                                int32_t outCount) {
  const int32_t factor = running_ ? runFactor_ : Effect().Factor();
  const bool fits = static_cast<int64_t>(outCount) * factor == static_cast<int64_t>(inCount);
  const int32_t count = std::max(outCount, 0);
  int32_t unwritten = 0, zeros = 0, finite = 0, copied = 0;
  for (int32_t i = 0; i < count; ++i) {
    unwritten += BitsOf(out[i]) == kUnwrittenBits;
    zeros += BitsOf(out[i]) == 0;
    finite += std::isfinite(out[i]);
    copied += in && i < inCount && BitsOf(out[i]) == BitsOf(in[i]);
  }
  const char* broken = nullptr;
  if (refused) {
    if (unwritten != count) broken = "a block not to process was written";
  } else if (!fits || !in) {
    if (zeros != count) broken = "a block that does not fit is not all zeros";
  } else if (factor == 1) {
    if (copied != count) broken = "a block at factor 1 is not a copy of its input";
  } else if (!running_) {
    if (unwritten != count) broken = "a block outside a run was written";
  } else if (unwritten != count && zeros != count && finite != count) {
    broken = "a block of a run is neither filtered whole, nor zeros, nor left alone";
  } else if (finite == count && unwritten != 0) {
    broken = "a block of a run is filtered only in part";
  }
  if (broken) {
    Fail(Format("%s (%d -> %d, factor %d%s: %d unwritten, %d zeros, %d finite)", broken, inCount,
                outCount, factor, running_ ? " of the run" : "", unwritten, zeros, finite));
  }
}

void EffectSession::StartProcessing() {
  const int64_t design = std::max(Effect().Taps(), kFewestDesignedTaps);
  if (design > designLeft_) {
    Note("  start skipped: over the design budget");
    return;
  }
  designLeft_ -= design;
  host_->StartProcessing();
  // The run keeps the factor and taps the effect has once the start has returned.
  running_ = true;
  runFactor_ = Effect().Factor();
  runTaps_ = Effect().Taps();
}

void EffectSession::StopProcessing() {
  // The run ends before the stop makes its requests: a start from inside one of them begins
  // a run that is still going when the stop returns.
  running_ = false;
  host_->StopProcessing();
}

// Fields: Byte k, the request kind to call back from (an entry of kReentryOpcodes); Byte c, the
// call (c % 10: 0 none, so the host stops calling back, 1 DescribeParameters, 2 SetParameter
// pin type to a vector of the Value that follows, 3 factor and 4 taps to that Value,
// 5 LoadSettings, 6 StartProcessing, 7 StopProcessing, 8 NotifyState(Value & 1, 1),
// 9 SaveSettings).
void EffectSession::SetReentry(FuzzInput& input) {
  static const int32_t kReentryOpcodes[] = {kRequestSetInputFormat,
                                            kRequestSetOutputFormat,
                                            kRequestGetInputFormat,
                                            kRequestGetOutputFormat,
                                            kRequestBlockLength,
                                            kRequestSaveBytes,
                                            kRequestLoadBytes,
                                            kRequestDeclareParameter,
                                            kRequestParameterChanged,
                                            kRequestChangeParameter,
                                            kRequestInputPinCount,
                                            kRequestOutputPinCount,
                                            kRequestBeginReconfiguration,
                                            kRequestEndReconfiguration};
  const size_t kinds = sizeof kReentryOpcodes / sizeof kReentryOpcodes[0];
  reentryOpcode_ = kReentryOpcodes[input.Byte() % kinds];
  reentryCall_ = input.Byte() % 10;
  reentryValue_ = (reentryCall_ >= 2 && reentryCall_ <= 4) || reentryCall_ == 8 ? input.Value() : 0;
  Note(Format("  call %u from inside request %d, value %d", reentryCall_, reentryOpcode_,
              reentryValue_));
}

void EffectSession::Reenter(const host::LoggedRequest& logged) {
  if (nested_ || reentryCall_ == 0 || logged.opcode != reentryOpcode_ || failed_) return;
  if (reentriesLeft_ == 0) return;
  --reentriesLeft_;
  const host::LoggedRequest request = logged;  // the log grows during the nested call
  nested_ = true;
  reentered_ = true;
  switch (reentryCall_) {
    case 1:
      host_->DescribeParameters();
      break;
    case 2: {
      PinFormat format = MakePinFormat(kPinDoubleVector, reentryValue_);
      host_->SetParameter(kParamPinType, &format);
      break;
    }
    case 3:
    case 4: {
      int32_t value = reentryValue_;
      host_->SetParameter(reentryCall_ == 3 ? kParamFactor : kParamTaps, &value);
      break;
    }
    case 5:
      host_->LoadSettings();
      break;
    case 6:
      StartProcessing();
      break;
    case 7:
      StopProcessing();
      break;
    case 8:
      host_->NotifyState(reentryValue_ & 1, 1);
      break;
    default:
      host_->SaveSettings();
      break;
  }
  nested_ = false;
  // What the outer request points at must read as it did when it was made.
  host::LoggedRequest again = request;
  if (request.value != 0 && request.format) {
    again.format = *reinterpret_cast<const PinFormat*>(request.value);
  }
  if (request.value != 0 && request.parameter) {
    again.parameter =
        host::DecodeParamDescriptor(*reinterpret_cast<const ParamDescriptor*>(request.value));
  }
  if (host::DescribeRequest(again) != host::DescribeRequest(request)) {
    Fail("the record of request " + host::DescribeRequest(request) +
         " changed during a nested call: " + host::DescribeRequest(again));
  }
}

// Fields: Byte b picks the id (b % 6: 0..3 that id, 4 a Value id, 5 id 0 with a null value);
// then the value: id 0 Value flags, Value length, Value length copy; ids 1 and 2 a Value;
// id 3 a Byte; any other id nothing (a zeroed buffer is passed).
void EffectSession::SetParameter(FuzzInput& input) {
  bool nullValue = false;
  const int32_t id = ParameterIdOf(input, &nullValue);
  // The value in a buffer of exactly its size.
  std::unique_ptr<uint8_t[]> value;
  switch (id) {
    case kParamPinType: {
      if (nullValue) break;
      const PinFormat format = ReadFormat(input);
      value.reset(new uint8_t[sizeof format]);
      std::memcpy(value.get(), &format, sizeof format);
      Note(Format("  id 0: %d/%d/%d", format.formatFlags, format.length, format.lengthCopy));
      break;
    }
    case kParamFactor:
    case kParamTaps: {
      const int32_t word = input.Value();
      value.reset(new uint8_t[sizeof word]);
      std::memcpy(value.get(), &word, sizeof word);
      Note(Format("  id %d: %d", id, word));
      break;
    }
    case kParamOutputConversion:
      value.reset(new uint8_t[1]);
      value[0] = input.Byte();
      Note(Format("  id 3: %u", value[0]));
      break;
    default:
      value.reset(new uint8_t[kParameterBuffer]());
      Note(Format("  id %d", id));
      break;
  }
  host_->SetParameter(id, value.get());
}

// Fields: Byte b picks the id as for SetParameter (5: id 0 into a null buffer).
void EffectSession::GetParameter(FuzzInput& input) {
  bool nullBuffer = false;
  const int32_t id = ParameterIdOf(input, &nullBuffer);
  Note(Format("  id %d%s", id, nullBuffer ? " into null" : ""));
  if (nullBuffer) {
    const int32_t result = host_->GetParameter(id, nullptr);
    if (result != 0) Fail(Format("GetParameter returned %d", result));
    return;
  }
  uint8_t buffer[kParameterBuffer];
  std::memset(buffer, kCanary, sizeof buffer);
  const int32_t result = host_->GetParameter(id, buffer);
  if (result != 0) Fail(Format("GetParameter returned %d", result));
  for (size_t i = ValueSizeOf(id); i < sizeof buffer; ++i) {
    if (buffer[i] != kCanary) {
      Fail(Format("GetParameter %d wrote byte %u", id, static_cast<unsigned>(i)));
      return;
    }
  }
}

// Fields: Byte picks the query (modulo 10): 0 GetName, 1 GetInputPinCount, 2 GetOutputPinCount,
// 3 QueryInputPins (Value, Value), 4 QueryOutputPins (Value, Value), 5 GetWindowHandle,
// 6 the reserved operations (Value each argument word), 7 GetInfoEffect, 8 GetPinInfo (Value
// pin, Value direction), 9 GetPinName (Value pin, Value direction).
void EffectSession::CallQuery(FuzzInput& input) {
  const uint8_t query = input.Byte() % 10;
  switch (query) {
    case 0: {
      char name[16];
      std::memset(name, kCanary, sizeof name);
      host_->GetName(name);
      if (std::memcmp(name, "Vantrell\0\0\0\0", 12) != 0) Fail("GetName wrote another name");
      for (size_t i = 12; i < sizeof name; ++i) {
        if (static_cast<uint8_t>(name[i]) != kCanary) Fail("GetName wrote past 12 bytes");
      }
      break;
    }
    case 1:
      if (host_->GetInputPinCount() != settings_.inputPinCount) Fail("input pin count");
      break;
    case 2:
      if (host_->GetOutputPinCount() != settings_.outputPinCount) Fail("output pin count");
      break;
    case 3:
    case 4: {
      const int32_t a = input.Value();
      const int32_t b = input.Value();
      const bool inputs = query == 3;
      const int32_t count = inputs ? host_->QueryInputPins(a, b) : host_->QueryOutputPins(a, b);
      if (count != (inputs ? settings_.inputPinCount : settings_.outputPinCount)) {
        Fail(Format("Query%sPins(%d, %d) returned %d", inputs ? "Input" : "Output", a, b, count));
      }
      break;
    }
    case 5:
      if (host_->GetWindowHandle() == nullptr) Fail("GetWindowHandle returned null");
      break;
    case 6: {
      int32_t w[11];
      for (int32_t& word : w)
        word = input.Value();
      const bool constants =
          host_->ReservedOneArg(w[0]) == 0 &&
          host_->ReservedSevenArgs(w[0], w[1], w[2], w[3], w[4], w[5], w[6]) == 1 &&
          host_->ReservedTwoArgs(w[0], w[1]) == 1 &&
          host_->ReservedElevenArgs(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                                    w[10]) == 0 &&
          host_->ReservedFourArgs(w[0], w[1], w[2], w[3]) == 0;
      host_->ReservedThreeArgs(w[0], w[1], w[2]);
      if (!constants) Fail("a reserved operation answered another value");
      break;
    }
    case 7: {
      const host::EffectInfo info = testing_support::LinkedModule().Info();
      if (std::memcmp(info.name, "Vantrell\0\0\0\0", 12) != 0 || info.number != 90) {
        Fail("GetInfoEffect");
      }
      break;
    }
    case 8: {
      const int32_t pin = input.Value();
      const int32_t direction = input.Value();
      PinFormat format;
      std::memset(&format, kCanary, sizeof format);
      PinFormat before = format;
      const int32_t result = host_->GetPinInfo(pin, direction, &format);
      Note(Format("  GetPinInfo(%d, %d) = %d", pin, direction, result));
      if (result == -1) {
        if (std::memcmp(&before, &format, sizeof format) != 0) Fail("GetPinInfo -1 wrote");
      } else if (result != direction || (direction != 0 && direction != 1)) {
        Fail(Format("GetPinInfo(%d, %d) returned %d", pin, direction, result));
      }
      break;
    }
    default: {
      const int32_t pin = input.Value();
      const int32_t direction = input.Value();
      char name[32];
      std::memset(name, kCanary, sizeof name);
      const uint8_t result = host_->GetPinName(pin, direction, name);
      const size_t written = direction == 0   ? sizeof "VantrellIn"
                             : direction == 1 ? sizeof "VantrellOut"
                                              : 0;
      if (result != 1) Fail("GetPinName returned false");
      for (size_t i = written; i < sizeof name; ++i) {
        if (static_cast<uint8_t>(name[i]) != kCanary) Fail("GetPinName wrote past its name");
      }
      break;
    }
  }
}

void EffectSession::ActOnDialog(FuzzInput& input, uint8_t step) {
  static const int kCombos[] = {kPinTypeComboId, kSampleFormatComboId, kFactorComboId};
  static const int kButtons[] = {kConversionCheckId, kApplyButtonId, kTapsButtonId};
  bool acted = false;
  switch (step) {
    case kChooseItem: {
      const WindowHandle combo = Control(kCombos[input.Byte() % 3]);
      const int count = static_cast<int>(ui::Items(combo).size());
      const int item = input.Byte() % (count + 1);
      acted = ui::ChooseItem(combo, item);
      Note(Format("  combo %d item %d of %d", ui::ControlId(combo), item, count));
      break;
    }
    case kTypeText: {
      const WindowHandle edit = Control(input.Byte() & 1 ? kTapsEditId : kLengthEditId);
      std::string keys;
      for (char c : input.Text())
        keys.push_back(KeyOf(static_cast<uint8_t>(c)));
      acted = ui::TypeText(edit, keys);
      Note(Format("  edit %d keys \"%s\"", ui::ControlId(edit), keys.c_str()));
      break;
    }
    case kPressEnter:
    case kMoveFocusAway: {
      const WindowHandle edit = Control(input.Byte() & 1 ? kTapsEditId : kLengthEditId);
      acted = step == kPressEnter ? ui::PressEnter(edit) : ui::MoveFocusAway(edit);
      Note(Format("  edit %d", ui::ControlId(edit)));
      break;
    }
    case kClickButton: {
      const WindowHandle button = Control(kButtons[input.Byte() % 3]);
      acted = ui::Click(button);
      Note(Format("  button %d", ui::ControlId(button)));
      break;
    }
    case kDialogKey:
      acted = ui::PressDialogKey(Dialog(), input.Byte() & 1 ? kVkReturn : kVkEscape);
      break;
    case kClickCloseBox:
      acted = ui::ClickCloseBox(Dialog());
      break;
    default:
      acted = ui::Show(Dialog(), input.Byte() % 4 != 0);
      break;
  }
  if (!acted) Note("  (not reachable)");
}

void EffectSession::CheckPromises(size_t firstRequest) {
  if (failed_ || !host_ || !host_->IsLoaded()) return;
  PlugIn& effect = Effect();
  for (int32_t id = 0; id < 4; ++id) {
    const host::HostParameter* parameter = host_->Parameter(id);
    const int32_t told =
        parameter && parameter->announcedEnabled ? *parameter->announcedEnabled : kInitialFlags[id];
    const int32_t flag = effect.States().Enabled(id) ? 1 : 0;
    if (flag != told) {
      Fail(Format("parameter %d: flag %d, the host was told %d", id, flag, told));
      return;
    }
  }

  // Nested reconfigurations leave no single length the factor was chosen from, until the
  // next step that chooses it without one.
  if (reentered_) {
    lengthKnown_ = false;
  } else if (TrackLengthInUse(firstRequest)) {
    lengthKnown_ = true;
  }
  const int32_t factor = effect.Factor();
  if (factor != 1 && (factor < 2 || factor > 200)) {
    Fail(Format("reduction factor %d", factor));
    return;
  }
  if (!lengthKnown_) {
    // Only the factor's range and what the host reads of it are known.
  } else if (factor >= 2 && lengthInUse_ % factor != 0) {
    Fail(Format("reduction factor %d does not divide the length in use %d", factor, lengthInUse_));
    return;
  }
  if (lengthKnown_ && factor == 1 && HasFactor(lengthInUse_)) {
    Fail(Format("reduction factor 1 although the length in use %d has a divisor", lengthInUse_));
    return;
  }
  int32_t hostFactor = 0;
  host_->GetParameter(kParamFactor, &hostFactor);
  if (hostFactor != factor) {
    Fail(Format("the host reads factor %d, the effect uses %d", hostFactor, factor));
    return;
  }

  // Pairs nest only where the host called back into the effect from inside one.
  int open = 0;
  const std::vector<host::LoggedRequest>& log = host_->Log();
  for (size_t i = firstRequest; i < log.size(); ++i) {
    if (log[i].opcode == kRequestBeginReconfiguration) {
      if (open > 0 && !reentered_) Fail("request 131 inside a reconfiguration");
      ++open;
    } else if (log[i].opcode == kRequestEndReconfiguration) {
      if (open == 0) Fail("request 132 without 131");
      open = std::max(open - 1, 0);
    }
  }
  if (open > 0) Fail("a reconfiguration left open");

  if (!ui::Exists(Dialog())) Fail("the dialog's window is gone");
  Note(Format("  = factor %d, length in use %d", factor, lengthInUse_));
}

bool EffectSession::TrackLengthInUse(size_t firstRequest) {
  bool chosen = false;
  const std::vector<host::LoggedRequest>& log = host_->Log();
  bool inPair = false;
  bool reachedPins = false;
  bool announcedPin0 = false;
  int32_t announcedLength = 0;
  int32_t blockLength = settings_.blockLength;
  int32_t pairBlockLength = blockLength;
  for (size_t i = firstRequest; i < log.size(); ++i) {
    const host::LoggedRequest& request = log[i];
    switch (request.opcode) {
      case kRequestBlockLength:
        blockLength = request.result;
        break;
      case kRequestBeginReconfiguration:
        inPair = true;
        reachedPins = false;
        announcedPin0 = false;
        pairBlockLength = blockLength;
        break;
      case kRequestSetInputFormat:
        if (inPair && request.index == 0 && request.format && !announcedPin0) {
          announcedPin0 = true;
          announcedLength = request.format->length;
        }
        break;
      case kRequestSetOutputFormat:
        if (inPair) reachedPins = true;
        break;
      case kRequestEndReconfiguration:
        if (inPair && reachedPins) {
          lengthInUse_ = announcedPin0 ? announcedLength : DialogLength(pairBlockLength);
          chosen = true;
        }
        inPair = false;
        break;
      default:
        break;
    }
  }
  return chosen;
}

int32_t EffectSession::DialogLength(int32_t blockLength) const {
  const WindowHandle pinType = Control(kPinTypeComboId);
  const std::vector<ui::Item> items = ui::Items(pinType);
  const int selection = ui::Selection(pinType);
  LResult flags = kCbErr;
  if (selection >= 0 && selection < static_cast<int>(items.size())) {
    flags = items[static_cast<size_t>(selection)].data;
  }
  if (flags & kPinPlayBuffer) return blockLength;
  if (!(flags & kPinVector)) return 1;
  const std::string text = ui::Text(Control(kLengthEditId)).substr(0, 15);
  const int32_t length = std::atoi(text.c_str());
  return length < 2 ? 2 : length;
}

PlugIn& EffectSession::Effect() const {
  return static_cast<PlugIn&>(TarnEffect::Of(host_->Effect()));
}

WindowHandle EffectSession::Dialog() const {
  return static_cast<WindowHandle>(host_->GetWindowHandle());
}

WindowHandle EffectSession::Control(int id) const {
  return ui::Control(Dialog(), id);
}

void EffectSession::Note(const std::string& line) {
  trace_ += line;
  trace_ += '\n';
}

void EffectSession::Fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  onFailure_(trace_ + "broken: " + what + "\n");
}

}  // namespace fuzzing
