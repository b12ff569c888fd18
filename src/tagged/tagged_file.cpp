#include "tagged/tagged_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/text.h"
#include "services/refused_file.h"
#include "services/reporter.h"
#include "settings/c_number.h"
#include "settings/parse_token.h"
#include "tagged/text_line_reader.h"

namespace v2 {

namespace {

constexpr int kTagged = Reporter::kTaggedFile;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// What may follow a tag's name where a line defines it.
bool EndsTagName(char c) { return c == '+' || c == '-' || c == ';' || c == ':' || IsWhiteSpace(c); }

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) { return text.substr(SkipWhiteSpace(text, 0)); }

}  // namespace

std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
  return pos;
}

std::string_view TrimWhiteSpace(std::string_view text) { return TrimRight(TrimLeft(text)); }

// ParseCNumber reads into a 32-bit value. On failure both used and the result are 0, so callers
// test used rather than the value.
long ReadNumber(std::string_view text, std::size_t& used) {
  std::size_t pos = 0;
  std::int32_t value = 0;
  used = ParseCNumber(text, pos, value) ? pos : 0;
  return used == 0 ? 0 : value;
}

TaggedFile::ReferenceParts TaggedFile::SplitReference(std::string_view name) {
  // "@" and "=" count only behind the last "." so that a directory name may hold them.
  ReferenceParts parts;
  // Example: "dir.x/a.txt@top:end=3" gives file "dir.x/a.txt", from "top", to "end" and repeat
  // "3". The dot in "dir.x" is passed over because only the last dot counts.
  parts.file = name;
  const std::size_t dot = name.rfind('.');
  const std::size_t from = dot == std::string_view::npos ? 0 : dot;
  if (const std::size_t at = name.rfind('@'); at != std::string_view::npos && at >= from) {
    parts.hasAt = true;
    parts.from = TrimLeft(name.substr(at + 1));
    parts.file = TrimRight(name.substr(0, at));
  }
  // The "=" is taken from whichever part ends the reference: the "@" part when there is one,
  // searched whole, and otherwise the file name past its last dot.
  std::string_view& beforeRepeat = parts.hasAt ? parts.from : parts.file;
  const std::size_t repeatFrom = parts.hasAt ? 0 : from;
  if (const std::size_t eq = beforeRepeat.rfind('='); eq != std::string_view::npos && eq >= repeatFrom) {
    parts.hasRepeat = true;
    parts.repeat = TrimLeft(beforeRepeat.substr(eq + 1));
    beforeRepeat = TrimWhiteSpace(beforeRepeat.substr(0, eq));
  }
  if (parts.hasAt) {
    // Only an "@" part has a range, and its last colon splits it into from and to.
    if (const std::size_t colon = parts.from.rfind(':'); colon != std::string_view::npos) {
      parts.hasTo = true;
      parts.to = TrimWhiteSpace(parts.from.substr(colon + 1));
      parts.from = TrimWhiteSpace(parts.from.substr(0, colon));
    }
  }
  return parts;
}

bool TaggedFile::SetLineRange(TaggedFileContext& context, const ReferenceParts& parts) const {
  const long start = parts.from.empty() ? 1 : LineReference(context, parts.from);
  if (start < 1) {
    reporter_.Report(kTagged, "Line Number < 1: %ld", start);
    return false;
  }
  context.startLine = context.endLine = context.currentLine = start;
  if (parts.hasTo) {
    long end = 0;
    if (!parts.to.empty()) {
      end = LineReference(context, parts.to);
      if (end < 1) {
        reporter_.Report(kTagged, "Line Number < 1: %ld", end);
        return false;
      }
    } else {
      // An empty to, as in "@3:", runs to the file's last line.
      end = CountLines(context.fileName);
      if (end < 0) {
        reporter_.Report(kTagged, "Unable to Open Input File: \"%s\"", context.fileName.c_str());
        return false;
      }
    }
    context.endLine = end;
  }
  // An empty file under "@:" also fails here, because its end of 0 is below the start of 1.
  if (context.startLine > context.endLine) {
    reporter_.Report(kTagged, "File Tag1>Tag2: %ld > %ld", context.startLine, context.endLine);
    return false;
  }
  context.count = context.endLine - context.startLine + 1;
  return true;
}

