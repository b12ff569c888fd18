#include "backup/control_reader.h"

#include <gtest/gtest.h>

#include "support/pending_message.h"

namespace v2 {
namespace {

ControlLines Lines(std::initializer_list<const char*> texts) {
  ControlLines lines;
  for (const char* t : texts) lines.push_back(MakeControlLine(t));
  return lines;
}

class ControlReaderTest : public test::PendingMessageTest {};

// Keys are taken in upper case and only while they follow [Allowed Drives]
// line after line; the first other line, a blank one too, ends them.
TEST_F(ControlReaderTest, AllowedDriveKeys) {
  const ControlLines lines =
      Lines({"[Allowed Drives]", "ASD=--C", "ABD = E", "asd=ABC", "AMBD=F", "", "[Allowed Drives]", "", "ASD=ABC",
             "[Allowed Drives]", "AMBDx", "[Copy]", "abdomen"});
  const ControlReading reading(lines);
  struct Case {
    int line;
    LineRole role;
    int key;
    const char* value;
  };
  const Case cases[] = {
      {2, LineRole::kDriveKey, kSourceKey, "--C"},  {3, LineRole::kDriveKey, kBackupKey, "E"},
      {4, LineRole::kOther, kSourceKey, ""},  // lower case: not a key, and the block ends
      {5, LineRole::kOther, kMultipleKey, ""},      {9, LineRole::kOther, kSourceKey, ""},  // after a blank line
      {11, LineRole::kDriveKey, kMultipleKey, "x"}, {13, LineRole::kOther, -1, ""},  // no "=": not meant as a key
  };
  for (const Case& c : cases) {
    const ReadLine& line = reading.Lines()[static_cast<std::size_t>(c.line - 1)];
    EXPECT_EQ(line.role, c.role) << c.line;
    EXPECT_EQ(line.driveKey, c.key) << c.line;
    if (c.role == LineRole::kDriveKey) {
      EXPECT_EQ(line.value, c.value) << c.line;
    }
  }
  EXPECT_EQ(reading.Lines()[3].block, Block::kAllowedDrives);  // where a key was meant
  EXPECT_EQ(reading.Lines()[4].block, Block::kNone);
}

TEST_F(ControlReaderTest, LinesOfTheActionSections) {
  const ControlLines lines =
      Lines({"[Header]", "", "?:\\title", "?:\\a", "[Clean][Copy]", "iarg=/fm/del", "CARG=/cp", "darg=/x",
             "\"?:\\b c\" /ed.ini", "\"?:\\open", "?x", "[Copy]", "CARG=", "?:\\d", "[Comments] Copy", "?:\\e"});
  const ControlReading reading(lines);
  const auto at = [&](int number) -> const ReadLine& { return reading.Lines()[static_cast<std::size_t>(number - 1)]; };
  EXPECT_EQ(at(2).role, LineRole::kBlank);
  EXPECT_EQ(at(3).role, LineRole::kHeaderText);  // the first line that is not blank
  EXPECT_EQ(at(4).role, LineRole::kOther);
  EXPECT_EQ(at(5).actions, (1u << kClean) | (1u << kCopy));
  EXPECT_EQ(at(6).role, LineRole::kArguments);
  EXPECT_EQ(at(7).role, LineRole::kArguments);
  EXPECT_EQ(at(8).role, LineRole::kOther);  // no Delete heading above it
  EXPECT_EQ(at(8).argumentAction, kDelete);
  ASSERT_EQ(at(9).role, LineRole::kPath);
  EXPECT_EQ(at(9).token, "?:\\b c");
  EXPECT_EQ(at(9).extras, "/ed.ini");
  EXPECT_EQ(reading.Arguments(at(9), kClean), "/fm/del");
  EXPECT_EQ(reading.Arguments(at(9), kCopy), "/cp");
  EXPECT_EQ(reading.Arguments(at(9), kTotal), "/ts/a-s/e");
  EXPECT_EQ(at(10).role, LineRole::kBrokenPath);
  EXPECT_EQ(at(11).role, LineRole::kOther);
  EXPECT_EQ(at(14).role, LineRole::kPath);
  EXPECT_EQ(reading.Arguments(at(14), kCopy), "/fm/a-s/cp/s/rs/nf/e");  // an empty value: the defaults again
  EXPECT_EQ(at(14).argumentsLine[kCopy], 0);
  EXPECT_EQ(at(15).block, Block::kComments);
  EXPECT_EQ(at(16).role, LineRole::kOther);
  EXPECT_FALSE(reporter.Pending());  // reading reports nothing, not even the open quote
}

}  // namespace
}  // namespace v2
