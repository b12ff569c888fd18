/*
 * Loads, checks, composes and writes the current control file. ReadLines decodes the file as UTF-8
 * or Latin-1 and splits it into ControlLines. ReadControlFile classifies those lines through
 * ControlReading to fill the summary (header, D.EXE path, allowed-drive masks and which actions
 * have placeholder lines). LoadControlLines keeps the lines themselves for editing.
 * WriteControlFile builds the text in ComposeText: a new comments block, then either the fresh
 * layout or a rewrite of the given lines with the program's own blocks replaced. It writes that
 * text and reads the result back through both readers, so dexePath_ and allowed_ from the last
 * read or setter are what a save writes.
 */
#include "backup/control_file.h"

#include <algorithm>

#include "backup/control_reader.h"
#include "backup/selection_tree.h"
#include "platform/clock.h"
#include "platform/full_path.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/utf8_repair.h"
#include "services/program_info.h"
#include "services/refused_file.h"
#include "services/reporter.h"
#include "settings/date_time_format.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

// Lines are read in pieces that fit the 8196-character line buffer.
constexpr std::size_t kLineChars = kCommandCapacity - 1;

// Appended directly after the closing quote of the control directory's line, so the leading space
// separates it; used only when that line carries no options of its own.
constexpr std::string_view kOwnExclusions = " \"/ed.ini\" \"/evellory*.ini\" \"/evellory2.ini\"";
// Written after the iarg example line, whose quoting CleanRems chooses.
constexpr std::string_view kCleanRemsAfterFirst[] = {
    "REM To use iarg, copy to a new line before the desired Clean command. Multiple iarg allowed.",
    "REM \"?:\\sources\\*.ncb\"",
    "REM \"?:\\bes\\m7\\buildlog.*\"",
};
constexpr std::string_view kActionRems[] = {
    "REM May be mixed Non-System Directory or File Specifications",
    "REM carg=/fm/a-s/cp/s/rs/nf/e",
    "REM darg=/fm/a-s/del/s/rs/nm/e",
    "REM To use carg/darg, copy to a new line before the desired command. Multiple carg/darg allowed.",
    "REM carg/darg are cleared after a file save from the Select Directories Dialog.",
};

// The header's default date text: short day name, month/day, the year modulo 100 in two digits,
// then the time with minutes and seconds zero-padded.
std::string DefaultDateTimeText() {
  const LocalTime t = SystemClock().Now();
  return Format("%s %d/%d/%02d %d:%02d:%02d", ShortDayName(t.dayOfWeek), t.month, t.day, t.year % 100, t.hour, t.minute,
                t.second);
}

// Every written line goes through here, so the output always uses "\n" endings.
void Line(std::string& out, std::string_view text) {
  out.append(text);
  out.push_back('\n');
}

// The Clean block's remarks; a new file quotes the iarg example.
void CleanRems(std::string& out, bool quotedExample) {
  // The block always ends with an empty line; quoted is true only for FreshLayout, while rewrites
  // write the unquoted form.
  Line(out, "REM Must be all Non-System File Specifications, Wildcards allowed");
  Line(out, quotedExample ? "REM \"iarg=/fm/a-s/del/s/e\"" : "REM iarg=/fm/a-s/del/s/e");
  for (std::string_view rem : kCleanRemsAfterFirst) Line(out, rem);
  out.push_back('\n');
}

void ActionRems(std::string& out) {
  for (std::string_view rem : kActionRems) Line(out, rem);
  out.push_back('\n');
}

// The counting readers take a line whose first or second character is "?".
bool HasPlaceholderMark(std::string_view t) { return (!t.empty() && t[0] == '?') || (t.size() > 1 && t[1] == '?'); }

// Text from the third character on: a path without its drive letter.
std::string_view AfterDrive(std::string_view path) { return path.size() > 2 ? path.substr(2) : std::string_view(); }

// One line per checked directory, the drive letter written as "?"; its own
// directory line keeps the control and settings files out of the backup.
// Returns whether a line named the control directory.
bool SelectedLines(std::string& out, const SelectionTree& selection, std::string_view controlDir) {
  // Becomes true once any checked node is the control directory, so FreshLayout does not add a
  // second line for it.
  bool named = false;
  for (const SelectionNode& node : selection.Nodes()) {
    if (!node.checked) continue;
    // Compares from the third character on, so "C:\Data" and "?:\Data" match whatever drive each
    // names.
    const bool isControlDir = EqualsNoCase(AfterDrive(node.text), AfterDrive(controlDir));
    std::string line = "\"" + node.text + "\"";
    if (!node.options.empty()) {
      // A node's own options win; the exclusions are added only when it has none.
      line += " " + node.options;
    } else if (isControlDir) {
      line += kOwnExclusions;
    }
    named = named || isControlDir;
    // Index 1 is the drive letter just after the opening quote, e.g. "\"C:\\Data\"" becomes
    // "\"?:\\Data\"".
    if (line.size() > 1) line[1] = '?';
    Line(out, line);
  }
  return named;
}

