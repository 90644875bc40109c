/*
 * Checks that each listed status code maps to its exact name, and that a number without a name of
 * its own, such as -7 or 1, yields StatusUnknown.
 */
#include "dsp/primitive_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrimitiveStatusName, NamesEveryCodeAndFlagsOthers) {
  const struct {
    int32_t status;
    const char* name;
  } cases[] = {
      {0, "StatusOk"},         {-6, "StatusBadSize"},     {-8, "StatusNullPointer"},
      {-9, "StatusNoMemory"},  {-17, "StatusBadContext"}, {-26, "StatusBadFirLength"},
      {-30, "StatusBadPhase"}, {-31, "StatusBadFactor"},  {-7, "StatusUnknown"},
      {1, "StatusUnknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(PrimitiveStatusName(c.status)), c.name) << c.status;
  }
}

}  // namespace
