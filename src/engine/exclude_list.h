#pragma once
// The names an engine run leaves out (/E), and the seam through which an /E
// argument that refers to a list file is read.

#include <string>
#include <string_view>
#include <vector>

#include "services/reporter.h"

namespace v2 {

// Exclude specs in the order given. Each is kept as its name part: the text
// up to the last ":" and then up to the last "\" is dropped, so C:\TEMP\*.TMP
// acts as *.TMP in every directory; a spec with no name left is not kept.
class ExcludeList {
 public:
  // Returns whether the spec was kept.
  bool Add(std::string_view spec);
  void Clear();

  const std::vector<std::string>& Specs() const { return specs_; }
  bool Empty() const { return specs_.empty(); }
  // Whether any kept spec holds "*" or "?".
  bool HasWildcards() const { return wildcards_; }

  bool operator==(const ExcludeList&) const = default;

 private:
  std::vector<std::string> specs_;
  bool wildcards_ = false;
};

// Resolves the argument of /E: plain text is one spec; a tagged-file
// reference ("<file" with optional "@" line or tag ranges) names a list file
// whose selected lines yield the specs.
class ExcludeListReader {
 public:
  virtual ~ExcludeListReader() = default;
  // 0: `text` is no file reference (the caller keeps it as one spec).
  // 1: it was a reference; the specs it yields were appended to `specs`
  //    (possibly none).
  // -1: an error was reported (bad reference, unreadable file); nothing was
  //    appended.
  virtual int Read(std::string_view text, std::vector<std::string>& specs) = 0;
};

// Whether text (after leading blanks) is written as a tagged-file reference:
// "<" or a double quote followed by "<".
bool LooksLikeFileReference(std::string_view text);

// The reader used until list files can be read: plain text passes, a file
// reference is reported as unavailable and fails, so a run never goes on as
// if the list had been applied.
class UnavailableExcludeListReader final : public ExcludeListReader {
 public:
  explicit UnavailableExcludeListReader(Reporter& reporter) : reporter_(reporter) {}
  int Read(std::string_view text, std::vector<std::string>& specs) override;

 private:
  Reporter& reporter_;
};

}  // namespace v2