// The lines a written control file gets from the program, whatever it held.
struct OwnLines {
  // ComposeText replaces its first character with "?".
  std::string controlDir;  // the file's directory, "?" for its drive
  std::string dexeLine;
  std::string headerLine;
  std::string allowedBlock;                  // the three mask lines and an empty line
  // Left null by ComposeText when the tree is empty, which keeps the old path lines in a rewrite.
  const SelectionTree* selection = nullptr;  // when it has directories
};

void CommentsBlock(std::string& out, const std::string& fullPath) {
  // With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
  const std::string fileName = fullPath.substr(fullPath.rfind('\\') + 1);
  Line(out, "[Comments]");
  Line(out, Format("Source to Backup Directories defined in \"%s\"", fullPath.c_str()));
  Line(out, "Made by Vellory2, the personal data backup program; see its help for this file's layout");
  // Without a dot, rfind gives npos and min turns it into the name's length: "Home.ini" splits
  // into "Home" and ".ini", while "Home" splits into "Home" and "".
  const std::size_t dot = std::min(fileName.rfind('.'), fileName.size());
  Line(out, Format("Use: [Drive:\\Path\\]%s File=[Drive:\\Path\\]%s%s any_vellory2_arguements", kProductName,
                   fileName.substr(0, dot).c_str(), fileName.substr(dot).c_str()));
  Line(out, "Lines to be processed must start with ?:\\");
  Line(out, "D.EXE is a standalone program and is not used by Vellory2, only Vellory");
  Line(out, "D.EXE is included for backwards compatability only");
  Line(out, "D.EXE and Vellory2 Arguement Lines are iarg= carg= and darg=");
  out.push_back('\n');
}

// A new file: every block, the selected directories (or the control file's
// own directory) as its lines.
void FreshLayout(std::string& out, const OwnLines& own) {
  Line(out, "[D.EXE]");
  Line(out, own.dexeLine);
  out.push_back('\n');
  Line(out, "[Header]");
  Line(out, own.headerLine);
  out.push_back('\n');
  Line(out, "[Allowed Drives]");
  out += own.allowedBlock;
  Line(out, "[Clean]");
  CleanRems(out, true);
  Line(out, "[Total Mkdir Copy Delete]");
  ActionRems(out);
  bool named = false;
  if (own.selection != nullptr) {
    named = SelectedLines(out, *own.selection, own.controlDir);
    out.push_back('\n');
  }
  // A bare root such as "?:\" has three characters and gets no line; a deeper directory gets its
  // own line only when no selected line named it.
  if (!named && own.controlDir.size() > 3) {
    Line(out, "\"" + own.controlDir + "\"" + std::string(kOwnExclusions));
    out.push_back('\n');
  }
}

// Old lines the rewrite replaces: up to the next heading, or in [Clean]
// up to the first clean line or argument line (a heading that also names
// other actions may start with their carg or darg line).
enum class Skip { None, ToHeading, CleanPreamble };

// The blocks a file has already; the rewrite adds the others after [Header].
struct PresentBlocks {
  bool allowedDrives = false;
  bool clean = false;
};

// Only headings are looked at; a heading counts for [Clean] when any of the actions it names is
// Clean.
PresentBlocks BlocksOf(const ControlReading& reading) {
  PresentBlocks present;
  for (const ReadLine& line : reading.Lines()) {
    if (line.role != LineRole::kHeading) continue;
    present.allowedDrives = present.allowedDrives || line.block == Block::kAllowedDrives;
    present.clean = present.clean || (line.actions & (1u << kClean)) != 0;
  }
  return present;
}

// Where the old [Clean] preamble ends.
bool EndsCleanPreamble(std::string_view kept) {
  // The first line kept after the old [Clean] remarks is a placeholder path or an iarg, carg or
  // darg line.
  return HasPlaceholderMark(kept) || StartsWithNoCase(kept, "iarg") || StartsWithNoCase(kept, "carg") ||
         StartsWithNoCase(kept, "darg");
}

