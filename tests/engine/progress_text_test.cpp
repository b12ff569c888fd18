/*
 * Tests the progress text helpers through exact string comparisons: unit-scaled numbers, the
 * per-file and overall progress lines, and the mantissa-exponent copy speed.
 */
#include "engine/progress_text.h"

#include <gtest/gtest.h>

namespace v2 {
namespace {

// From 1e12 up the cases are shown in the next larger unit: 2e12 / 1e15 gives "0.002P".
TEST(ProgressTextTest, ScaledNumbersFollowTheUnitTable) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {999, "999"},     {1000, "1K"},     {1536, "1.536K"},
      {999999, "1000K"}, {2.5e6, "2.5M"},  {1e9, "1G"},      {123456789012.0, "123.5G"},
      {2e12, "0.002P"},  {1e15, "0.001E"}, {3e18, "0.003Z"}, {4e21, "0.004Y"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ScaledNumber(value), text) << value;
}

TEST(ProgressTextTest, PerFileAndOverallLines) {
  EXPECT_EQ(FileProgressText(3, 500000, 1000000, 0.5, false), "File 3: 50.00% Copied in 0.50 Sec @ 1MB/S");
  // Zero bytes in zero seconds shows 100.00% and 0B/S, and the true flag selects "Movied".
  EXPECT_EQ(FileProgressText(1, 0, 0, 0, true), "File 1: 100.00% Movied in 0.00 Sec @ 0B/S");
  EXPECT_EQ(OverallProgressText(1500000, 3000000, 1.2, false),
            "1.5M of 3M Bytes (50.00%) Copied in 1.20 Sec @ 1.25MB/S");
  EXPECT_EQ(OverallProgressText(0, 0, 0, true), "0 of 0 Bytes (100.00%) Movied in 0.00 Sec @ 0B/S");
}

TEST(ProgressTextTest, CopySpeedAsMantissaAndExponent) {
  EXPECT_EQ(CopySpeedText(0), " @ 0.00E0 B/S");
  EXPECT_EQ(CopySpeedText(1.5e6), " @ 1.50E6 B/S");
  EXPECT_EQ(CopySpeedText(999), " @ 9.99E2 B/S");
  EXPECT_EQ(CopySpeedText(2.5e10), " @ 25.00E9 B/S") << "the exponent stops at 9";
  EXPECT_EQ(CopySpeedText(0.5), " @ 5.00E-1 B/S");
}

}  // namespace
}  // namespace v2
