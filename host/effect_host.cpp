#include "host/effect_host.h"

#include <cstring>
#include <mutex>

#include "protocol/requests.h"

namespace host {
namespace {

// Live hosts by the key each passes as hostContext. Keys are never reused, so a request from
// an object whose host has gone is not routed to a newer one.
struct Registry {
  std::mutex mutex;
  std::map<int32_t, EffectHost*> hosts;
  int32_t nextKey = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

int32_t Register(EffectHost* host) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  int32_t key = registry.nextKey++;
  registry.hosts[key] = host;
  return key;
}

void Unregister(int32_t key) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.hosts.erase(key);
}

EffectHost* Find(int32_t key) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.hosts.find(key);
  return found == registry.hosts.end() ? nullptr : found->second;
}

}  // namespace

EffectHost::EffectHost(const Module& module, HostSettings settings)
    : settings_(settings),
      hostContext_(Register(this)),
      inputFormats_{settings.inputFormat},
      outputFormats_{settings.outputFormat} {
  if (module.LoadEffect() != nullptr) {
    effect_ = module.LoadEffect()(&EffectHost::Dispatch, settings_.hostParam, hostContext_);
  }
}

EffectHost::~EffectHost() {
  if (effect_ != nullptr) Destroy();
  Unregister(hostContext_);
}

void* EffectHost::Destroy() {
  void* result = Table()->destroy(effect_, 1);
  effect_ = nullptr;
  return result;
}

std::string EffectHost::Name() {
  char name[64] = {};
  GetName(name);
  return std::string(name, strnlen(name, sizeof name));
}

int32_t EffectHost::ProcessSamples(double* input, int32_t inputCount, double* output,
                                   int32_t outputCount, int32_t* blockFlags) {
  SampleBlocks inputs(1);
  SampleBlocks outputs(1);
  inputs.Set(0, input, inputCount);
  outputs.Set(0, output, outputCount);
  return ProcessBlock(inputs, outputs, blockFlags);
}

void EffectHost::SetSavedBytes(std::vector<uint8_t> bytes) {
  savedBytes_ = std::move(bytes);
  loadPosition_ = 0;
}

const HostParameter* EffectHost::Parameter(int32_t id) const {
  auto found = parameters_.find(id);
  return found == parameters_.end() ? nullptr : &found->second;
}

std::vector<int32_t> EffectHost::Opcodes() const {
  std::vector<int32_t> opcodes;
  for (const LoggedRequest& request : log_)
    opcodes.push_back(request.opcode);
  return opcodes;
}

std::vector<std::pair<int32_t, int32_t>> EffectHost::OpcodesAndIndexes() const {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const LoggedRequest& request : log_)
    pairs.emplace_back(request.opcode, request.index);
  return pairs;
}

std::vector<LoggedRequest> EffectHost::RequestsWith(int32_t opcode) const {
  std::vector<LoggedRequest> found;
  for (const LoggedRequest& request : log_) {
    if (request.opcode == opcode) found.push_back(request);
  }
  return found;
}

std::vector<std::string> EffectHost::DescribeLog() const {
  std::vector<std::string> lines;
  for (const LoggedRequest& request : log_)
    lines.push_back(DescribeRequest(request));
  return lines;
}

int32_t VANTRELL_STDCALL EffectHost::Dispatch(EffectObject* effect, int32_t opcode, int32_t index,
                                              intptr_t value) {
  if (effect == nullptr) return 0;
  EffectHost* host = Find(HostContextOf(effect));
  if (host == nullptr) return 0;
  LoggedRequest request{};
  request.sender = effect;
  request.opcode = opcode;
  request.index = index;
  request.value = value;
  request.result = host->Answer(request);
  host->log_.push_back(request);
  if (host->observer_) host->observer_(host->log_.back());
  return request.result;
}

