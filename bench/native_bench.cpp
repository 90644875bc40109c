// The native benchmark: for every case, the module loaded from its file and driven through its
// table, the same code linked in with SSE2 forced, the literal per-sample path, and
// liquid-dsp's float decimator, each in input samples per second; beside them the AVX2 lane
// bound in tap-outputs per second.
//   vantrell_bench MODULE_FILE [Google Benchmark flags]
//   vantrell_bench --cases        prints the cases as TAPS:FACTOR:BLOCK_LENGTH, one a line
#include <benchmark/benchmark.h>
#include <liquid/liquid.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/decimation_runs.h"
#include "bench/lane_bound.h"
#include "dsp/fir_decimator.h"
#include "protocol/exports.h"

namespace bench {
namespace {

constexpr double kAudioSeconds = 3.0;

const std::vector<double>& Audio() {
  static const std::vector<double> audio = BenchAudio(kAudioSeconds);
  return audio;
}

const host::Module& LinkedModule() {
  static const host::Module module(reinterpret_cast<host::LoadEffectFunction>(&LoadEffect),
                                   reinterpret_cast<host::GetInfoEffectFunction>(&GetInfoEffect));
  return module;
}

std::string Name(const char* runner, const DecimationCase& c) {
  return std::string(runner) + "/" + std::to_string(c.taps) + "/" + std::to_string(c.factor);
}

void Count(benchmark::State& state, const DecimationCase& c) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * c.blockLength);
}

void RunModule(benchmark::State& state, const host::Module* module, DecimationCase c,
               FirDecimatorWidth width) {
  SelectFirDecimatorWidth(width);
  ModuleRun run(*module, c, Audio());
  if (!run.Ready()) {
    state.SkipWithError("the effect did not take the case's taps and factor");
    return;
  }
  for (auto _ : state)
    run.Block();
  Count(state, c);
  SelectFirDecimatorWidth(FirDecimatorWidthWidest);
}

void RunLiteral(benchmark::State& state, DecimationCase c) {
  LiteralRun run(c, Audio());
  for (auto _ : state)
    run.Block();
  Count(state, c);
}

// liquid-dsp decimates floats only: the same taps and audio, rounded to float.
void RunLiquid(benchmark::State& state, DecimationCase c) {
  const std::vector<double> taps = BenchTaps(c);
  std::vector<float> floatTaps(taps.begin(), taps.end());
  std::vector<float> audio(Audio().begin(), Audio().end());
  std::vector<float> output(static_cast<size_t>(c.blockLength / c.factor));
  firdecim_rrrf decimator = firdecim_rrrf_create(static_cast<unsigned>(c.factor), floatTaps.data(),
                                                 static_cast<unsigned>(c.taps));
  if (decimator == nullptr) {
    state.SkipWithError("firdecim_rrrf_create refused the case");
    return;
  }
  size_t at = 0;
  for (auto _ : state) {
    firdecim_rrrf_execute_block(decimator, &audio[at], static_cast<unsigned>(output.size()),
                                output.data());
    at += static_cast<size_t>(c.blockLength);
    if (at + static_cast<size_t>(c.blockLength) > audio.size()) at = 0;
  }
  firdecim_rrrf_destroy(decimator);
  Count(state, c);
}

void RunLaneBound(benchmark::State& state) {
  constexpr int32_t kTaps = 1024;
  const std::vector<double> taps(kTaps, 0.5);
  const std::vector<double> samples(Audio().begin(), Audio().begin() + kTaps + kLaneBoundOutputs);
  double sum = 0.0;
  for (auto _ : state)
    sum += LaneBoundPass(taps.data(), samples.data(), kTaps);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTaps * kLaneBoundOutputs);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--cases") {
    for (const bench::DecimationCase& c : bench::DecimationCases())
      std::printf("%d:%d:%d\n", c.taps, c.factor, c.blockLength);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE_FILE [benchmark flags]\n", argv[0]);
    return 2;
  }
  static const host::Module module(argv[1]);
  if (!module.IsLoaded()) {
    std::fprintf(stderr, "%s\n", module.Error().c_str());
    return 1;
  }
  using bench::DecimationCase;
  if (FirDecimatorWidthAvailable(FirDecimatorWidthAvx2))
    benchmark::RegisterBenchmark("lane_bound_avx2", bench::RunLaneBound);
  for (const DecimationCase& c : bench::DecimationCases()) {
    benchmark::RegisterBenchmark(bench::Name("module", c).c_str(), bench::RunModule, &module, c,
                                 FirDecimatorWidthWidest);
    benchmark::RegisterBenchmark(bench::Name("module_sse2", c).c_str(), bench::RunModule,
                                 &bench::LinkedModule(), c, FirDecimatorWidthSse2);
    benchmark::RegisterBenchmark(bench::Name("literal", c).c_str(), bench::RunLiteral, c);
    benchmark::RegisterBenchmark(bench::Name("liquid", c).c_str(), bench::RunLiquid, c);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
