// A host that calls back into the effect from inside a request, as some hosts do when they
// are told a parameter or a pin changed: whatever the effect pointed the request at must still
// read the same when the nested call has returned. The host re-enters at every request of one
// kind in turn.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

// The record a request points at, decoded again now.
host::LoggedRequest ReadAgain(const host::LoggedRequest& request) {
  host::LoggedRequest again = request;
  if (request.value == 0) return again;
  if (request.format) again.format = *reinterpret_cast<const PinFormat*>(request.value);
  if (request.parameter) {
    again.parameter =
        host::DecodeParamDescriptor(*reinterpret_cast<const ParamDescriptor*>(request.value));
  }
  return again;
}

struct ReentryCase {
  const char* what;
  std::function<void(host::EffectHost&)> call;  // what the host calls from inside a request
};

void PrintTo(const ReentryCase& c, std::ostream* out) {
  *out << c.what;
}

class ReentrantHostTest : public EffectTest, public ::testing::WithParamInterface<ReentryCase> {
 protected:
  // Everything a host does with an effect, making every kind of request.
  void LeadALife() {
    effect->DescribeParameters();
    PinFormat vector = MakePinFormat(kPinDoubleVector, 2048);
    effect->SetParameter(kParamPinType, &vector);
    int32_t factor = 4;
    effect->SetParameter(kParamFactor, &factor);
    uint8_t checked = 1;
    effect->SetParameter(kParamOutputConversion, &checked);
    effect->SaveSettings();
    effect->LoadSettings();
    PinFormat pin{};
    effect->GetPinInfo(0, 1, &pin);
    effect->StartProcessing();
    std::vector<double> in(2048, 0.5), out(512);
    effect->ProcessSamples(in.data(), 2048, out.data(), 512, nullptr);
    effect->StopProcessing();
    effect->NotifyState(1, 1);
  }
};

TEST_P(ReentrantHostTest, WhatARequestPointsAtOutlivesANestedCall) {
  std::set<int32_t> seen;
  for (int32_t opcode : {6, 7, 8, 9, 11, 13, 14, 27, 29, 30, 129, 130, 131, 132}) {
    Load(PlayBufferHost(1024));
    bool nested = false;
    int reentries = 0;
    effect->SetObserver([&](const host::LoggedRequest& logged) {
      if (nested || logged.opcode != opcode) return;
      const host::LoggedRequest request = logged;  // the log grows during the nested call
      nested = true;
      GetParam().call(*effect);
      nested = false;
      ++reentries;
      EXPECT_EQ(host::DescribeRequest(request), host::DescribeRequest(ReadAgain(request)))
          << "re-entered during request " << opcode;
    });
    LeadALife();
    effect->SetObserver(nullptr);
    if (reentries > 0) seen.insert(opcode);
  }
  EXPECT_EQ(14u, seen.size()) << "every request kind was re-entered";
}

// A run started from inside a load, before the load has checked what it read, runs with the
// settings the effect had: a damaged project's factor 0 never reaches the filter.
TEST_F(EffectTest, ARunStartedFromInsideALoadKeepsTheCheckedSettings) {
  Load(PlayBufferHost(1024));
  int32_t factor = 4;
  effect->SetParameter(kParamFactor, &factor);
  effect->SetSavedBytes({0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0});  // factor 0, 64 taps
  std::vector<double> in(1024, 0.5), out(256, 0.0);
  int loads = 0;
  effect->SetObserver([&](const host::LoggedRequest& r) {
    if (r.opcode != kRequestLoadBytes || ++loads != 2) return;  // the factor has been read
    effect->StartProcessing();
    effect->ProcessSamples(in.data(), 1024, out.data(), 256, nullptr);
    effect->StopProcessing();
  });
  effect->LoadSettings();
  effect->SetObserver(nullptr);
  ASSERT_EQ(3, loads);
  EXPECT_NEAR(0.5, out.back(), 0.01) << "filtered at factor 4, not zeros";
}

// A host may change the factor from inside the last request a start makes, the block length.
// The run must then take the factor that follows the request, whatever order a compiler gives
// the start's arguments: a block sized for the new factor must not come out of the old one.
TEST_F(EffectTest, AFactorSetFromInsideTheStartsLastRequestIsTheRunsFactor) {
  Load(PlayBufferHost(1024));
  int32_t factor = 4;
  effect->SetParameter(kParamFactor, &factor);
  bool starting = false;
  int32_t lastRequest = 0;
  effect->SetObserver([&](const host::LoggedRequest& r) {
    if (starting) lastRequest = r.opcode;
  });
  starting = true;
  effect->StartProcessing();
  starting = false;
  effect->StopProcessing();
  ASSERT_EQ(kRequestBlockLength, lastRequest);

  effect->SetObserver([&](const host::LoggedRequest& r) {
    if (!starting || r.opcode != kRequestBlockLength) return;
    starting = false;  // the change makes requests of its own
    int32_t half = 2;
    effect->SetParameter(kParamFactor, &half);
  });
  starting = true;
  effect->StartProcessing();
  effect->SetObserver(nullptr);
  std::vector<double> in(1024, 0.5), out(512, 0.0);
  effect->ProcessSamples(in.data(), 1024, out.data(), 512, nullptr);
  effect->StopProcessing();
  EXPECT_NEAR(0.5, out.back(), 0.01) << "filtered at factor 2, not zeros";
}

INSTANTIATE_TEST_SUITE_P(
    NestedCalls, ReentrantHostTest,
    ::testing::Values(
        ReentryCase{"DescribeParameters", [](host::EffectHost& e) { e.DescribeParameters(); }},
        ReentryCase{"SetPinType",
                    [](host::EffectHost& e) {
                      PinFormat format = MakePinFormat(kPinDoubleVector, 1000);
                      e.SetParameter(kParamPinType, &format);
                    }},
        ReentryCase{"LoadSettings", [](host::EffectHost& e) { e.LoadSettings(); }},
        ReentryCase{"StopProcessing", [](host::EffectHost& e) { e.StopProcessing(); }}),
    [](const ::testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace testing_support
