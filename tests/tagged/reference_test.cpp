// The reference grammar, tags, line cleaning and the delivery cycle.

#include <unistd.h>

#include <string>
#include <vector>

#include "tagged/tagged_fixture.h"

namespace v2 {
namespace {

using Lines = std::vector<std::string>;
using ReferenceTest = test::TaggedFileTest;

// The lines "cmd<n>" for the given numbers.
Lines Numbered(std::initializer_list<int> numbers) {
  Lines lines;
  for (int n : numbers) lines.push_back("cmd" + std::to_string(n));
  return lines;
}

TEST_F(ReferenceTest, RangesAndRepeats) {
  WriteNumbered(10);
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"<C:\\cmds.txt", Numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"<C:\\cmds.txt=2", Numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"<C:\\cmds.txt@3:5=2", Numbered({3, 4, 5, 3, 4, 5})},
      {"<C:\\cmds.txt@:2", Numbered({1, 2})},
      {"<C:\\cmds.txt@9:", Numbered({9, 10})},
      {"<C:\\cmds.txt@9:=2", Numbered({9, 10, 9, 10})},
      {"<C:\\cmds.txt@:2=2", Numbered({1, 2, 1, 2})},
      {"<C:\\cmds.txt@7", Numbered({7})},
      {"<C:\\cmds.txt@7=3", Numbered({7, 7, 7})},
      {"<C:\\cmds.txt@", Numbered({1})},
      {"<C:\\cmds.txt@0x0A", Numbered({10})},
      {"<C:\\cmds.txt@010", Numbered({8})},
      {"  <  C:\\cmds.txt @ 2 : 3 = 0x2  ", Numbered({2, 3, 2, 3})},
      {"\"<C:\\cmds.txt@2:3\"", Numbered({2, 3})},
      {"<\"C:\\cmds.txt\"@4", Numbered({4})},
  };
  for (const auto& c : cases) {
    const Run run = RunAll(c.text);
    EXPECT_EQ(run.result, 0) << c.text << ": " << Pending();
    EXPECT_EQ(run.lines, c.lines) << c.text;
  }
}

TEST_F(ReferenceTest, TextThatIsNoReferenceIsDeliveredOnce) {
  // Text that doesn't start with "<" once trimmed is delivered once as a single line. It is
  // trimmed but keeps its "//" text, and FromFile stays false.
  TaggedCommandInput input(tagged_);
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"SD;BUIO", "SD;BUIO"},
      {"  Copy=Y   ", "Copy=Y"},
      {"SD // status bar on", "SD // status bar on"},
      {"EU1=http://example.com", "EU1=http://example.com"},
      {"a: BUIO", "a: BUIO"},
      {"", ""},
      {"x<C:\\cmds.txt", "x<C:\\cmds.txt"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(input.Open(c.text), 0);
    EXPECT_FALSE(input.FromFile());
    std::string line;
    EXPECT_EQ(input.NextLine(line), 1);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(input.NextLine(line), 0);
  }
}

// An "@" or "=" before the name's last "." belongs to the directory or file name. Without an
// extension, "x@y" is cut at "@", so "y" is looked up as a tag and opening C:\x fails.
TEST_F(ReferenceTest, AtAndEqualsBeforeTheExtensionBelongToTheName) {
  dir_.WriteFile("a@b=c.d/list.txt", "one\ntwo\nthree\n");
  EXPECT_EQ(RunAll("<C:\\a@b=c.d\\list.txt@2").lines, (Lines{"two"}));
  dir_.WriteFile("x@y", "first\nsecond\n");  // no extension: "@" counts from the start
  EXPECT_EQ(RunAll("<C:\\x@y").result, -1);
  EXPECT_EQ(Pending(), "Unable to Open File: \"C:\\x\"");
}

