// The module's code linked into a test executable, driven as a host drives it, and the host the
// tests stand in for most often.
#pragma once

#include <cstdint>

#include "host/effect_host.h"
#include "host/module.h"

namespace testing_support {

// The module's two exports, linked in.
const host::Module& LinkedModule();

using host::PlayBufferHost;

}  // namespace testing_support
