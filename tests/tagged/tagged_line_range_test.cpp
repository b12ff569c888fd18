#include "tagged/tagged_line_range.h"

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/special_files.h"
#include "tagged/tagged_fixture.h"

namespace v2 {
namespace {

using Lines = std::vector<std::string>;
using LineRangeTest = test::TaggedFileTest;

TEST_F(LineRangeTest, RangeLinesAsTheyStand) {
  WriteLines("list.txt", {"one // note", "  :tag two", "FSTOP", "\"C:\\a b\\c.txt\" 12 A", "five"});
  const struct {
    const char* text;
    Lines lines;
    long lastNumber;
  } cases[] = {
      {"<C:\\list.txt", {"one // note", "  :tag two", "FSTOP", "\"C:\\a b\\c.txt\" 12 A", "five"}, 5},
      {"<C:\\list.txt@tag:4", {"  :tag two", "FSTOP", "\"C:\\a b\\c.txt\" 12 A"}, 4},
      {"<C:\\list.txt@5=3", {"five"}, 5},  // repeats are for commands, not lists
      {"<C:\\list.txt@4:", {"\"C:\\a b\\c.txt\" 12 A", "five"}, 5},
  };
  for (const auto& c : cases) {
    TaggedLineRange range(reporter, tagged_);
    // The spec text is streamed into every failure message so that a failing case names itself.
    ASSERT_EQ(range.Open(c.text), 1) << c.text;
    Lines lines;
    for (std::string line; range.Next(line);) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.text;
    // Read after the last Next, it reports the last line handed out, not one past it.
    EXPECT_EQ(range.LineNumber(), c.lastNumber) << c.text;
  }
}

TEST_F(LineRangeTest, StopsAtTheEndOfTheFile) {
  WriteLines("list.txt", {"one", "two"});
  TaggedLineRange range(reporter, tagged_);
  ASSERT_EQ(range.Open("<C:\\list.txt@2:7"), 1);
  std::string line;
  EXPECT_TRUE(range.Next(line));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(range.Next(line));
  // Once the range is used up, further calls keep returning false.
  EXPECT_FALSE(range.Next(line));
}

TEST_F(LineRangeTest, PlainTextAndErrors) {
  WriteLines("list.txt", {"one", "two"});
  TaggedLineRange range(reporter, tagged_);
  // Without the leading '<' the text is not a file spec: Open returns 0 and reports nothing.
  EXPECT_EQ(range.Open("*.tmp"), 0);
  EXPECT_EQ(Pending(), "");
  // A start after the end is refused with -1, and the message shows both numbers, 2 > 1.
  EXPECT_EQ(range.Open("<C:\\list.txt@2:1"), -1);
  EXPECT_EQ(Pending(), "File Tag1>Tag2: 2 > 1");
  // Discard clears the pending message so that the next check sees only its own.
  reporter.Discard();
  EXPECT_EQ(range.Open("<C:\\none.txt"), -1);
  EXPECT_EQ(Pending(), "Unable to Open Input File: \"C:\\none.txt\"");
  std::string line;
  // After a failed Open, Next yields no line.
  EXPECT_FALSE(range.Next(line));
}

TEST_F(LineRangeTest, FifoAndHugeFilesAreRefusedByName) {
  const test::Fifo fifo(dir_.Path() + "/fifo.txt");
  // A sparse file one byte over kMaxTextFileBytes, so the size limit is met without filling the
  // disk.
  test::MakeSparseFile(dir_.Path() + "/huge.txt", kMaxTextFileBytes + 1);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"<C:\\fifo.txt", "Not a Regular File: \"C:\\fifo.txt\""},
      {"<C:\\fifo.txt@2:", "Not a Regular File: \"C:\\fifo.txt\""},  // counts the lines first
      {"<C:\\huge.txt", "File Too Large (over 64 MB): \"C:\\huge.txt\""},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    TaggedLineRange range(reporter, tagged_);
    // Both a whole-file spec and a ranged spec must fail at Open, with the message naming the file
    // as typed.
    EXPECT_EQ(range.Open(c.text), -1) << c.text;
    EXPECT_EQ(Pending(), c.message);
    EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile);
  }
  // Command files are read the same way.
  reporter.Discard();
  // RunAll reads the spec as a command file, and it must meet the same refusal.
  EXPECT_EQ(RunAll("<C:\\fifo.txt").result, -1);
  EXPECT_EQ(Pending(), "Not a Regular File: \"C:\\fifo.txt\"");
  EXPECT_FALSE(fifo.Released()) << "a reader waited on the FIFO";
}

}  // namespace
}  // namespace v2