bool TaggedFile::SetRepeat(TaggedFileContext& context, std::string_view repeatPart) const {
  // The repeat count itself must be at least 1; an empty file then simply
  // delivers nothing, however often it is repeated.
  std::size_t used = 0;
  const long repeat = ReadNumber(repeatPart, used);
  long total = 0;
  // The number must fill the whole part apart from trailing white space, so "=2x" fails. With a
  // count of 3, "=2" gives 6 deliveries, and AdvanceLine takes them through the range twice.
  if (used == 0 || SkipWhiteSpace(repeatPart, used) != repeatPart.size() || repeat < 1 ||
      __builtin_mul_overflow(context.count, repeat, &total)) {
    reporter_.Report(kTagged, "Invalid # in file=# format: \"%s=%s\"", context.fileName.c_str(),
                     std::string(repeatPart).c_str());
    return false;
  }
  context.count = total;
  return true;
}

std::string TaggedFile::ResolveFile(const std::string& fileName) const {
  const std::string_view name = Unquoted(fileName);
  // A drive-letter path goes through DriveFiles::ToHost. Without a host path the result is empty,
  // and TextLineReader::Open fails on an empty path with ENOENT.
  if (name.size() >= 2 && IsLetter(name[0]) && name[1] == ':') return files_.ToHost(name).value_or(std::string());
  std::string host(name);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

bool TaggedFile::OpenLines(const std::string& fileName, TextLineReader& reader) const {
  if (reader.Open(ResolveFile(fileName))) return true;
  // Reported first, a refusal's reason wins over the caller's general
  // "Unable to Open" message that follows.
  ReportRefusedFile(reporter_, kTagged, reader.OpenError(), fileName);
  return false;
}

long TaggedFile::CountLines(const std::string& fileName) const {
  TextLineReader reader;
  if (!OpenLines(fileName, reader)) return -1;
  long n = 0;
  // Counts lines as ReadLine will see them, so a line longer than TextLineReader::kMaxLineChars
  // counts as several.
  for (std::string line; reader.Next(line);) ++n;
  return n;
}

int TaggedFile::Open(std::string_view text, TaggedFileContext& context) const {
  // The context is reset first, so nothing from a previous reference survives and plain text keeps
  // the defaults: an empty file name and a count of 1.
  context = TaggedFileContext{};
  text = TrimWhiteSpace(text);
  if (text.empty()) return 0;

  std::string reference;
  // A quoted reference, starting with a quote and then "<", is extracted as one token by
  // ParseToken. Other text not starting with "<" is not a reference.
  if (text.size() >= 2 && text[0] == '"' && text[1] == '<') {
    if (ParseToken(reporter_, text, nullptr, reference, kListSeparators, kCommandCapacity, 0) < 0) return -1;
  } else if (text[0] == '<') {
    reference = std::string(text);
  } else {
    return 0;
  }

  std::string name = reference.substr(SkipWhiteSpace(reference, 1));
  CutToChars(name, kCommandCapacity - 1);
  const ReferenceParts parts = SplitReference(name);
  context.fileName = std::string(parts.file);

  if (parts.hasAt && !SetLineRange(context, parts)) return -1;
  // The file is counted even when there is an "@" range, so an unreadable file fails at Open
  // rather than at the first ReadLine.
  const long lines = CountLines(context.fileName);
  if (lines < 0) {
    reporter_.Report(kTagged, "Unable to Open Input File: \"%s\"", context.fileName.c_str());
    return -1;
  }
  if (!parts.hasAt) context.count = context.endLine = lines;
  if (parts.hasRepeat && !SetRepeat(context, parts.repeat)) return -1;
  return 0;
}

bool TaggedFile::ReadLine(TaggedFileContext& context, std::string& line) const {
  if (context.HasFile()) {
    if (context.currentLine < 1) {
      reporter_.Report(kTagged, "Invalid Line #: %ld: ", context.currentLine);
      return false;
    }
    // Opened afresh for every line: a file changed between lines is seen as changed.
    TextLineReader reader;
    if (!OpenLines(context.fileName, reader)) {
      reporter_.Report(kTagged, "Unable to Open Input File: \"%s\"", context.fileName.c_str());
      return false;
    }
    // Reads from the first line up to currentLine. A file that has shrunk since Open is reported
    // at its first missing line number.
    for (long n = 1; n <= context.currentLine; ++n) {
      if (!reader.Next(line)) {
        reporter_.Report(kTagged, "Invalid Line #: %ld: ", n);
        return false;
      }
    }
    context.lastLineRead = context.currentLine;
    // The delivered text starts behind the tag prefix, so ":top ; A 1" becomes "A 1".
    line.erase(0, CleanLine(line));
  }
  return true;
}

void TaggedFile::AdvanceLine(TaggedFileContext& context) {
  // A range of 2 to 4, for example, is read as 2, 3, 4, 2, 3, ... for as long as deliveries
  // remain.
  if (++context.currentLine > context.endLine) context.currentLine = context.startLine;
}

std::size_t TaggedFile::CleanLine(std::string& line) {
  // The earlier of the first CR or LF and the first "//" wins, and npos from either search loses
  // to any position that was found.
  std::size_t cut = line.find_first_of("\r\n");
  cut = std::min(cut, line.find("//"));
  if (cut != std::string::npos) line.resize(cut);
  line.resize(TrimRight(line).size());
  return TagPrefixLength(line);
}

std::size_t TaggedFile::TagPrefixLength(std::string_view line) {
  std::size_t i = SkipWhiteSpace(line, 0);
  if (i >= line.size()) return i;

  // ":name", then white space and an optional ";".
  if (line[i] == ':' && i + 1 < line.size() && (IsLetter(line[i + 1]) || line[i + 1] == '_')) {
    ++i;
    while (i < line.size() && IsNameChar(line[i])) ++i;
    i = SkipWhiteSpace(line, i);
    if (i < line.size() && line[i] == ';') i = SkipWhiteSpace(line, i + 1);
    // ":loop ; x" returns the position of "x". ":9" is not a tag, because the name must start with
    // a letter or "_".
    return i;
  }

  // "name:" followed by white space or the end of the line.
  std::size_t j = i;
  while (j < line.size() && IsNameChar(line[j])) ++j;
  // A colon followed by other text, as in "a:b", is not a tag, so the line is left whole.
  if (j < line.size() && line[j] == ':' && (j + 1 == line.size() || IsWhiteSpace(line[j + 1])))
    return SkipWhiteSpace(line, j + 1);
  return i;
}

long TaggedFile::FindTag(const TaggedFileContext& context, std::string_view text, std::size_t nameLength) const {
  TextLineReader reader;
  if (!OpenLines(context.fileName, reader)) {
    reporter_.Report(kTagged, "Unable to Open File: \"%s\"", context.fileName.c_str());
    return 0;
  }
  const std::string_view tag = text.substr(0, nameLength);
  std::string line;
  for (long number = 1; reader.Next(line); ++number) {
    std::string_view rest = TrimLeft(line);
    // rest is already trimmed, so a nonzero prefix length means the line carries a tag in one of
    // the two forms.
    if (TagPrefixLength(rest) == 0) continue;
    if (rest.front() == ':') rest.remove_prefix(1);
    // Names are compared without regard to case and must end at this point, so tag "ab" matches
    // "AB:" but not "abc:". The first matching line wins.
    if (StartsWithNoCase(rest, tag) && (rest.size() == tag.size() || EndsTagName(rest[tag.size()]))) return number;
  }
  reporter_.Report(kTagged, "Tag Not Found: %s", std::string(text).c_str());
  return 0;
}

long TaggedFile::LineReference(const TaggedFileContext& context, std::string_view text) const {
  std::size_t i = SkipWhiteSpace(text, 0);
  std::size_t used = 0;
  long value = 0;
  if (i < text.size() && IsLetter(text[i])) {
    std::size_t j = i + 1;
    while (j < text.size() && IsNameChar(text[j])) ++j;
    // FindTag has already reported a missing tag or an unreadable file, so -1 is returned without
    // a second message.
    value = FindTag(context, text.substr(i), j - i);
    if (value < 1) return -1;
    i = SkipWhiteSpace(text, j);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      const bool minus = text[i] == '-';
      i = SkipWhiteSpace(text, i + 1);
      const long offset = ReadNumber(text.substr(i), used);
      i += used;
      value = minus ? value - offset : value + offset;
    }
  } else {
    value = ReadNumber(text.substr(i), used);
    i += used;
  }
  if (value < 1) {
    reporter_.Report(kTagged, "Invalid Line #: %ld: ", value);
    return -1;
  }
  i = SkipWhiteSpace(text, i);
  if (i < text.size()) {
    reporter_.Report(kTagged, "Invalid Tag Format at: %s", std::string(text.substr(i)).c_str());
    return -1;
  }
  return value;
}

}  // namespace v2
