// vantrell-render: renders audio files through the Vantrell module, loaded through its exports
// and driven as a host drives it.
#include <cstdio>

#include "tools/render/interrupt.h"
#include "tools/render/jobs.h"
#include "tools/render/options.h"

int main(int argc, char** argv) {
  render::RenderOptions options;
  render::Status failure = render::ParseOptions(argc - 1, argv + 1, &options);
  if (!failure) {
    render::HandleStopSignals();
    failure = render::RunJob(options);
  }
  std::fflush(stdout);
  if (!failure) return render::kExitDone;
  // An empty message was printed where it happened.
  if (!failure->message.empty())
    std::fprintf(stderr, "vantrell-render: %s\n", failure->message.c_str());
  return failure->exitCode;
}
