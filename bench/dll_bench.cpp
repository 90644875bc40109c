// The i686 benchmark, run under Wine: for every main case, the DLL loaded from its file and
// driven through its table (apart and in place), the polyphase decimator linked in (at the
// widest width this processor and Wine offer, and with SSE2 forced), and the literal
// per-sample path, each timed with the steady clock, `repetitions` times in turn. Before a run
// is timed its output is compared bit for bit with the literal path's. Prints
//   width,WIDTH                                  the decimator's widest width here
//   RUNNER,TAPS,FACTOR,BLOCK,SAMPLES_PER_S,BITS   one line per run and repetition
//   vantrell_bench_i686 MODULE_FILE [SECONDS_PER_RUN [REPETITIONS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "bench/decimation_runs.h"
#include "dsp/fir_decimator.h"

namespace {

constexpr double kAudioSeconds = 3.0;
constexpr int32_t kCheckedBlocks = 24;

// Input samples per second of `run`, over blocks for at least `seconds` after one to warm up.
double SamplesPerSecond(bench::BlockRun& run, const bench::DecimationCase& c, double seconds) {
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

// A runner: makes a fresh run of a case, at the width it needs.
struct Runner {
  const char* name;
  FirDecimatorWidth width;
  std::function<std::unique_ptr<bench::BlockRun>(const bench::DecimationCase&)> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE_FILE [SECONDS_PER_RUN [REPETITIONS]]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 0.1;
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
  const host::Module dll(argv[1]);
  if (!dll.IsLoaded()) {
    std::fprintf(stderr, "%s\n", dll.Error().c_str());
    return 1;
  }
  const std::vector<double> audio = bench::BenchAudio(kAudioSeconds);
  using bench::Buffers;
  using bench::DecimationCase;
  const Runner runners[] = {
      {"i686_dll", FirDecimatorWidthWidest,
       [&](const DecimationCase& c) {
         return std::make_unique<bench::ModuleRun>(dll, c, audio, Buffers::kApart);
       }},
      {"i686_dll_inplace", FirDecimatorWidthWidest,
       [&](const DecimationCase& c) {
         return std::make_unique<bench::ModuleRun>(dll, c, audio, Buffers::kInPlace);
       }},
      {"i686_object", FirDecimatorWidthWidest,
       [&](const DecimationCase& c) {
         return std::make_unique<bench::ObjectRun>(c, audio, Buffers::kApart);
       }},
      {"i686_object_sse2", FirDecimatorWidthSse2,
       [&](const DecimationCase& c) {
         return std::make_unique<bench::ObjectRun>(c, audio, Buffers::kApart);
       }},
      {"i686_literal", FirDecimatorWidthWidest,
       [&](const DecimationCase& c) { return std::make_unique<bench::LiteralRun>(c, audio); }},
  };
  std::printf("width,%d\n", SelectFirDecimatorWidth(FirDecimatorWidthWidest));
  for (const DecimationCase& c : bench::MainCases()) {
    for (int r = 0; r < repetitions; ++r) {
      for (const Runner& runner : runners) {
        SelectFirDecimatorWidth(runner.width);
        std::unique_ptr<bench::BlockRun> check = runner.make(c);
        const bool same = bench::SameBitsAsLiteral(*check, c, audio, kCheckedBlocks);
        std::unique_ptr<bench::BlockRun> run = runner.make(c);
        std::printf("%s,%d,%d,%d,%.0f,%d\n", runner.name, c.taps, c.factor, c.blockLength,
                    SamplesPerSecond(*run, c, seconds), same ? 1 : 0);
        std::fflush(stdout);
      }
      SelectFirDecimatorWidth(FirDecimatorWidthWidest);
    }
  }
  return 0;
}