// Writes a heading of the old file and what the program puts below it;
// returns which of the old lines below it go.
Skip RewriteHeading(std::string& out, const ControlLine& line, const ReadLine& read, const OwnLines& own,
                    PresentBlocks present) {
  // The old [Comments] heading and its lines are dropped, because CommentsBlock has already
  // written a new block at the top.
  if (read.block == Block::kComments) return Skip::ToHeading;
  Line(out, line.text);
  constexpr unsigned kSelectedActions = (1u << kMake) | (1u << kTotal) | (1u << kCopy) | (1u << kDelete);
  if (read.block == Block::kDexe) {
    Line(out, own.dexeLine);
    out.push_back('\n');
    return Skip::ToHeading;
  }
  if (read.block == Block::kHeader) {
    Line(out, own.headerLine);
    out.push_back('\n');
    // Blocks the old file lacks are inserted right after the header, in this order.
    if (!present.allowedDrives) {
      Line(out, "[Allowed Drives]");
      out += own.allowedBlock;
    }
    if (!present.clean) {
      Line(out, "[Clean]");
      CleanRems(out, false);
    }
    return Skip::ToHeading;
  }
  if (read.block == Block::kAllowedDrives) {
    // The stored masks replace the old ASD=, ABD= and AMBD= lines.
    out += own.allowedBlock;
    return Skip::ToHeading;
  }
  // Checked before the selection case, so a heading that names Clean along with other actions
  // keeps its old lines after the preamble and gets no directory lines.
  if (read.actions & (1u << kClean)) return Skip::CleanPreamble;
  // Without a selection these headings return None and keep their old path lines unchanged.
  if (own.selection != nullptr && (read.actions & kSelectedActions) != 0) {
    ActionRems(out);
    SelectedLines(out, *own.selection, own.controlDir);
    out.push_back('\n');
    return Skip::ToHeading;
  }
  return Skip::None;
}

// An existing file: its own lines kept, the program's blocks written anew.
void RewriteLines(std::string& out, const ControlLines& lines, const OwnLines& own) {
  // reading.Lines() is indexed in step with lines, one ReadLine for each ControlLine.
  const ControlReading reading(lines);
  const PresentBlocks present = BlocksOf(reading);
  Skip skip = Skip::None;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ReadLine& read = reading.Lines()[i];
    if (read.role != LineRole::kHeading) {
      if (skip == Skip::ToHeading) continue;
      if (skip == Skip::CleanPreamble) {
        // The old remarks are dropped until the first kept line, and the fresh remarks are written
        // just above it.
        if (!EndsCleanPreamble(read.text)) continue;
        CleanRems(out, false);
        skip = Skip::None;
      }
      Line(out, lines[i].text);
      continue;
    }
    // A [Clean] block with no kept lines still gets its remarks before the next heading.
    if (skip == Skip::CleanPreamble) CleanRems(out, false);
    skip = RewriteHeading(out, lines[i], read, own, present);
  }
  // The same holds when the [Clean] block is the last block in the file.
  if (skip == Skip::CleanPreamble) CleanRems(out, false);
}

}  // namespace

ControlFile::ControlFile(Reporter& reporter, const DriveFiles& files)
    : reporter_(reporter), files_(files), dateTimeText_(DefaultDateTimeText) {}

void ControlFile::SetProgramDirectory(std::string windowsDirectory) {
  // The trailing backslash lets DexeFromLine append "d.exe" directly.
  if (!windowsDirectory.empty() && windowsDirectory.back() != '\\') windowsDirectory.push_back('\\');
  programDirectory_ = std::move(windowsDirectory);
}

std::string ControlFile::ApplyProgramDrive(std::string path) const {
  // Only paths with a drive letter are changed: "D:\x.ini" with program directory "C:\Prog\" gives
  // "C:\x.ini".
  if (path.size() > 1 && path[1] == ':' && !programDirectory_.empty()) path[0] = programDirectory_[0];
  return path;
}

std::optional<std::string> ControlFile::ProgramPath(std::string_view path) const {
  auto full = FullPath(files_, path);
  if (!full) return std::nullopt;
  return ApplyProgramDrive(std::move(*full));
}

