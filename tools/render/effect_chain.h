// The effect instances of one run, one per channel, each created, configured and driven
// through the module's exports and table exactly as a host does: describe the parameters,
// set them, then start, process block by block and stop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/effect_host.h"
#include "host/module.h"
#include "protocol/records.h"
#include "tools/render/status.h"

namespace render {

// How the host sets up every instance.
struct ChainConfig {
  int32_t blockLength = 1024;           // the host's play buffer, answered to request 11
  std::optional<int32_t> vectorLength;  // the input pin as a vector of doubles this long
  std::optional<int32_t> factor;        // parameter 1, when given
  bool factorRequired = true;           // a factor not offered fails; else the module's stays
  std::optional<int32_t> taps;          // parameter 2, when given
  bool defaultTaps = false;             // without `taps`: DefaultTaps of the factor taken
  bool playBufferOutput = false;        // parameter 3 set to 1
  std::vector<uint8_t> savedSettings;   // handed to LoadSettings first, when not empty
  std::string settingsName;             // the file they came from, for messages
  bool trace = false;                   // every request and every setup call on stderr
};

// What every instance ended up with, read back from the module and the host's pin formats.
struct ChainLayout {
  int32_t inputLength = 0;              // samples per input block
  int32_t outputLength = 0;             // samples per output block
  int32_t factor = 0;                   // parameter 1 as GetParameter reads it
  int32_t taps = 0;                     // parameter 2 as GetParameter reads it
  PinFormat outputFormat{};             // output pin 0 as the effect announced it
  std::vector<int32_t> offeredFactors;  // parameter 1's value list, increasing
};

// The input pin in words, e.g. "a play buffer of 1024 samples".
std::string DescribeInputPin(const ChainConfig& config);

class EffectChain {
 public:
  EffectChain(const host::Module& module, ChainConfig config);
  ~EffectChain();
  EffectChain(const EffectChain&) = delete;
  EffectChain& operator=(const EffectChain&) = delete;

  // Creates and configures one instance per channel; all must come out alike.
  Status Build(int channels);
  const ChainLayout& Layout() const { return layout_; }
  int Channels() const { return static_cast<int>(effects_.size()); }

  // The first instance's saved settings, as SaveSettings hands them to the host.
  std::vector<uint8_t> SavedSettings();

  void Start();
  // One block: Layout().inputLength samples of `channel` in, Layout().outputLength out. False
  // when the instance left the output unwritten, as it does when it has no buffers.
  // Instances of different channels may be driven from different threads.
  bool Process(int channel, double* input, double* output);
  void Stop();

 private:
  Status Configure(int channel, host::EffectHost& effect, ChainLayout* layout);
  Status SetInputPin(int channel, host::EffectHost& effect);
  Status LoadSavedSettings(int channel, host::EffectHost& effect);
  Status SetFactor(int channel, host::EffectHost& effect);
  Status SetTaps(int channel, host::EffectHost& effect);
  void SetOutputConversion(int channel, host::EffectHost& effect);
  Status ReadLayout(host::EffectHost& effect, ChainLayout* layout);
  std::string NotOffered(const std::string& subject, int32_t factor,
                         const std::vector<int32_t>& offered) const;

  void StartTrace(int channel, host::EffectHost& effect);
  void TraceCall(int channel, const std::string& call) const;

  const host::Module& module_;
  ChainConfig config_;
  ChainLayout layout_;
  std::vector<std::unique_ptr<host::EffectHost>> effects_;  // by channel
};

}  // namespace render
