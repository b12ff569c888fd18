// The maker's update pages as the update check reads them: the directory
// key's token (which becomes part of a URL below the home page), the
// version line with its checksum, and the host and index file name of a
// URL taken from the page.
//
// Input: the page.

#include "fuzz_support.h"
#include "platform/text.h"
#include "update/update_page.h"

namespace {

constexpr std::string_view kHome = "https://vellory2.example.org/";

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// What TextBehindKey gives is one line's text, taken from the page.
void CheckBehind(std::string_view page, const std::optional<std::string>& behind) {
  if (!behind) return;
  FUZZ_CHECK(page.find(*behind) != std::string_view::npos, "text not taken from the page");
  FUZZ_CHECK(behind->find('\n') == std::string::npos, "text runs past its line");
  FUZZ_CHECK(v2::CharCount(*behind) <= v2::kUpdateLineChars, "text longer than a line piece");
}

void CheckDirectory(std::string_view behind) {
  const std::optional<std::string> token = v2::DirectoryToken(behind);
  if (!token) return;
  FUZZ_CHECK(!token->empty() && token->size() <= v2::kUpdateNameChars, "token length out of range");
  FUZZ_CHECK(token->front() != '/' && token->find("..") == std::string::npos, "token leaves the home page");
  for (const char c : *token) {
    const auto u = static_cast<unsigned char>(c);
    FUZZ_CHECK(u > 0x20 && u < 0x7f && c != '\\' && c != '?' && c != '#', "token holds a forbidden character");
  }
  // The directory's URL stays on the maker's host.
  FUZZ_CHECK(v2::UrlHost(std::string(kHome) + *token) == v2::UrlHost(kHome), "token changes the host");
}

void CheckVersion(std::string_view behind) {
  const std::optional<v2::UpdateVersion> version = v2::ParseVersionLine(behind);
  if (!version) return;
  FUZZ_CHECK(version->major >= 0 && version->minor >= 0, "negative version");
  FUZZ_CHECK(version->sha256.empty() || version->sha256.size() == 64, "checksum of the wrong length");
  for (const char c : version->sha256) FUZZ_CHECK(IsLowerHex(c), "checksum not lower-case hex");
}

// A URL's host names the local index file: it must stay one file name.
void CheckHost(std::string_view url) {
  const std::string host = v2::UrlHost(url);
  FUZZ_CHECK(host.size() <= url.size(), "host longer than the URL");
  FUZZ_CHECK(host.find_first_of("/?#@") == std::string::npos, "host holds a path, query or user part");
  const std::string index = v2::IndexFileName(host);
  FUZZ_CHECK(index.size() == host.size() + std::string_view("_files.htm").size(), "index name length");
  FUZZ_CHECK(index.find('/') == std::string::npos && index.find('\0') == std::string::npos,
             "index name is no single file name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page = v2::fuzz::AsText(data, size);
  const v2::UpdateIdentity identity;

  const std::optional<std::string> directory = v2::TextBehindKey(page, identity.DirectoryKey());
  CheckBehind(page, directory);
  CheckDirectory(directory ? std::string_view(*directory) : page);

  const std::optional<std::string> version = v2::TextBehindKey(page, identity.VersionKey());
  CheckBehind(page, version);
  CheckVersion(version ? std::string_view(*version) : page);

  CheckHost(page.substr(0, page.find('\n')));
  return 0;
}
