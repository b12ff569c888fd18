/*
 * Tests TextLineReader, which splits a file into lines, and its static CountLines, which counts
 * them without returning them. ReadAll writes the content to a temporary file, reads every line,
 * and checks that CountLines agrees with the number read, so each case also tests the counter. The
 * cases cover line ends, the cutting of over-long lines on character boundaries, invalid UTF-8
 * taken byte by byte as Latin-1, and the refusal of missing files, directories and FIFOs.
 */
#include "tagged/text_line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

std::vector<std::string> ReadAll(const std::string& content) {
  test::TempDir dir;
  const std::string path = dir.WriteFile("f.txt", content);
  TextLineReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  // A trailing newline adds no empty line: "a\n" counts as 1, as its read does.
  EXPECT_EQ(TextLineReader::CountLines(path), static_cast<long>(lines.size()));
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLineReader, LineEnds) {
  const struct {
    const char* content;
    Lines lines;
  } cases[] = {
      {"", {}},           {"a", {"a"}},         {"a\n", {"a"}}, {"a\r\nb\r\n", {"a", "b"}}, {"a\nb", {"a", "b"}},
      {"\n\n", {"", ""}}, {"a\rb\n", {"a\rb"}},  // a lone CR is text; cleaning cuts there
      {"a\r", {"a\r"}},
  };
  // An empty file has no lines, and a last line without a newline still counts. LF and CRLF both
  // end a line, and only a CR alone stays in the text.
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.content), c.lines) << c.content;
}

TEST(TextLineReader, LongLinesAreSplitByCharacters) {
  // The limit counts characters, not bytes.
  const std::size_t max = TextLineReader::kMaxLineChars;
  EXPECT_EQ(ReadAll(std::string(max, 'x') + "\r\nz\n"), (Lines{std::string(max, 'x'), "z"}));
  // One character too many makes a second line of just that character: max+1 x's give max x's,
  // then "x".
  EXPECT_EQ(ReadAll(std::string(max + 1, 'x') + "\n"), (Lines{std::string(max, 'x'), "x"}));

  // Two-byte characters count once each; a cut never splits one.
  std::string wide;
  // That is max+2 two-byte characters: the first line takes max of them, 2*max bytes, and the last
  // two start a second line.
  for (std::size_t i = 0; i < max + 2; ++i) wide += "\xC3\xA9";
  const Lines lines = ReadAll(wide);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 2 * max);
  EXPECT_EQ(lines[1], "\xC3\xA9\xC3\xA9");
}

TEST(TextLineReader, InvalidUtf8IsTakenAsLatin1) {
  const struct {
    const char* content;
    const char* line;
  } cases[] = {
      {"caf\xE9", "caf\xC3\xA9"},                    // Latin-1 é
      {"\xE2\x82\xAC ok", "\xE2\x82\xAC ok"},        // valid euro sign stays
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // overlong form
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // surrogate
      {"\xE2\x82", "\xC3\xA2\xC2\x82"},              // cut short by the end of file
  };
  // Each byte of an invalid sequence becomes its own two-byte character, so a malformed run of 2
  // or 3 bytes grows to 4 or 6, while a valid sequence passes through as it is.
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.content), Lines{c.line}) << c.content;
}

TEST(TextLineReader, MissingFileAndDirectoryDoNotOpen) {
  test::TempDir dir;
  TextLineReader reader;
  // A directory, a missing path and an empty path all fail to open.
  EXPECT_FALSE(reader.Open(dir.Path()));
  EXPECT_FALSE(reader.Open(dir.Path() + "/none.txt"));
  EXPECT_FALSE(reader.Open(""));
  // CountLines returns -1 for a file that cannot be opened, and OpenError keeps the errno of the
  // last failed Open, here the empty path.
  EXPECT_EQ(TextLineReader::CountLines(dir.Path() + "/none.txt"), -1);
  EXPECT_EQ(reader.OpenError(), ENOENT);

  // Refused at once, never waited on: a FIFO nobody writes to.
  const test::Fifo fifo(dir.Path() + "/fifo.txt");
  EXPECT_FALSE(reader.Open(fifo.Path()));
  // For a non-regular file, OpenError holds the reader's own code where an errno would be.
  EXPECT_EQ(reader.OpenError(), kTextFileNotRegular);
  EXPECT_EQ(TextLineReader::CountLines(fifo.Path()), -1);
  EXPECT_FALSE(fifo.Released());
}

}  // namespace
}  // namespace v2
