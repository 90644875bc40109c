// The module the test executables of this folder load as a host does, named on their command
// line (MODULE [OPTION...]), and the host settings they most often drive it with.
#pragma once

#include <cstdint>
#include <string>

#include "host/effect_host.h"

namespace module_test {

// The module's path, the first argument.
const std::string& ModulePath();
// Whether an option such as "--serialise-creation" follows it.
bool HasOption(const char* option);

using host::PlayBufferHost;

}  // namespace module_test