TEST_F(ReferenceTest, TagReferences) {
  WriteLines("tags.txt",
             {"first", ":start first data", "second", "data: third", "  :Loop_1; fourth", "x: fifth", "last"});
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"<C:\\tags.txt@start", {"first data"}},
      {"<C:\\tags.txt@START+1", {"second"}},
      {"<C:\\tags.txt@data - 1", {"second"}},
      {"<C:\\tags.txt@start:data", {"first data", "second", "third"}},
      {"<C:\\tags.txt@loop_1:", {"fourth", "fifth", "last"}},
      {"<C:\\tags.txt@x", {"fifth"}},
  };
  for (const auto& c : cases) {
    const Run run = RunAll(c.text);
    EXPECT_EQ(run.result, 0) << c.text << ": " << Pending();
    EXPECT_EQ(run.lines, c.lines) << c.text;
  }
}

TEST_F(ReferenceTest, Errors) {
  WriteNumbered(10);
  WriteLines("tags.txt", {":start", "_under: x", "b"});
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"<C:\\cmds.txt@5:3", "File Tag1>Tag2: 5 > 3"},
      {"<C:\\cmds.txt@20:", "File Tag1>Tag2: 20 > 10"},
      {"<C:\\cmds.txt=0", "Invalid # in file=# format: \"C:\\cmds.txt=0\""},
      {"<C:\\cmds.txt=2x", "Invalid # in file=# format: \"C:\\cmds.txt=2x\""},
      {"<C:\\cmds.txt@2=", "Invalid # in file=# format: \"C:\\cmds.txt=\""},
      {"<C:\\cmds.txt=-1", "Invalid # in file=# format: \"C:\\cmds.txt=-1\""},
      {"<C:\\cmds.txt@0", "Invalid Line #: 0: "},
      {"<C:\\cmds.txt@-3", "Invalid Line #: -3: "},
      {"<C:\\cmds.txt@3x", "Invalid Tag Format at: x"},
      {"<C:\\cmds.txt@2:4 5", "Invalid Tag Format at: 5"},
      {"<C:\\none.txt", "Unable to Open Input File: \"C:\\none.txt\""},
      {"<C:\\none.txt@2", "Unable to Open Input File: \"C:\\none.txt\""},
      {"<C:\\none.txt@2:", "Unable to Open Input File: \"C:\\none.txt\""},
      {"<Q:\\cmds.txt", "Unable to Open Input File: \"Q:\\cmds.txt\""},
      {"<", "Unable to Open Input File: \"\""},
      {"<C:\\", "Unable to Open Input File: \"C:\\\""},
      {"<C:\\none.txt@tag", "Unable to Open File: \"C:\\none.txt\""},
      {"<C:\\tags.txt@nosuch+1", "Tag Not Found: nosuch+1"},
      {"<C:\\tags.txt@star", "Tag Not Found: star"},
      {"<C:\\tags.txt@_under", "Invalid Line #: 0: "},
      {"<C:\\tags.txt@start-1", "Invalid Line #: 0: "},
      {"<C:\\tags.txt@start x", "Invalid Tag Format at: x"},
      {"\"<C:\\cmds.txt@2", "Missing Ending \" for: \"<C:\\cmds.txt@2"},
  };
  for (const auto& c : cases) {
    reporter.Discard();
    // Each case builds a fresh input so that nothing left from the previous case can be delivered.
    TaggedCommandInput input(tagged_);
    EXPECT_EQ(input.Open(c.text), -1) << c.text;
    EXPECT_EQ(Pending(), c.message) << c.text;
    std::string line;
    EXPECT_EQ(input.NextLine(line), 0) << "nothing of a failed reference runs: " << c.text;
  }
}

TEST_F(ReferenceTest, ErrorsAreTaggedFileErrors) {
  WriteNumbered(3);
  EXPECT_EQ(RunAll("<C:\\cmds.txt@3:2").result, -1);
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile);
  EXPECT_EQ(reporter.Caption(), "Tagged File Error");
}

TEST_F(ReferenceTest, LineMissingWhenReadIsReportedThen) {
  WriteNumbered(10);
  TaggedCommandInput input(tagged_);
  ASSERT_EQ(input.Open("<C:\\cmds.txt@20"), 0);
  std::string line;
  EXPECT_EQ(input.NextLine(line), -1);
  EXPECT_EQ(Pending(), "Invalid Line #: 11: ");
  EXPECT_EQ(input.NextLine(line), 0);
}