int ControlFile::ReadLines(const std::string& windowsPath, ControlLines& lines) const {
  lines.clear();
  const auto host = files_.ToHost(windowsPath);
  // No host path is reported as ENOENT, like a missing file.
  if (!host) return ENOENT;
  std::string bytes;
  if (const int error = ReadWholeFile(*host, bytes); error != 0) return error;
  const std::string text = Utf8OrLatin1(bytes);
  TextLines reader(text, kLineChars);
  for (std::string_view line; reader.Next(line);) {
    lines.push_back(MakeControlLine(line));
    // Each piece keeps the reader's Continues() flag for the piece just read.
    lines.back().continues = reader.Continues();
  }
  return 0;
}

void ControlFile::ReadKeyLine(int key, std::string_view value) {
  std::string* const masks[] = {&allowed_.source, &allowed_.backup, &allowed_.multiple};
  // Keys 0 to 2 select the source, backup and multiple masks; other keys and empty values are
  // ignored, so an empty "ASD=" keeps the earlier mask.
  if (key < 0 || key > 2 || value.empty()) return;
  std::string copy(value);
  CutToChars(copy, kMaskLength);
  *masks[key] = std::move(copy);
}

std::string ControlFile::DexeFromLine(std::string_view line) const {
  std::string path;
  ControlLineToken(reporter_, line, path, nullptr);  // a token error keeps what was read
  if (path.empty()) path = programDirectory_ + "d.exe";
  // A path that does not end in "\D.EXE" is treated as a directory: "C:\Tools" becomes
  // "C:\Tools\d.exe".
  if (path.size() < 6 || !EndsWithNoCase(path, "\\D.EXE")) path += "\\d.exe";
  return ApplyProgramDrive(std::move(path));
}

void ControlFile::TakeAllowedDrives(const ControlLines& lines) {
  const ControlReading reading(lines);
  for (const ReadLine& line : reading.Lines())
    if (line.role == LineRole::kDriveKey) ReadKeyLine(line.driveKey, line.value);
}

int ControlFile::ReadControlFile(std::string_view given) {
  // The summary is reset first so a failed read leaves no stale header, D.EXE path or action
  // presence; allowed_ is not reset, so its masks change only where a key line replaces them.
  header_.clear();
  dexePath_.clear();
  linesPresent_.fill(-1);
  valid_ = false;

  const auto path = ProgramPath(given);
  if (!path) return 0;
  ControlLines lines;
  if (const int error = ReadLines(*path, lines); error != 0) {
    // ReportRefusedFile may report the error itself; the generic message appears only when it does
    // not.
    if (!ReportRefusedFile(reporter_, Reporter::kPlain, error, *path))
      reporter_.Message("INI File Not Found: \"%s\"", path->c_str());
    return 0;
  }

  bool valid = false;
  const ControlReading reading(lines);
  for (const ReadLine& line : reading.Lines()) {
    switch (line.role) {
      // A file is valid once any heading is [D.EXE] or names at least one action.
      case LineRole::kHeading: valid = valid || line.block == Block::kDexe || line.actions != 0; break;
      case LineRole::kHeaderText: header_ = std::string(line.text); break;
      case LineRole::kDexePath: dexePath_ = DexeFromLine(line.text); break;
      case LineRole::kDriveKey: ReadKeyLine(line.driveKey, line.value); break;
      case LineRole::kBlank: break;
      default:
        // Counted as the file was always counted: a "?" first or second.
        if (HasPlaceholderMark(line.text))
          for (int a = 0; a < kActionCount; ++a)
            if (line.actions & (1u << a)) linesPresent_[a] = 0;
    }
  }

  // On failure path_ keeps its old value, and any masks read from the file stay in allowed_.
  if (!valid) {
    header_.clear();
    dexePath_.clear();
    reporter_.Message("Invalid INI Control file data: %s", std::string(given).c_str());
    return 0;
  }
  path_ = *path;
  valid_ = true;
  return 1;
}

int ControlFile::LoadControlLines(std::string_view given) {
  const std::string shown(given);
  // An empty name is handled as ENOENT and reported with the generic message.
  const auto path = given.empty() ? std::nullopt : ProgramPath(given);
  ControlLines lines;
  if (const int error = path ? ReadLines(*path, lines) : ENOENT; error != 0) {
    if (!path || !ReportRefusedFile(reporter_, Reporter::kPlain, error, *path))
      reporter_.Message("Failed to Load INI file data: %s", shown.c_str());
    return 0;
  }
  // lines_ and the change flags are replaced before the emptiness check, so an empty file still
  // replaces the loaded lines and returns 0.
  lines_ = std::move(lines);
  changes_.dexe = false;
  changes_.content = false;
  loadedPath_ = *path;
  if (lines_.empty()) {
    reporter_.Message("Failed to Load INI file data: %s", shown.c_str());
    return 0;
  }
  return static_cast<int>(lines_.size());
}

