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

// A host whose input and output pins are play buffers of `blockLength` samples.
inline host::HostSettings PlayBufferHost(int32_t blockLength) {
  host::HostSettings settings;
  settings.blockLength = blockLength;
  settings.inputFormat = host::MakePinFormat(kPinPlayBuffer, blockLength);
  settings.outputFormat = host::MakePinFormat(kPinPlayBuffer, blockLength);
  return settings;
}

}  // namespace module_test
