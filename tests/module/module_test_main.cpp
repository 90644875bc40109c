// The main of every test executable of this folder: GoogleTest's options, then the module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/module/module_under_test.h"

namespace {
std::string modulePath;            // the first argument GoogleTest leaves
std::vector<std::string> options;  // the ones after it
}  // namespace

namespace module_test {

const std::string& ModulePath() {
  return modulePath;
}

bool HasOption(const char* option) {
  for (const std::string& given : options) {
    if (given == option) return true;
  }
  return false;
}

}  // namespace module_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE [OPTION...]\n", argv[0]);
    return 2;
  }
  modulePath = argv[1];
  options.assign(argv + 2, argv + argc);
  return RUN_ALL_TESTS();
}
