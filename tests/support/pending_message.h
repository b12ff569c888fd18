#pragma once
// A reporter of the test's own, handed to the code under test: every test
// starts with no pending message.

#include <gtest/gtest.h>

#include <string>

#include "services/reporter.h"

namespace v2::test {

class PendingMessageTest : public ::testing::Test {
 protected:
  std::string Pending() const { return reporter.Text(); }

  Reporter reporter;
};

}  // namespace v2::test
