// The renderer's jobs: render a file, render the demo, list the factors, or only save the
// module's settings; each loads the module and builds its chain of effect instances.
#pragma once

#include "tools/render/options.h"
#include "tools/render/status.h"

namespace render {

// Runs the job the options ask for; prints its results on stdout.
Status RunJob(const RenderOptions& options);

}  // namespace render