int32_t EffectHost::Answer(LoggedRequest& request) {
  switch (request.opcode) {
    case kRequestQueryInputPins:
      return settings_.queryInputPinsResult;
    case kRequestQueryOutputPins:
      return settings_.queryOutputPinsResult;
    case kRequestSetInputFormat:
    case kRequestSetOutputFormat:
    case kRequestGetInputFormat:
    case kRequestGetOutputFormat:
      AnswerFormatRequest(request);
      return 0;
    case kRequestBlockLength:
      return settings_.blockLength;
    case kRequestSaveBytes:
      SaveBytes(request);
      return 0;
    case kRequestLoadBytes:
      LoadBytes(request);
      return 0;
    case kRequestDeclareParameter:
      DeclareParameter(request);
      return 0;
    case kRequestParameterChanged:
      ++parameters_[request.index].changeCount;
      return 0;
    case kRequestChangeParameter:
      ChangeParameter(request);
      return 0;
    case kRequestInputPinCount:
      return settings_.inputPinCount;
    case kRequestOutputPinCount:
      return settings_.outputPinCount;
    default:
      return 0;
  }
}

void EffectHost::AnswerFormatRequest(LoggedRequest& request) {
  auto* format = reinterpret_cast<PinFormat*>(request.value);
  if (format == nullptr) return;
  switch (request.opcode) {
    case kRequestSetInputFormat:
    case kRequestSetOutputFormat: {
      bool input = request.opcode == kRequestSetInputFormat;
      // Announcements for pins the host does not have are logged, not kept.
      int32_t pinCount = input ? settings_.inputPinCount : settings_.outputPinCount;
      if (request.index < 0 || request.index >= pinCount) break;
      auto& formats = input ? inputFormats_ : outputFormats_;
      // The host keeps its own words of the record: only what the effect decides is adopted.
      PinFormat adopted = FormatOf(formats, static_cast<size_t>(request.index));
      adopted.formatFlags = format->formatFlags;
      adopted.length = format->length;
      adopted.lengthCopy = format->lengthCopy;
      SetFormat(formats, static_cast<size_t>(request.index), adopted);
      break;
    }
    case kRequestGetInputFormat:
      *format = InputFormat(0);
      break;
    case kRequestGetOutputFormat:
      *format = OutputFormat(0);
      break;
  }
  request.format = *format;
}

void EffectHost::SaveBytes(LoggedRequest& request) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(request.value);
  if (bytes == nullptr || request.index <= 0) return;
  request.bytes.assign(bytes, bytes + request.index);
  savedBytes_.insert(savedBytes_.end(), request.bytes.begin(), request.bytes.end());
}

void EffectHost::LoadBytes(LoggedRequest& request) {
  auto* out = reinterpret_cast<uint8_t*>(request.value);
  if (out == nullptr || request.index <= 0) return;
  // A project holding fewer bytes than asked for leaves the effect's memory as it was.
  size_t count = static_cast<size_t>(request.index);
  if (savedBytes_.size() - loadPosition_ < count) return;
  request.bytes.assign(savedBytes_.begin() + loadPosition_,
                       savedBytes_.begin() + loadPosition_ + count);
  std::memcpy(out, request.bytes.data(), count);
  loadPosition_ += count;
}

void EffectHost::DeclareParameter(LoggedRequest& request) {
  const auto* descriptor = reinterpret_cast<const ParamDescriptor*>(request.value);
  if (descriptor == nullptr) return;
  request.parameter = DecodeParamDescriptor(*descriptor);
  HostParameter& parameter = parameters_[request.parameter->parameterId];
  parameter.declaration = request.parameter;
  parameter.declarationIndex = request.index;
  ++parameter.declarationCount;
  parameter.enabled = request.parameter->enabled;
  parameter.values = request.parameter->values;
}

void EffectHost::ChangeParameter(LoggedRequest& request) {
  const auto* descriptor = reinterpret_cast<const ParamDescriptor*>(request.value);
  if (descriptor == nullptr) return;
  request.parameter = DecodeParamDescriptor(*descriptor);
  HostParameter& parameter = parameters_[request.parameter->parameterId];
  if (request.index == kChangeEnabledState) {
    parameter.enabled = request.parameter->enabled;
    parameter.announcedEnabled = request.parameter->enabled;
  } else if (request.index == kChangeValueList) {
    parameter.values = request.parameter->values;
  }
}

PinFormat EffectHost::FormatOf(const std::vector<PinFormat>& formats, size_t pin) {
  return pin < formats.size() ? formats[pin] : PinFormat{};
}

void EffectHost::SetFormat(std::vector<PinFormat>& formats, size_t pin, const PinFormat& format) {
  if (pin >= formats.size()) formats.resize(pin + 1, PinFormat{});
  formats[pin] = format;
}

}  // namespace host
