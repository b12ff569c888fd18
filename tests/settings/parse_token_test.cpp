/*
 * Tests ParseToken, which reads one token from text into token up to a character of the separator
 * set or through a double-quoted string, reporting problems through the reporter. As the cases
 * show, it returns 0 for a token, 1 for empty text and -1 after reporting a message, and it sets
 * end past what it consumed when end is given. The limit counts characters, not bytes, and at most
 * limit - 1 are kept. Unescape turns backslash sequences into characters, and DirectoryOf cuts the
 * last part from a drive path.
 */
#include "settings/parse_token.h"

#include <string>

#include "support/pending_message.h"

namespace v2 {
namespace {

using TokenTest = test::PendingMessageTest;

// end is the position ParseToken stores and message is the reporter text afterwards, empty when
// nothing was reported.
struct TokenCase {
  const char* name;
  std::string text;
  std::string_view separators;
  int flags;
  int result;
  std::string token;
  std::size_t end;
  std::string message;
};

TEST_F(TokenTest, Table) {
  // Empty text gives 1 with an empty token. For an unquoted token, end moves past the separator
  // that ended it. For a quoted token, end stops just past the closing quote: 12 in the path case,
  // leaving the ';' for the caller. The command set ends a token at '!' and the list set does not.
  // In escape mode a backslash-quote stays in the token as written. Without it the quote ends the
  // token, giving "a\" and end 4.
  const TokenCase cases[] = {
      {"empty text", "", kCommandSeparators, 0, 1, "", 0, ""},
      {"leading separator", ";abc", kCommandSeparators, 0, 0, "", 1, ""},
      {"word to blank", "abc def", kCommandSeparators, 0, 0, "abc", 4, ""},
      {"word to end", "abc", kCommandSeparators, 0, 0, "abc", 3, ""},
      {"path with blank, command set", "C:\\My Data\\x", kCommandSeparators, 0, 0, "C:\\My", 6, ""},
      {"path with blank, list set", "C:\\My Data\\x", kListSeparators, 0, 0, "C:\\My", 6, ""},
      {"bang ends command token only", "a!b", kCommandSeparators, 0, 0, "a", 2, ""},
      {"bang kept in list token", "a!b", kListSeparators, 0, 0, "a!b", 3, ""},
      {"quoted then semicolon", "\"C:\\My Data\";x", kCommandSeparators, 0, 0, "C:\\My Data", 12, ""},
      {"empty quoted", "\"\" x", kCommandSeparators, 0, 0, "", 2, ""},
      {"escape mode keeps backslash quote", "\"a\\\"b\"", kCommandSeparators, kTokenEscapes, 0, "a\\\"b", 6, ""},
      {"no escape mode ends at quote", "\"a\\\"b\"", kCommandSeparators, 0, 0, "a\\", 4, ""},
      {"quote required", "abc", kCommandSeparators, kTokenQuoteRequired, -1, "", 0, "Missing opening \" for: abc"},
      {"quote required and present", "\"abc\"", kCommandSeparators, kTokenQuoteRequired, 0, "abc", 5, ""},
      {"missing ending quote", "\"abc", kCommandSeparators, 0, -1, "abc", 4, "Missing Ending \" for: \"abc"},
      {"doubled pair needs two in text", "a>b>>c", ">>", 0, 0, "a>b", 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.Discard();
    // Prefilled so each case shows that the token and end are overwritten.
    std::string token = "junk";
    std::size_t end = 999;
    EXPECT_EQ(ParseToken(reporter, c.text, &end, token, c.separators, kCommandCapacity, c.flags), c.result);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(reporter.Text(), c.message);
  }
}

TEST_F(TokenTest, DoubledPairConsumesOnlyFirstOfTwo) {
  std::string token;
  std::size_t end = 0;
  // "||" in the set: a single "|" stays in the token, a doubled one ends it.
  EXPECT_EQ(ParseToken(reporter, "a|b||c", &end, token, " ||", 100, 0), 0);
  EXPECT_EQ(token, "a|b");
  // In "a|b||c" the characters are a0 |1 b2 |3 |4, so the pair at 3 and 4 ends the token and only
  // its first '|' is consumed.
  EXPECT_EQ(end, 4u);  // on the second "|"
}

// A limit of 0 returns 0 without touching the token or end.
TEST_F(TokenTest, LimitZeroDoesNothing) {
  std::string token = "kept";
  std::size_t end = 7;
  EXPECT_EQ(ParseToken(reporter, "abc", &end, token, kCommandSeparators, 0, 0), 0);
  EXPECT_EQ(token, "kept");
  EXPECT_EQ(end, 7u);
}

// A null end is accepted, and the token is still filled.
TEST_F(TokenTest, EndMayBeAbsent) {
  std::string token;
  EXPECT_EQ(ParseToken(reporter, "abc def", nullptr, token, kCommandSeparators, 10, 0), 0);
  EXPECT_EQ(token, "abc");
}

TEST_F(TokenTest, UnquotedLimitEdges) {
  std::string token;
  std::size_t end = 0;
  // limit - 1 characters fit.
  EXPECT_EQ(ParseToken(reporter, std::string(8195, 'x'), &end, token, kCommandSeparators, 8196, 0), 0);
  EXPECT_EQ(token.size(), 8195u);
  EXPECT_FALSE(reporter.Pending());

  // Exactly the limit: reported with the limit, cut to limit - 1.
  EXPECT_EQ(ParseToken(reporter, std::string(8196, 'x'), &end, token, kCommandSeparators, 8196, 0), -1);
  EXPECT_EQ(reporter.Text(), "String Length Exceeded: 8196 Max");
  EXPECT_EQ(token.size(), 8195u);
  EXPECT_EQ(end, 8196u);

  // Longer, followed by more text: stops at the character past the limit.
  reporter.Discard();
  // With limit 10, nine characters are kept and end stops at 10, so the rest of the text is left
  // unread.
  EXPECT_EQ(ParseToken(reporter, std::string(20, 'x') + " y", &end, token, kCommandSeparators, 10, 0), -1);
  EXPECT_EQ(token, std::string(9, 'x'));
  EXPECT_EQ(end, 10u);
}

TEST_F(TokenTest, QuotedLimitEdges) {
  std::string token;
  std::size_t end = 0;
  // 8200 characters without a closing quote: the first 8195 are kept.
  EXPECT_EQ(ParseToken(reporter, "\"" + std::string(8200, 'q'), &end, token, kCommandSeparators, 8196, 0), -1);
  EXPECT_EQ(token.size(), 8195u);
  EXPECT_EQ(reporter.Text().substr(0, 22), "Missing Ending \" for: ");

  // Closing quote right after limit characters.
  reporter.Discard();
  EXPECT_EQ(ParseToken(reporter, "\"" + std::string(10, 'q') + "\"", &end, token, kCommandSeparators, 10, 0), -1);
  EXPECT_EQ(reporter.Text(), "String Length Exceeded: 10 Max");
  EXPECT_EQ(token, std::string(9, 'q'));

  // Closing quote after limit - 1 characters is fine.
  reporter.Discard();
  EXPECT_EQ(ParseToken(reporter, "\"" + std::string(9, 'q') + "\"", &end, token, kCommandSeparators, 10, 0), 0);
  EXPECT_EQ(token, std::string(9, 'q'));
}

// The three accented letters are six bytes but three characters, so they fit under limit 4. Limit
// 3 keeps two characters, four bytes, and returns -1.
TEST_F(TokenTest, LimitCountsCharactersNotBytes) {
  std::string token;
  const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three characters, six bytes
  EXPECT_EQ(ParseToken(reporter, accented, nullptr, token, kCommandSeparators, 4, 0), 0);
  EXPECT_EQ(token, accented);
  EXPECT_EQ(ParseToken(reporter, accented, nullptr, token, kCommandSeparators, 3, 0), -1);
  EXPECT_EQ(token, "\xC3\xA9\xC3\xA9");
}

// Backslash followed by a quote, '%', a backslash, n, r or t becomes that one character. A
// backslash before any other character, or at the end, is kept. The output is replaced, not
// appended to.
TEST(Unescape, Sequences) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\\"b", "a\"b"}, {"100\\%", "100%"},       {"a\\\\b", "a\\b"}, {"x\\ny", "x\ny"}, {"x\\ry", "x\ry"},
      {"x\\ty", "x\ty"},  {"C:\\Data", "C:\\Data"}, {"end\\", "end\\"}, {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    Unescape(c.in, out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Returns the number of characters written and stops at 8195.
TEST(Unescape, StopsAfter8195Characters) {
  std::string out;
  EXPECT_EQ(Unescape(std::string(9000, 'u'), out), 8195u);
  EXPECT_EQ(out.size(), 8195u);
}

// DirectoryOf returns 1 after cutting the last part. It keeps the backslash after a drive root
// ("C:\Data" becomes "C:\") and closes a quoted path with its quote again. It returns 0 and leaves
// the path as it is when the path is already a root, has no drive letter, has a digit for the
// drive, or is empty.
TEST(DirectoryOf, Cases) {
  const struct {
    const char* in;
    const char* out;
    int result;
  } cases[] = {
      {"C:\\Data\\Mail", "C:\\Data", 1},
      {"C:\\Data", "C:\\", 1},
      {"c:\\x\\y\\z.txt", "c:\\x\\y", 1},
      {"\"C:\\My Data\\file.txt\"", "\"C:\\My Data\"", 1},
      {"\"C:\\file\"", "\"C:\\\"", 1},
      {"C:\\", "C:\\", 0},
      {"\"C:\\\"", "\"C:\\\"", 0},
      {"Data\\Mail", "Data\\Mail", 0},
      {"1:\\x", "1:\\x", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::string path = c.in;
    EXPECT_EQ(DirectoryOf(path), c.result) << c.in;
    EXPECT_EQ(path, c.out) << c.in;
  }
}

}  // namespace
}  // namespace v2
