/*
 * Tests SplitCommandLine, which fills an ArgumentTable with the program path as entry 0 followed
 * by the line's tokens, returning 0, or -1 with a message pending on the fixture's reporter. A
 * line may yield at most 126 tokens, and all of them share one buffer of 8196 characters.
 */
#include "engine/argument_table.h"

#include <string>
#include <vector>

#include "support/pending_message.h"

namespace v2 {
namespace {

using ArgumentTableTest = test::PendingMessageTest;
using Tokens = std::vector<std::string>;

// Skips entry 0, the program path, so only the split tokens are compared.
Tokens TokensOf(const ArgumentTable& table) { return Tokens(table.entries.begin() + 1, table.entries.end()); }

// Numbered(3) gives "t1 t2 t3 ", with a trailing space.
std::string Numbered(int count) {
  std::string line;
  for (int i = 1; i <= count; ++i) line += "t" + std::to_string(i) + " ";
  return line;
}

TEST_F(ArgumentTableTest, SplitsWithListSeparatorsAndQuotes) {
  struct Case {
    const char* line;
    Tokens tokens;
  };
  // Whitespace, ';' and ',' all separate; quotes group a token and are dropped; an empty quoted
  // pair yields no token; a comma even splits "/-S1,000K".
  const Case cases[] = {
      {"", {}},
      {"   \t\r\n", {}},
      {"  C:\\Data\\*.* E:\\Data /fm/a-s/cp", {"C:\\Data\\*.*", "E:\\Data", "/fm/a-s/cp"}},
      {"a;b,,c\td\ve\ff\rg\nh", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"\"C:\\My Data\\*.*\";\"E:\\My, Data\" /s", {"C:\\My Data\\*.*", "E:\\My, Data", "/s"}},
      {"\"\" a", {"a"}},
      {"a!b>c<d|e", {"a!b>c<d|e"}},  // command separators are not list separators
      {"/-S1,000K", {"/-S1", "000K"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ArgumentTable table;
    EXPECT_EQ(SplitCommandLine(reporter, c.line, "/opt/vellory2/vellory2", table), 0);
    ASSERT_GE(table.Count(), 1u);
    EXPECT_EQ(table[0], "/opt/vellory2/vellory2");
    EXPECT_EQ(TokensOf(table), c.tokens);
  }
  EXPECT_EQ(Pending(), "");
}

TEST_F(ArgumentTableTest, AcceptsAtMost126Tokens) {
  ArgumentTable table;
  EXPECT_EQ(SplitCommandLine(reporter, Numbered(126), "q", table), 0);
  EXPECT_EQ(table.Count(), 127u);
  EXPECT_EQ(table[126], "t126");
  EXPECT_EQ(Pending(), "");

  // 127 tokens would make 128 entries with the program path, so the message names the last token
  // read, "t127".
  EXPECT_EQ(SplitCommandLine(reporter, Numbered(127), "q", table), -1);
  EXPECT_EQ(Pending(), "128 Arguements Exceeded for all Path\\FileNames after \"t127\"");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kQuillon);
  reporter.Discard();

  // Also when the text ends right after the 127th token.
  std::string exact = Numbered(127);
  // Without the trailing space the 127th token ends with the text, and the limit must still be
  // caught there.
  exact.pop_back();
  EXPECT_EQ(SplitCommandLine(reporter, exact, "q", table), -1);
  EXPECT_NE(Pending(), "");
}

TEST_F(ArgumentTableTest, TokenErrorIsContinuedWithTheCommand) {
  ArgumentTable table;
  // An unclosed quote is reported with the rest of the line from the quote, then "  Cmd: " and the
  // whole line.
  EXPECT_EQ(SplitCommandLine(reporter, "C:\\x \"E:\\open /s", "q", table), -1);
  EXPECT_EQ(Pending(), "Missing Ending \" for: \"E:\\open /s  Cmd: C:\\x \"E:\\open /s");
}

// All tokens share one buffer of 8196 characters, a terminator each.
TEST_F(ArgumentTableTest, TokensShareOneBuffer) {
  ArgumentTable table;
  // Two such tokens take 4098 + 4098 = 8196, exactly filling the buffer; a 4098-character second
  // token needs 4099 of the 4098 left, and 4098 is the number in the message.
  const std::string half(4097, 'a');  // 4098 with its terminator
  EXPECT_EQ(SplitCommandLine(reporter, half + " " + half, "q", table), 0);
  EXPECT_EQ(table.Count(), 3u);

  const std::string longer(4098, 'b');
  EXPECT_EQ(SplitCommandLine(reporter, half + " " + longer, "q", table), -1);
  EXPECT_TRUE(Pending().starts_with("String Length Exceeded: 4098 Max  Cmd: aaa")) << Pending();
  reporter.Discard();

  // Characters, not bytes, are counted.
  const std::string wide = std::string(4097, 'c') + " " + [] {
    std::string s;
    for (int i = 0; i < 4097; ++i) s += "\xC3\xA9";
    return s;
  }();
  EXPECT_EQ(SplitCommandLine(reporter, wide, "q", table), 0);
  EXPECT_EQ(Pending(), "");

  // A single 8196-character token needs 8197 with its terminator, one more than the whole buffer.
  EXPECT_EQ(SplitCommandLine(reporter, std::string(8196, 'd'), "q", table), -1);
  EXPECT_TRUE(Pending().starts_with("String Length Exceeded: 8196 Max  Cmd: ddd")) << Pending();
}

// A token is an option when it starts with '/', also behind one opening quote; a quote alone or an
// empty token is not.
TEST(ArgumentTable, OptionTokens) {
  EXPECT_TRUE(IsOptionToken("/s"));
  EXPECT_TRUE(IsOptionToken("\"/s"));
  EXPECT_FALSE(IsOptionToken("C:\\/s"));
  EXPECT_FALSE(IsOptionToken("\""));
  EXPECT_FALSE(IsOptionToken(""));
}

}  // namespace
}  // namespace v2
