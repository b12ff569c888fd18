/*
 * Parses the text of the update pages and builds the names and texts tied to the program's
 * identity. TextBehindKey finds a key in a page, piece by piece. DirectoryToken and
 * ParseVersionLine read what follows that key. UrlHost and IndexFileName turn an address into a
 * host and then into a file name.
 */
#include "update/update_page.h"

#include "platform/text.h"

namespace v2 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal digits at pos, at most nine (a version number fits an int).
std::optional<int> TakeNumber(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    // The tenth digit fails the number: "123456789" gives 123456789, "1234567890" gives nothing,
    // and so does text with no digit.
    if (pos - start == 9) return std::nullopt;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return value;
}

bool EndsDirectoryToken(char c) {
  static constexpr std::string_view kEnds = " \";!,><|";
  return kEnds.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

std::string UpdateIdentity::DirectoryKey() const { return "Update_Directory_" + versionPrefix; }

std::string UpdateIdentity::VersionKey() const { return programName + "_" + versionPrefix; }

std::string UpdateIdentity::SetupFileName(const UpdateVersion& v) const {
  // A program name "P", prefix "V" and version 3.7 give "P_V3-7_Setup.deb".
  return Format("%s_%s%d-%d_Setup.deb", programName.c_str(), versionPrefix.c_str(), v.major, v.minor);
}

std::string UpdateIdentity::MenuText(const UpdateVersion& v) const {
  return Format("&Install %s Program Update: %s%d-%d -> %s%d-%d", programName.c_str(), versionPrefix.c_str(),
                currentMajor, currentMinor, versionPrefix.c_str(), v.major, v.minor);
}

bool UpdateIdentity::IsNewer(const UpdateVersion& v) const {
  // Compares major first, then minor: against a current 2-9, 3-0 is newer and 2-9 is not.
  return v.major > currentMajor || (v.major == currentMajor && v.minor > currentMinor);
}

std::optional<std::string> TextBehindKey(std::string_view page, std::string_view key, const std::atomic<bool>* abort) {
  std::size_t pos = 0;
  while (pos < page.size()) {
    if (abort != nullptr && abort->load()) return std::nullopt;
    std::string_view rest = page.substr(pos);
    // Each piece holds at most kUpdateLineChars characters and ends after a line feed, so an
    // overlong line is searched in several pieces.
    std::string_view piece = rest.substr(0, BytesOfChars(rest, kUpdateLineChars));
    const std::size_t feed = piece.find('\n');
    if (feed != std::string_view::npos) piece = piece.substr(0, feed + 1);
    pos += piece.size();

    std::size_t first = 0;
    while (first < piece.size() && IsWhiteSpace(piece[first])) ++first;
    piece.remove_prefix(first);
    std::size_t cut = piece.find('\n');
    // A piece without a line feed is cut at its first carriage return. The key may sit anywhere in
    // what is left, and the text after it is returned.
    if (cut == std::string_view::npos) cut = piece.find('\r');
    piece = piece.substr(0, cut);

    const std::size_t at = piece.find(key);
    if (at != std::string_view::npos) return std::string(piece.substr(at + key.size()));
  }
  return std::nullopt;
}

std::optional<std::string> DirectoryToken(std::string_view behindKey) {
  // Accepts an optional "=" and then a quoted or bare token: "=\"up/v2\" rest" and "=up/v2>" both
  // give "up/v2".
  if (!behindKey.empty() && behindKey.front() == '=') behindKey.remove_prefix(1);
  std::string_view token;
  if (!behindKey.empty() && behindKey.front() == '"') {
    const std::size_t close = behindKey.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    token = behindKey.substr(1, close - 1);
  } else {
    std::size_t end = 0;
    while (end < behindKey.size() && !EndsDirectoryToken(behindKey[end])) ++end;
    token = behindKey.substr(0, end);
  }
  // A leading slash, "..", a backslash, "?", "#" or any byte outside printable ASCII rejects the
  // token, which Run appends to the home URL.
  if (token.empty() || token.size() > kUpdateNameChars || token.front() == '/' ||
      token.find("..") != std::string_view::npos)
    return std::nullopt;
  for (const char c : token) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7e || c == '\\' || c == '?' || c == '#') return std::nullopt;
  }
  return std::string(token);
}

std::optional<UpdateVersion> ParseVersionLine(std::string_view behindKey) {
  UpdateVersion v;
  std::size_t pos = 0;
  const std::optional<int> major = TakeNumber(behindKey, pos);
  if (!major || pos >= behindKey.size()) return std::nullopt;
  // Any single character separates the numbers, so "3.7" and "3-7" both give major 3 and minor 7.
  ++pos;  // the separator, whatever it is
  const std::optional<int> minor = TakeNumber(behindKey, pos);
  if (!minor) return std::nullopt;
  v.major = *major;
  v.minor = *minor;

  pos = SkipBlanks(behindKey, pos);
  static constexpr std::string_view kChecksum = "sha256=";
  if (!StartsWithNoCase(behindKey.substr(pos), kChecksum)) return v;
  pos += kChecksum.size();
  std::size_t end = pos;
  while (end < behindKey.size() && IsHex(behindKey[end])) ++end;
  // A checksum that is not exactly 64 hex digits is dropped, and the version is returned without
  // one.
  if (end - pos != 64) return v;
  for (std::size_t i = pos; i < end; ++i) v.sha256.push_back(ToLowerAscii(behindKey[i]));
  return v;
}

std::string UrlHost(std::string_view url) {
  std::size_t start = 0;
  if (StartsWithNoCase(url, "https://"))
    start = 8;
  else if (StartsWithNoCase(url, "http://"))
    start = 7;
  else
    return {};
  std::string_view authority = url.substr(start);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    return std::string(authority.substr(1, close - 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

std::string IndexFileName(std::string_view host) {
  std::string name;
  for (const char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '-';
    // Anything other than letters, digits, "." and "-" becomes "_": the host "::1" gives
    // "___files.htm".
    name.push_back(plain ? c : '_');
  }
  return name + "_files.htm";
}

}  // namespace v2
