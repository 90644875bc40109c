// The i686 benchmark, run under Wine: for every case, the DLL loaded from its file and driven
// through its table, the same code linked in with SSE2 forced, and the literal per-sample path,
// each timed with the steady clock. Prints one line per run: RUNNER,TAPS,FACTOR,SAMPLES_PER_S.
//   vantrell_bench_i686 MODULE_FILE [SECONDS_PER_RUN]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/decimation_runs.h"
#include "dsp/fir_decimator.h"
#include "protocol/exports.h"

namespace {

constexpr double kAudioSeconds = 3.0;

// Input samples per second of `run`, over blocks for at least `seconds` after one to warm up.
template <class Run>
double SamplesPerSecond(Run& run, const bench::DecimationCase& c, double seconds) {
  using Clock = std::chrono::steady_clock;
  run.Block();
  const Clock::time_point start = Clock::now();
  int64_t blocks = 0;
  double elapsed = 0.0;
  do {
    for (int i = 0; i < 16; ++i)
      run.Block();
    blocks += 16;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(blocks) * c.blockLength / elapsed;
}

void Report(const char* runner, const bench::DecimationCase& c, double rate) {
  std::printf("%s,%d,%d,%.0f\n", runner, c.taps, c.factor, rate);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE_FILE [SECONDS_PER_RUN]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 0.3;
  const host::Module dll(argv[1]);
  if (!dll.IsLoaded()) {
    std::fprintf(stderr, "%s\n", dll.Error().c_str());
    return 1;
  }
  const host::Module linked(reinterpret_cast<host::LoadEffectFunction>(&LoadEffect),
                            reinterpret_cast<host::GetInfoEffectFunction>(&GetInfoEffect));
  const std::vector<double> audio = bench::BenchAudio(kAudioSeconds);
  for (const bench::DecimationCase& c : bench::DecimationCases()) {
    {
      bench::ModuleRun run(dll, c, audio);
      if (run.Ready()) Report("i686_dll", c, SamplesPerSecond(run, c, seconds));
    }
    {
      SelectFirDecimatorWidth(FirDecimatorWidthSse2);
      bench::ModuleRun run(linked, c, audio);
      if (run.Ready()) Report("i686_sse2", c, SamplesPerSecond(run, c, seconds));
      SelectFirDecimatorWidth(FirDecimatorWidthWidest);
    }
    bench::LiteralRun literal(c, audio);
    Report("i686_literal", c, SamplesPerSecond(literal, c, seconds));
  }
  return 0;
}
