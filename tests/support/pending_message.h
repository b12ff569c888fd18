#pragma once
// Every test starts with no pending message and leaves none behind.

#include <gtest/gtest.h>

#include "services/reporter.h"

namespace v2::test {

class PendingMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { Reporter::Discard(); }
  void TearDown() override { Reporter::Discard(); }
  static std::string Pending() { return Reporter::Text(); }
};

}  // namespace v2::test
