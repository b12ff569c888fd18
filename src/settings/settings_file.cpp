/*
 * Writes and reads the settings file through the registered section owners. Compose joins each
 * owner's section in kFileOrder after a one-line comment header. WriteSettings clears the
 * read-only attribute, writes the file with mode 0600 and sets it read-only again. ReadSettings
 * first switches every owner off with "[]", then passes each line to ReadLine. ReadLine offers the
 * line to the owners in the same order until nothing more is consumed, counts failed lines and
 * stops early on EXIT or QUIT.
 */
#include "settings/settings_file.h"

#include <array>

#include "platform/file_attributes.h"
#include "platform/file_lock.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "services/program_info.h"
#include "services/refused_file.h"
#include "services/reporter.h"
#include "settings/parse_token.h"
#include "settings/secret_settings.h"

namespace v2 {

namespace {

// Sections as they stand in the file, and the order their handlers see each line.
constexpr std::array<SectionSlot, 7> kFileOrder = {
    SectionSlot::Options,  SectionSlot::Vellory2, SectionSlot::DisplayPositions,
    SectionSlot::DateTime, SectionSlot::Internet, SectionSlot::LogErrors,
    SectionSlot::Help};

// Longest piece of a line handed to the handlers.
constexpr std::size_t kLineChars = kCommandCapacity - 1;

}  // namespace

std::string SettingsFile::Compose() const {
  std::string out = Format("// %s.exe %s %s %s INI file by %s\n", kProductName, kProductDescription, kVersionText,
                           kProgramDate, kAuthorText);
  out += "\n";
  for (SectionSlot slot : kFileOrder)
    if (const SectionOwner* owner = registry_.Owner(slot)) owner->WriteSection(out);
  return out;
}

std::string SettingsFile::Directory() const {
  const auto slash = path_.rfind('/');
  // With no slash the file is in the working directory, given as "."; "/x" gives "/" rather than
  // an empty string.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path_.substr(0, slash);
}

void SettingsFile::RemoveLeftovers() const {
  FileLock writers;
  // Leftovers are removed only when LockDirectory returns 0; otherwise the pass is skipped.
  if (writers.LockDirectory(Directory()) == 0) RemoveTextFileLeftovers(path_);
}

int SettingsFile::WriteSettings() {
  // Where the directory cannot be locked (some network file systems) the
  // write goes on without: a clean-up then never runs there either.
  FileLock cleanups;
  cleanups.LockDirectory(Directory(), FileLock::kWaitAsLongAsHeld);
  // The attribute is reset only for an existing regular file. If the reset fails, nothing is
  // written.
  if (HostFileExists(path_) == PathKind::kFile && SetHostAttributes(path_, kAttrNormal) != 0) {
    reporter_.Report(0, "Failed Set Normal Attributes for Control File: %s", path_.c_str());
    return 0;
  }
  // Owner-only: the reset program's keys (often a login) are kept here.
  if (const int error = WriteTextFile(path_, Compose(), 0600); error != 0) {
    if (!ReportRefusedFile(reporter_, 0, error, path_))
      reporter_.Report(0, "Failed to Write Control File: %s", path_.c_str());
    return 0;
  }
  // The file is made read-only again until the next write; the result of this call does not change
  // the return value.
  SetHostAttributes(path_, kAttrReadOnly);
  return 1;
}

SettingsFile::ReadResult SettingsFile::ReadSettings() {
  header_.clear();
  failedLines_ = 0;
  std::string text;
  if (const int error = ReadWholeFile(path_, text); error != 0) {
    if (!ReportRefusedFile(reporter_, 0, error, path_))
      reporter_.Report(0, "Failed to Open Control File: %s", path_.c_str());
    return ReadResult::kUnreadable;
  }
  for (SectionSlot slot : kFileOrder) {
    if (SectionOwner* owner = registry_.Owner(slot)) {
      std::size_t pos = 0;
      // Every owner starts switched off, so lines before the first header reach no parser.
      owner->HandleSection("[]", pos);
    }
  }
  TextLines lines(text, kLineChars);
  std::string_view line;
  while (lines.Next(line)) {
    bool exit = false;
    // An EXIT line is still counted first, so errors on that same line show in failedLines_.
    if (!ReadLine(line, exit)) ++failedLines_;
    if (exit) return ReadResult::kExit;
  }
  return failedLines_ > 0 ? ReadResult::kLinesFailed : ReadResult::kRead;
}

bool SettingsFile::ReadLine(std::string_view line, bool& exit) {
  line.remove_prefix(SkipBlanks(line, 0));
  line = line.substr(0, line.find('\r'));  // a lone CR ends the line too

  if (!line.empty() && line[0] == '[') {
    // A "[" line without "]" keeps the previous header.
    if (const auto close = line.find(']'); close != std::string_view::npos) {
      header_ = std::string(line.substr(0, close + 1));
      CutToChars(header_, kCommandCapacity);
    }
  }
  // Blank lines, and lines before any header, are passed over without error.
  if (header_.empty() || line.empty()) return true;

  bool taken = true;
  std::size_t pos = 0;
  bool first = true;
  std::size_t before = 0;
  while (pos < line.size()) {
    // A pass that left pos where it was means no owner took the text. The rest is reported only
    // when it holds at least three characters and neither its second nor third is "/", so short
    // remnants and "//" comments stay silent.
    if (!first && pos == before) {
      const std::string_view rest = line.substr(pos);
      if (CharCount(rest) >= 3 && rest[1] != '/' && rest[2] != '/') {
        reporter_.Report(0, "Invalid command for header %s: %s", header_.c_str(), WithSecretsHidden(rest).c_str());
        taken = false;
      }
      break;
    }
    first = false;
    before = pos;
    // Each owner sees the same line and pos in turn and may move pos past what it handled; its
    // active state decides whether it parses at all.
    for (SectionSlot slot : kFileOrder) {
      SectionOwner* owner = registry_.Owner(slot);
      if (owner == nullptr) continue;
      const int r = owner->HandleSection(line, pos);
      // EXIT or QUIT ends the line and the whole read at once; owners after Options do not see
      // that pass.
      if (slot == SectionSlot::Options && r == SectionOwner::kExit) {
        exit = true;
        return taken;
      }
      // A negative result marks the line failed, but the remaining owners still run.
      if (r < 0) taken = false;
    }
    pos = SkipBlanks(line, pos);
  }
  return taken;
}

}  // namespace v2
