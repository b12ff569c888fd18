/*
 * Tokeniser and helpers for settings and command text. ParseToken copies one quoted or unquoted
 * token, counting UTF-8 characters rather than bytes against the limit, and reports length and
 * quote errors through the Reporter with secret values hidden. Unescape expands a fixed set of
 * backslash escapes, and DirectoryOf trims a drive-letter path to its directory.
 */
#include "settings/parse_token.h"

#include "platform/text.h"
#include "services/reporter.h"
#include "settings/secret_settings.h"

namespace v2 {

namespace {

// Whether the character at text[i] ends an unquoted token.
bool EndsToken(std::string_view text, std::size_t i, std::string_view separators) {
  const char c = text[i];
  for (std::size_t k = 0; k < separators.size(); ++k) {
    // A doubled pair such as "||" in separators counts as one entry, and the pair is skipped over
    // as a whole. With separators "||", text "a|b" goes on past the bar, but in "a||b" the first
    // bar ends the token.
    const bool doubled = k + 1 < separators.size() && separators[k + 1] == separators[k];
    if (separators[k] == c) {
      if (!doubled) return true;
      if (i + 1 < text.size() && text[i + 1] == c) return true;
    }
    if (doubled) ++k;
  }
  return false;
}

// Continuation bytes carry 10 in their top two bits; any other byte starts a character.
bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Byte length of the UTF-8 character starting at text[i].
std::size_t CharLength(std::string_view text, std::size_t i) {
  // A character runs to the next lead byte or the text end, so stray continuation bytes join the
  // character before them.
  std::size_t n = 1;
  while (i + n < text.size() && !IsLeadByte(text[i + n])) ++n;
  return n;
}

// Leaves room for the terminator that limit counts: a limit of 8 keeps 7 characters.
void CutToLimit(std::string& dest, std::size_t limit) { CutToChars(dest, limit - 1); }

// The text as a message shows it: `name` in its place when given, and never
// the value of a secret setting.
std::string Printable(std::string_view text, std::string_view name) {
  return name.empty() ? WithSecretsHidden(text) : std::string(name);
}

}  // namespace

int ParseToken(Reporter& reporter, std::string_view text, std::size_t* end, std::string& dest,
               std::string_view separators, std::size_t limit, int flags, std::string_view name) {
  // A zero limit returns at once, leaving dest and end untouched.
  if (limit == 0) return 0;
  dest.clear();
  std::size_t stop = 0;
  auto finish = [&](int result) {
    if (end != nullptr) *end = stop;
    return result;
  };

  const bool quoted = !text.empty() && text[0] == '"';
  if ((flags & kTokenQuoteRequired) && !quoted) {
    reporter.Report(0, "Missing opening \" for: %s", Printable(text, name).c_str());
    return finish(-1);
  }

  std::size_t count = 0;  // characters copied
  if (!quoted) {
    std::size_t i = 0;
    for (;;) {
      // This check comes before the end test, so with limit 4 "abc" is taken, while "abcd" fails
      // and is cut to "abc".
      if (count >= limit) {
        CutToLimit(dest, limit);
        reporter.Report(0, "String Length Exceeded: %zu Max", limit);
        stop = i;
        return finish(-1);
      }
      if (i >= text.size()) break;
      if (EndsToken(text, i, separators)) {
        // stop points past the separator, so the caller resumes after it.
        stop = i + 1;
        return finish(0);
      }
      const std::size_t n = CharLength(text, i);
      dest.append(text.substr(i, n));
      i += n;
      ++count;
    }
    stop = i;
    // The text ran out without a separator: the result is 1 only for empty text, otherwise 0 with
    // stop at the text end.
    return finish(text.empty() ? 1 : 0);
  }

  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    // With kTokenEscapes, a quote right after a backslash is copied as text, and the backslash
    // before it is kept too.
    if (c == '"' && !((flags & kTokenEscapes) && text[i - 1] == '\\')) {
      if (count >= limit) {
        CutToLimit(dest, limit);
        reporter.Report(0, "String Length Exceeded: %zu Max", limit);
        stop = i;
        return finish(-1);
      }
      stop = i + 1;
      return finish(0);
    }
    // A quoted token that reaches the limit before its closing quote leaves the loop here. Its
    // text is cut below and the missing-quote message is the one reported.
    if (count >= limit) break;
    const std::size_t n = CharLength(text, i);
    dest.append(text.substr(i, n));
    i += n;
    ++count;
  }
  if (count >= limit) CutToLimit(dest, limit);
  reporter.Report(0, "Missing Ending \" for: %s", Printable(text, name).c_str());
  stop = i;
  return finish(-1);
}

std::size_t Unescape(std::string_view text, std::string& dest) {
  dest.clear();
  constexpr std::size_t kMax = kCommandCapacity - 1;
  std::size_t written = 0;
  std::size_t i = 0;
  // written counts characters, not bytes, up to 8195; each escape counts as one.
  while (i < text.size() && written < kMax) {
    char c = text[i];
    // A backslash at the very end, or one before any other character, is copied unchanged, and the
    // next character is handled as usual.
    if (c == '\\' && i + 1 < text.size()) {
      char out = 0;
      switch (text[i + 1]) {
        case '"': out = '"'; break;
        case '%': out = '%'; break;
        case '\\': out = '\\'; break;
        case 'n': out = '\n'; break;
        case 'r': out = '\r'; break;
        case 't': out = '\t'; break;
        default: break;
      }
      // 0 marks "no escape"; none of the six escapes yields NUL, so 0 is free for that purpose.
      if (out != 0) {
        dest.push_back(out);
        i += 2;
        ++written;
        continue;
      }
    }
    const std::size_t n = CharLength(text, i);
    dest.append(text.substr(i, n));
    i += n;
    ++written;
  }
  return written;
}

int DirectoryOf(std::string& path) {
  const std::size_t start = (!path.empty() && path[0] == '"') ? 1 : 0;
  const std::size_t root = start + 3;  // just past "X:\"
  // The path needs something after the root, and that something must not be a quote. "C:\" alone
  // and a quoted "C:\" both return 0.
  if (path.size() <= root || path[start + 1] != ':' || path[start + 2] != '\\' || path[root] == '"') return 0;
  const char drive = ToUpperAscii(path[start]);
  if (drive < 'A' || drive > 'Z') return 0;
  // Examples: "C:\dir\file" is cut at index 6 to "C:\dir". "C:\file" has its last backslash at
  // root - 1, so it keeps the root "C:\". A path that starts with a quote gets its quote back
  // after the cut.
  std::size_t cut = path.rfind('\\');
  if (cut < root) cut = root - 1;  // no further backslash: keep the root's
  path.resize(cut == root - 1 ? root : cut);
  if (start == 1) path.push_back('"');
  return 1;
}

}  // namespace v2
