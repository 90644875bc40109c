// vantrell-render: renders audio files through the Vantrell module, loaded through its exports
// and driven as a host drives it.
#include <cstdio>

#include "tools/render/file_report.h"
#include "tools/render/interrupt.h"
#include "tools/render/jobs.h"
#include "tools/render/options.h"
#include "tools/render/pending_file.h"

int main(int argc, char** argv) {
  render::RenderOptions options;
  render::Status failure = render::ParseOptions(argc - 1, argv + 1, &options);
  if (!failure) {
    render::HandleStopSignals();
    failure = render::RunJob(options);
  }
  std::fflush(stdout);
  if (!failure) return render::kExitDone;
  // An empty message was printed where it happened. Where standard error carries the JSON
  // (audio on standard output), the failure is a JSON object too.
  if (options.json && render::WritesStandardOutput(options.output)) {
    if (!failure->message.empty())
      std::fprintf(stderr, "%s\n", render::JsonFailure(failure->message).c_str());
  } else if (!failure->message.empty()) {
    std::fprintf(stderr, "vantrell-render: %s\n", failure->message.c_str());
  }
  return failure->exitCode;
}
