#pragma once
// What the update check reads from the maker's pages and the names it makes:
// the directory key and its token, the version line with the package's
// checksum, the newer-than test, the setup file, menu and index file names.
// Pure text work: it runs on the update thread and reports nothing.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/program_info.h"

namespace v2 {

// Lines are read in pieces of at most this many characters.
inline constexpr std::size_t kUpdateLineChars = 8195;
// URLs and file names taken from a page: at most this many characters.
inline constexpr std::size_t kUpdateNameChars = 259;

struct UpdateVersion {
  int major = 0;
  int minor = 0;
  std::string sha256;  // 64 lower-case hex digits; empty when the line has none
};

// The running program and what its names are made of.
struct UpdateIdentity {
  std::string programName = kProductName;
  std::string versionPrefix = "V";
  int currentMajor = 2;
  int currentMinor = 98;

  std::string DirectoryKey() const;                         // "Update_Directory_V"
  std::string VersionKey() const;                           // "Vellory2_V"
  std::string SetupFileName(const UpdateVersion& v) const;  // "Vellory2_V2-99_Setup.deb"
  std::string MenuText(const UpdateVersion& v) const;       // "&Install Vellory2 Program Update: V2-98 -> V2-99"
  bool IsNewer(const UpdateVersion& v) const;
};

// The text behind the first occurrence of `key` in the first line that holds
// it. A line is read in pieces of at most kUpdateLineChars characters ending
// at a line feed; each piece has its leading white space skipped and is cut
// at its line feed or, without one, at its first carriage return. Nothing
// when no line holds the key, or once `abort` is set.
std::optional<std::string> TextBehindKey(std::string_view page, std::string_view key,
                                         const std::atomic<bool>* abort = nullptr);

// Behind the directory key: one "=" skipped, then one token (quoted, or ended
// by a blank, a quote, ;!,><| or a control character), at most
// kUpdateNameChars characters. Nothing for an empty or too long token, or one
// that would leave the home page's path ("/" first, "\", "?", "#", "..",
// bytes below 0x21 or above 0x7e).
std::optional<std::string> DirectoryToken(std::string_view behindKey);

// Behind the version key: major, one character, minor (decimal digits), then
// optionally blanks and "sha256=" with exactly 64 hex digits. Nothing when
// either number is missing or out of range; a malformed checksum leaves
// sha256 empty.
std::optional<UpdateVersion> ParseVersionLine(std::string_view behindKey);

// The host of an "http://" or "https://" URL (without port or user part);
// empty when the text is not such a URL.
std::string UrlHost(std::string_view url);

// The local index file's name for a host: "<host>_files.htm", with anything
// but letters, digits, "." and "-" in the host written as "_".
std::string IndexFileName(std::string_view host);

}  // namespace v2
