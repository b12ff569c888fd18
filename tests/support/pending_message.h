#pragma once
// Every test starts with no pending message and leaves none behind.

#include <gtest/gtest.h>

#include "services/win32_error.h"

namespace v2::test {

class PendingMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { Win32Error::Discard(); }
  void TearDown() override { Win32Error::Discard(); }
  static std::string Pending() { return Win32Error::Text(); }
};

}  // namespace v2::test
