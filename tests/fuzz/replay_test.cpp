// Every input of the seed corpus and every former finding of the fuzz target, replayed through
// the same session in every build: a finding fixed once stays fixed. A finding (kept by
// scripts/reliability in build/fuzz/findings/) becomes a regression input by copying it into
// tests/fuzz/regressions/ under a name that says what it found; VANTRELL_FUZZ_TRACE=1 prints
// the steps each input runs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/effect_session.h"
#include "tests/fuzz/embedded_inputs.h"

namespace fuzzing {
namespace {

class FuzzReplayTest : public ::testing::TestWithParam<EmbeddedInput> {};

TEST_P(FuzzReplayTest, KeepsEveryPromise) {
  const EmbeddedInput& input = GetParam();
  EffectSession session([](const std::string& report) { ADD_FAILURE() << report; });
  EXPECT_TRUE(session.Run(input.data, input.size)) << input.name;
  // VANTRELL_FUZZ_TRACE=1 shows what each input does, e.g. to turn a finding into a test.
  if (std::getenv("VANTRELL_FUZZ_TRACE")) std::printf("%s", session.Trace().c_str());
}

std::string CaseName(const ::testing::TestParamInfo<EmbeddedInput>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplayTest,
                         ::testing::ValuesIn(kEmbeddedInputs,
                                             kEmbeddedInputs + kEmbeddedInputCount),
                         CaseName);

}  // namespace
}  // namespace fuzzing