TEST_F(ReferenceTest, FileIsReadAfreshForEveryLine) {
  WriteNumbered(3);
  TaggedCommandInput input(tagged_);
  ASSERT_EQ(input.Open("<C:\\cmds.txt"), 0);
  std::string line;
  ASSERT_EQ(input.NextLine(line), 1);
  // The second NextLine sees the rewritten file, so nothing is cached between lines.
  WriteLines("cmds.txt", {"cmd1", "changed", "cmd3"});
  ASSERT_EQ(input.NextLine(line), 1);
  EXPECT_EQ(line, "changed");
  EXPECT_TRUE(input.FromFile());
  EXPECT_EQ(input.LastLineNumber(), 2);
}

TEST_F(ReferenceTest, EmptyFileDeliversNothing) {
  // An empty file delivers no lines, even when repeated, and is no error.
  dir_.WriteFile("empty.txt", "");
  EXPECT_EQ(RunAll("<C:\\empty.txt").lines, Lines{});
  EXPECT_EQ(RunAll("<C:\\empty.txt=3").lines, Lines{});
  EXPECT_EQ(Pending(), "");
}

TEST_F(ReferenceTest, LinesAreCleaned) {
  // The lines end in "\n" here. Cleaning cuts at "//" even inside a URL or quotes, drops tag
  // prefixes and the surrounding spaces, and drops everything from a lone "\r" on. "C:\" is kept
  // because no blank follows its colon.
  WriteLines("clean.txt",
             {"SD // status bar on", "see http://example.com", ":tag1 BUIO", "a: DT24", "Source=C   ", "   indented",
              "quoted \"a//b\"", "C:\\not\\a\\tag", "  ", "x\ry"},
             "\n");
  const Run run = RunAll("<C:\\clean.txt");
  EXPECT_EQ(run.lines, (Lines{"SD", "see http:", "BUIO", "DT24", "Source=C", "indented", "quoted \"a",
                              "C:\\not\\a\\tag", "", "x"}));
}

TEST_F(ReferenceTest, HostAndRelativePaths) {
  WriteNumbered(3);
  EXPECT_EQ(RunAll("<" + dir_.Path() + "/cmds.txt@2").lines, Numbered({2}));

  // A host path with "/" works as is. A relative "..\" path resolves against the working
  // directory, which is restored before any expectation can fail.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir_.MakeDir("sub").c_str()), 0);
  const Run run = RunAll("<..\\cmds.txt@3");
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(run.lines, Numbered({3}));
}

TEST(TagPrefixLength, Forms) {
  // The prefix covers leading blanks, the tag, the blanks after it and one ";": ":tag1 ; rest" is
  // 5+1+1+1 = 8. A ":" tag must start with a letter or "_". A "name:" tag needs a blank or the end
  // of the line after the colon and no blank inside the name, but it may be all digits.
  const struct {
    const char* line;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"SD", 0},
      {"   SD", 3},
      {":tag1 rest", 6},
      {"  :tag1   rest", 10},
      {":tag1; rest", 7},
      {":tag1 ; rest", 8},
      {":_x rest", 4},
      {":tag1", 5},
      {":1abc rest", 0},  // ":" must be followed by a letter or "_"
      {"data: rest", 6},
      {"a: x", 3},
      {"data:", 5},
      {"data:rest", 0},
      {"C:\\dir", 0},
      {"http://x", 0},
      {": rest", 2},
      {"12: rest", 4},
      {"da ta: rest", 0},
      {"\t", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TaggedFile::TagPrefixLength(c.line), c.length) << c.line;
}

TEST_F(ReferenceTest, FindTagMatchesWholeNamesWithoutCase) {
  WriteLines("tags.txt", {"starting", ":starter x", "  start: y", ":START"});
  TaggedFileContext context;
  context.fileName = "C:\\tags.txt";
  EXPECT_EQ(tagged_.FindTag(context, "start", 5), 3);
  EXPECT_EQ(tagged_.FindTag(context, "Starter+1", 7), 2);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(tagged_.FindTag(context, "starting", 8), 0);  // a plain line defines no tag
  EXPECT_EQ(Pending(), "Tag Not Found: starting");
}

}  // namespace
}  // namespace v2
