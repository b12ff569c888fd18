/*
 * Checks that EnvironmentValue gives a set value as it is, an empty but set value as an empty
 * string rather than absent, and nullopt once the variable is unset.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace v2 {
namespace {

TEST(Environment, SetEmptyAndUnset) {
  ::setenv("Vellory2TestCMD", "/S", 1);
  EXPECT_EQ(EnvironmentValue("Vellory2TestCMD"), std::optional<std::string>("/S"));
  ::setenv("Vellory2TestCMD", "", 1);
  EXPECT_EQ(EnvironmentValue("Vellory2TestCMD"), std::optional<std::string>(""));
  ::unsetenv("Vellory2TestCMD");
  EXPECT_EQ(EnvironmentValue("Vellory2TestCMD"), std::nullopt);
}

}  // namespace
}  // namespace v2
