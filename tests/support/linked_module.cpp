/*
 * Wraps the linked-in exports as one module, built at first use.
 */
#include "tests/support/linked_module.h"

#include "protocol/exports.h"

namespace testing_support {

const host::Module& LinkedModule() {
  static const host::Module module(&LoadEffect, &GetInfoEffect);
  return module;
}

}  // namespace testing_support
