// The tokeniser and its companions: ParseToken with every separator set,
// limit and flag combination, Unescape and DirectoryOf.
//
// Input: one byte choosing separators and flags, one byte choosing the
// limit, then the text.

#include "fuzz_support.h"
#include "platform/text.h"
#include "settings/parse_token.h"

namespace {

using v2::fuzz::AsText;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void CheckParseToken(std::string_view text, std::string_view separators, std::size_t limit, int flags) {
  v2::Reporter reporter;
  std::string dest = "left over";
  std::size_t end = 12345;
  const int result = v2::ParseToken(reporter, text, &end, dest, separators, limit, flags);
  FUZZ_CHECK(result == -1 || result == 0 || result == 1, "result out of range");
  FUZZ_CHECK(end <= text.size(), "end past the text");
  FUZZ_CHECK(v2::CharCount(dest) <= limit - 1, "token longer than its capacity");
  FUZZ_CHECK((result == -1) == reporter.Pending(), "an error without a message, or a message without one");
  if (!(flags & v2::kTokenQuoteRequired)) FUZZ_CHECK((result == 1) == text.empty(), "result 1 is for an empty text");
  // The token is the text's own characters, cut at a character boundary.
  const std::size_t from = (!text.empty() && text[0] == '"') ? 1 : 0;
  FUZZ_CHECK(text.substr(from, dest.size()) == dest, "token is not taken from the text");
  const std::size_t after = from + dest.size();
  FUZZ_CHECK(dest.empty() || after >= text.size() || !IsContinuation(text[after]), "token cut inside a character");
  // Without an error the token ends where the separator or closing quote was consumed.
  if (result == 0 && !text.empty()) FUZZ_CHECK(end >= after, "end before the token's end");

  std::string again;
  FUZZ_CHECK(v2::ParseToken(reporter, text, nullptr, again, separators, limit, flags) == result,
             "end pointer changes the result");
  FUZZ_CHECK(again == dest, "end pointer changes the token");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  v2::fuzz::Fields fields(AsText(data, size));
  const unsigned char choice = fields.Byte();
  const unsigned char limitByte = fields.Byte();
  const std::string_view text = fields.Rest();

  static constexpr std::string_view kOwnSeparators = "//;;,";  // a doubled pair among single ones
  const std::string_view sets[] = {v2::kCommandSeparators, v2::kListSeparators, kOwnSeparators, ""};
  const std::string_view separators = sets[choice & 3];
  const int flags = (choice >> 2) & 3;
  // Small limits reach the edges; the program's own capacities too.
  const std::size_t limit = limitByte == 0 ? v2::kCommandCapacity : limitByte == 1 ? v2::kPathCapacity : limitByte % 16;
  if (limit > 0) CheckParseToken(text, separators, limit, flags);

  {
    std::string dest;
    const std::size_t written = v2::Unescape(text, dest);
    FUZZ_CHECK(written <= v2::kCommandCapacity - 1, "unescaped text past its capacity");
    // Stray continuation bytes count as characters of their own there.
    FUZZ_CHECK(v2::CharCount(dest) <= written, "more characters written than counted");
  }
  {
    std::string path(text);
    const int result = v2::DirectoryOf(path);
    FUZZ_CHECK(result == 0 || result == 1, "result out of range");
    if (result == 0) {
      FUZZ_CHECK(path == text, "path changed without a directory");
    } else {
      const std::size_t kept = path.size() - (path[0] == '"' ? 1 : 0);
      FUZZ_CHECK(text.substr(0, kept) == std::string_view(path).substr(0, kept), "directory is not a prefix");
    }
  }
  return 0;
}
