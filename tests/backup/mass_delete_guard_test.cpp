#include "backup/mass_delete_guard.h"

#include <gtest/gtest.h>

#include "support/pending_message.h"
#include "support/scripted_user_interface.h"

namespace v2 {
namespace {

TEST(MassDeleteGuardTest, TripsOnlyPastBothLimits) {
  struct Case {
    std::uint64_t files;
    std::uint64_t copies;
    bool trips;
  };
  constexpr std::uint64_t kMost = MassDeleteGuard::kMostFilesUnasked;
  const Case cases[] = {
      {kMost, kMost, false},           // every copy, but only 50 files
      {kMost + 1, kMost + 1, true},    // 51 files: all of them
      {kMost + 1, 102, false},         // exactly half
      {kMost + 1, 101, true},          // more than half
      {kMost + 1, 100, true},          //
      {1000, 2000, false},             // half of a big directory
      {1001, 2000, true},              //
      {kMost + 1, 0, true},            // nothing compared: no copies to keep
      {0, 0, false},                   //
      {UINT64_MAX, UINT64_MAX, true},  // no overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(MassDeleteGuard::Trips(c.files, c.copies), c.trips) << c.files << " of " << c.copies;
}

class MassDeleteGuardPermitsTest : public test::PendingMessageTest {
 protected:
  bool Permits(std::uint64_t files = 60, std::uint64_t copies = 100) {
    return guard_.Permits(reporter, ui_, files, copies, "E:\\Data");
  }
  MassDeleteGuard guard_;
  test::ScriptedUserInterface ui_;
};

TEST_F(MassDeleteGuardPermitsTest, AsksWithNoAsTheSafeAnswerAndReportsTheRefusal) {
  EXPECT_FALSE(Permits());  // nobody answers: No
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui_.asked[0].icon, MessageIcon::Warning);
  EXPECT_NE(ui_.asked[0].text.find("60 of the 100 backup copies in \"E:\\Data\""), std::string::npos);
  EXPECT_EQ(Pending(),
            "Mass Delete Stopped: nothing deleted, the run would remove 60 of the 100 backup copies (allow it once "
            "with --allow-mass-delete, or Yes in the window's box): \"E:\\Data\"");
}

TEST_F(MassDeleteGuardPermitsTest, YesLetsTheRestOfThisRunThroughOnly) {
  ui_.answers.push_back({MessageResult::Yes});
  EXPECT_TRUE(Permits());
  EXPECT_TRUE(Permits(500, 500));  // a later step of the same run
  EXPECT_EQ(ui_.asked.size(), 1u);
  guard_.NewRun();
  EXPECT_FALSE(Permits());
  EXPECT_EQ(ui_.asked.size(), 2u);
}

TEST_F(MassDeleteGuardPermitsTest, AllowedOrBelowTheLimitsAsksNothing) {
  EXPECT_TRUE(Permits(50, 50));
  guard_.SetAllowed(true);
  guard_.NewRun();  // the switch holds for the program's run, not one answer
  EXPECT_TRUE(Permits(1000, 1000));
  EXPECT_TRUE(ui_.asked.empty());
  EXPECT_EQ(Pending(), "");
}

}  // namespace
}  // namespace v2
