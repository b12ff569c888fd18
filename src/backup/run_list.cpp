/*
 * Formats what the main display shows for a backup run: the progress line of the node being worked
 * on and the five result lines with their totals. The helpers append counts only when they are
 * non-zero and add the plural "s" from two upward.
 */
#include "backup/run_list.h"

#include "platform/text.h"

namespace v2 {

namespace {

constexpr std::size_t kProgressChars = 299;

// Callers pass only non-zero counts here, so 1 gives "" and 2 or more give "s".
const char* Plural(std::uint32_t count) { return count >= 2 ? "s" : ""; }

// ":" and the non-zero counts of directories and files, or nothing.
std::string DirsAndFiles(std::uint32_t dirs, std::uint32_t files) {
  // For example, dirs 0 and files 3 give ":  3 Files"; dirs 1 and files 0 give ":  1 Dir".
  if (dirs == 0 && files == 0) return {};
  std::string text = ":";
  if (dirs != 0) text += Format("  %u Dir%s", dirs, Plural(dirs));
  if (files != 0) text += Format("  %u File%s", files, Plural(files));
  return text;
}

}  // namespace

std::string ListedPath(std::string_view text) {
  // The text must start with a quote; for text `"Backup/Mail" -d` the result is Backup/Mail, while
  // an unclosed quote gives an empty string.
  if (text.empty() || text[0] != '"') return {};
  const std::size_t end = text.find('"', 1);
  return end == std::string_view::npos ? std::string() : std::string(text.substr(1, end - 1));
}

std::string ProgressLine(const RunNode* node, char s, char b, std::string_view controlFilePath) {
  // Copied into a std::string so Format gets a NUL-terminated path.
  const std::string path(controlFilePath);
  const char* p = path.c_str();
  const int line = node != nullptr ? node->line : 0;
  std::string text;
  // A null node takes code -1 and so the default case, which shows only the quoted control file
  // path.
  switch (node != nullptr ? node->code : -1) {
    case kRunMake: text = Format("Make Directories (%c->%c): \"%s\" (Line %d)", s, b, p, line); break;
    case kRunClean: text = Format("Clean Intermediate (%c): \"%s\" (Line %d)", s, p, line); break;
    case kRunTotal: text = Format("Total Files (%c): \"%s\" (Line %d)", s, p, line); break;
    case kRunCopy: text = Format("Copy Files (%c->%c): \"%s\" (Line %d)", s, b, p, line); break;
    // A Delete step names the backup letter first, with the arrow pointing from source to backup,
    // because it removes backup files that do not match the source.
    case kRunDelete: text = Format("Delete Files (%c<-%c): \"%s\" (Line %d)", b, s, p, line); break;
    default: text = Format("\"%s\"", p); break;
  }
  CutToChars(text, kProgressChars);
  return text;
}

std::vector<std::string> ResultLines(const RunTotals& t) {
  std::vector<std::string> lines;
  std::string make = "Make New or Add Source Directories to Backup";
  if (t.directoriesMade != 0) make += Format(":  %u Dir%s", t.directoriesMade, Plural(t.directoriesMade));
  lines.push_back(make);
  std::string clean = "Clean Intermediate Files on Source";
  if (t.filesCleaned != 0) clean += Format(":  %u File%s", t.filesCleaned, Plural(t.filesCleaned));
  lines.push_back(clean);
  std::string total = "Total Size of All Copy Files on Source";
  // %g keeps large totals short, so 1500000000 bytes show as 1.5e+09.
  if (t.totalBytes != 0) total += Format(":  %g Bytes", t.totalBytes);
  lines.push_back(total);
  // Every one of the five lines is always present; only its counts are left out when they are
  // zero.
  lines.push_back("Copy New/Modified Source Files to Backup" + DirsAndFiles(t.directoriesCopied, t.filesCopied));
  lines.push_back("Delete Non-Matching Backup Files vs Source" + DirsAndFiles(t.directoriesDeleted, t.filesDeleted));
  return lines;
}

}  // namespace v2
