#include "tests/support/linked_module.h"

#include "protocol/exports.h"

namespace testing_support {

const host::Module& LinkedModule() {
  static const host::Module module(&LoadEffect, &GetInfoEffect);
  return module;
}

host::HostSettings PlayBufferHost(int32_t blockLength) {
  host::HostSettings settings;
  settings.blockLength = blockLength;
  settings.inputFormat = host::MakePinFormat(kPinPlayBuffer, blockLength);
  settings.outputFormat = host::MakePinFormat(kPinPlayBuffer, blockLength);
  return settings;
}

}  // namespace testing_support