std::string ControlFile::ComposeText(const ControlLines& lines, const SelectionTree* selection,
                                     const std::string& fullPath) const {
  OwnLines own;
  own.controlDir = fullPath;
  DirectoryOf(own.controlDir);
  own.controlDir[0] = '?';
  // With no date function set, the header line gets empty date text.
  const std::string dateTime = dateTimeText_ ? dateTimeText_() : std::string();
  // With no D.EXE path, the line points at d.exe in the control file's own directory; otherwise
  // the stored path gets "?" for its drive, e.g. "C:\Tools\d.exe" becomes "\"?:\\Tools\\d.exe\"".
  own.dexeLine = dexePath_.empty() ? "\"" + own.controlDir + (own.controlDir.back() == '\\' ? "" : "\\") + "d.exe\""
                                   : "\"?" + dexePath_.substr(1) + "\"";
  own.headerLine = Format("*** Source Files to Backup Control Program %s ***", dateTime.c_str());
  Line(own.allowedBlock, "ASD=" + FullMask(allowed_.source));
  Line(own.allowedBlock, "ABD=" + FullMask(allowed_.backup));
  Line(own.allowedBlock, "AMBD=" + FullMask(allowed_.multiple));
  own.allowedBlock.push_back('\n');
  if (selection != nullptr && selection->Size() > 0) own.selection = selection;

  std::string out;
  CommentsBlock(out, fullPath);
  if (lines.empty())
    FreshLayout(out, own);
  else
    RewriteLines(out, lines, own);
  return out;
}

int ControlFile::WriteControlFile(const ControlLines& lines, SelectionTree* selection, std::string_view given,
                                  char sourceLetter) {
  if (given.empty()) return -2;
  std::string name(given);
  // ".ini" is added unless the name already ends with it and has at least four characters: "home"
  // becomes "home.ini".
  if (!(CharCount(name) >= 4 && EndsWithNoCase(name, ".ini"))) name += ".ini";

  const auto full = ProgramPath(name);
  // A path of three characters or fewer, such as a bare root "C:\", is rejected.
  if (!full || full->size() <= 3) {
    reporter_.Message("Invalid INI File Path: %s", name.c_str());
    return -2;
  }
  const std::string fileName = full->substr(full->rfind('\\') + 1);
  const std::string baseName = fileName.substr(0, fileName.rfind('.'));
  // The base name is compared without regard to case, so any casing of the product's own name is
  // refused.
  if (EqualsNoCase(baseName, kProductName)) {
    reporter_.Message("Illegal User INI Filename: %s.ini", baseName.c_str());
    return -2;
  }

  const std::string text = ComposeText(lines, selection, *full);
  const auto host = files_.ToHost(*full);
  if (const int error = host ? WriteTextFile(*host, text) : ENOENT; error != 0) {
    if (!ReportRefusedFile(reporter_, Reporter::kPlain, error, *full))
      reporter_.Message("Unable to open INI File: %s", full->c_str());
    return -2;
  }
  // Set before the read-back, so path_ names the written file even if reading it back fails.
  path_ = *full;

  // Reading back with both readers makes the summary and lines_ match exactly what was written.
  if (ReadControlFile(*full) == 0 || LoadControlLines(*full) == 0) return -2;
  if (selection != nullptr) selection->MarkTreeFromControlLines(lines_, sourceLetter, changes_);
  // Cleared after the tree is marked, so a successful save leaves no unsaved changes.
  changes_.Clear();
  return 0;
}

int ControlFile::IsControlFile(std::string_view given, char sourceLetter) const {
  if (given.empty()) return 0;
  std::string path(given);
  // Unlike ProgramPath, no program-drive rule is applied here: only a leading "?" becomes the
  // source letter.
  if (path[0] == '?') path[0] = sourceLetter;
  const auto full = FullPath(files_, path);
  ControlLines lines;
  if (!full || ReadLines(*full, lines) != 0) return 0;
  const ControlReading reading(lines);
  // Only a [D.EXE] heading counts here; a heading that names only actions makes ReadControlFile
  // accept a file but not this check.
  for (const ReadLine& line : reading.Lines())
    if (line.role == LineRole::kHeading && line.block == Block::kDexe) return 1;
  return 0;
}

}  // namespace v2
