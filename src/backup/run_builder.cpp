/*
 * Builds the run list that the controller walks, from the loaded control file, the drive letters
 * and the action states. BuildRunList checks the drives, may ask about the usual pair, locks the
 * backup drives, checks every engine line, and only then appends header and command nodes. The
 * passes follow a fixed order: verify source, Make per backup letter, Clean, verify each backup,
 * Total, then Copy and Delete per backup. ForEachPlaceholderLine feeds both the up-front checks
 * and each pass, while ProcessControlLines decides per action code what a line becomes. A MakePlan
 * turns Make into a dry run whose planned directories count as existing in later checks.
 */
#include "backup/run_builder.h"

#include "backup/clean_reach.h"
#include "backup/control_check.h"
#include "backup/control_lines.h"
#include "backup/control_reader.h"
#include "platform/copy_support.h"
#include "platform/file_operations.h"
#include "platform/text.h"
#include "services/failure_box.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

// The control-file keyword each code follows, as an action.
Action SectionAction(int code) {
  // Any code not listed, including the header code, also reads the Copy section's lines.
  switch (code) {
    case kRunMake: return kMake;
    case kRunClean: return kClean;
    case kRunTotal: return kTotal;
    case kRunDelete: return kDelete;
    default: return kCopy;  // both verify passes and Copy
  }
}

// The first character is overwritten, so the path must not be empty; "Q:\Data" with 'D' becomes
// "D:\Data".
std::string OnDrive(std::string path, char letter) {
  path[0] = letter;
  return path;
}

// A trailing backslash goes, except the root's: "C:\" stays a directory.
void Strip(std::string& path) {
  // "D:\Data\" becomes "D:\Data", while "D:\" (size 3) is kept.
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
}

}  // namespace

bool MakePlan::Has(std::string_view path) const {
  std::string_view bare = path;
  // Only one trailing backslash is dropped, and the comparison ignores case, so "e:\a\" matches a
  // planned "E:\A".
  if (bare.size() > 3 && bare.back() == '\\') bare.remove_suffix(1);
  for (const Directory& directory : directories_)
    if (EqualsNoCase(directory.path, bare)) return true;
  return false;
}

bool RunBuilder::Active(Action action) const {
  // Both conditions are needed: a state above kNo and a LinesPresent result of 0 for that action.
  return settings_.State(action) > kNo && control_.LinesPresent(action) == 0;
}

std::string RunBuilder::ActionNames() const {
  // Indexed by the Action value, so the order must match the enum; with Make and Copy active the
  // result is "Verify, Make, Copy".
  static constexpr const char* kNames[kActionCount] = {", Make", ", Clean", ", Total", ", Copy", ", Delete"};
  std::string names = "Verify";
  for (int a = 0; a < kActionCount; ++a)
    if (Active(static_cast<Action>(a))) names += kNames[a];
  return names;
}

std::string RunBuilder::Description(char source, char backup) const {
  const std::string names = ActionNames();
  if (!UsesBackup()) return Format("Execute: %s for Source %c", names.c_str(), source);
  return Format("Execute: %s for Source %c -> Backup %c", names.c_str(), source, backup);
}

void RunBuilder::AppendHeader(char source, char backup) {
  RunNode node;
  // The controller reads the source from text[0] and the backup from text[1].
  node.text = {source, backup};
  node.controlFilePath = control_.Path();
  node.code = kRunHeader;
  list_.push_back(std::move(node));
}

int RunBuilder::BuildRunList() {
  // Cleared so that an Abort chosen during an earlier build does not stop this run.
  abort_ = false;
  RunDrives drives;
  if (drives_.CheckRunDrives(drives) < 0) return -2;
  // A dry run asks nothing: it says the run would be refused.
  if (usualPair_ != nullptr &&
      !usualPair_->Permits(reporter_, ui_, settings_.source, settings_.backup, plan_ == nullptr))
    return -2;
  // No other run works on the backup drives from here on (Make writes first).
  if (guard_ != nullptr && guard_->Lock(drives.backupChecked ? drives.backupLetters : std::string()) < 0) return -2;
  // Clean alone needs no verification; anything else (or nothing) does.
  const bool verify = UsesBackup() || Active(kTotal) || !Active(kClean);
  // A zero result from loading ends the build before any node is appended.
  if (control_.LoadControlLines(control_.Path()) == 0) return -2;
  // Reset here because Make adds to directoriesMade while the build runs.
  totals_ = RunTotals{};
  if (CheckEngineLines() < 0) return -2;

  const char source = ToUpperAscii(settings_.source);
  // Without a checked backup drive the pair has no backup letter.
  const std::string letters = drives.backupChecked ? drives.backupLetters : std::string(" ");
  const auto letter = [](char c) { return ToUpperAscii(c); };
  char backup = letter(letters[0]);
  AppendHeader(source, backup);

  if (verify && ProcessControlLines(kRunVerifySource, source, backup) < 0) return -2;
  // A declined or failed Make ends Make for that drive only; its message
  // stays pending, so the run is reported as failed in the end.
  if (Active(kMake)) {
    for (char b : letters) {
      backup = letter(b);
      AppendHeader(source, backup);
      // The count before and after shows whether this drive needs a sync. The pass result is
      // ignored, so the remaining letters still get their Make.
      const std::uint32_t made = totals_.directoriesMade;
      ProcessControlLines(kRunMake, source, backup);
      if (guard_ != nullptr && totals_.directoriesMade != made) guard_->Sync(backup);
    }
  }
  // Clean runs once, under the backup letter that the Make loop left, or the first letter.
  if (Active(kClean) && ProcessControlLines(kRunClean, source, backup) < 0) return -2;
  // The pass order is fixed: every backup drive is verified before anything
  // is totalled, copied or deleted.
  const auto perBackup = [&](int code) {
    for (char b : letters) {
      backup = letter(b);
      AppendHeader(source, backup);
      if (ProcessControlLines(code, source, backup) < 0) return false;
    }
    return true;
  };
  if (drives.backupChecked && !perBackup(kRunVerifyBackup)) return -2;
  if (Active(kTotal) && ProcessControlLines(kRunTotal, source, backup) < 0) return -2;
  if (Active(kCopy) && !perBackup(kRunCopy)) return -2;
  if (Active(kDelete) && !perBackup(kRunDelete)) return -2;
  // A closing header with '*' follows the passes when several backup drives take part.
  if (drives.multiple) AppendHeader(source, '*');
  return 0;
}

PathKind RunBuilder::SourceDirectory(std::string& path) const {
  // A path that names a file is reduced to its directory and checked again.
  PathKind exists = files_.FileExists(path);
  if (exists == PathKind::kFile) {
    DirectoryOf(path);
    exists = files_.FileExists(path);
  }
  return exists;
}

int RunBuilder::AppendNode(std::string text, int code, int line) {
  // A cut command line could lose an exclusion or a match option and then
  // copy or delete what the user never meant: refuse it instead.
  if (CharCount(text) >= kCommandCapacity) {
    reporter_.Message("String Length Exceeded: %d Max", static_cast<int>(kCommandCapacity));
    return -2;
  }
  // The control-file path is left empty; only header nodes carry it.
  list_.push_back(RunNode{std::move(text), {}, code, line});
  return 0;
}

int RunBuilder::ForEachPlaceholderLine(int code, const std::function<int(const PlaceholderLine&)>& visit) const {
  const Action action = SectionAction(code);
  // Relies on the code ordering: codes below kRunClean get no arguments and no argument line.
  const bool engineCode = code >= kRunClean;
  const ControlReading reading(control_.Lines());
  PlaceholderLine placeholder;
  // Every read line is counted, skipped ones included, so number is the line's position in the
  // file from 1.
  int number = 0;
  for (const ReadLine& line : reading.Lines()) {
    ++number;
    // Each line carries one bit per action; lines outside this action's sections are skipped.
    if ((line.actions & (1u << action)) == 0) continue;
    if (line.role == LineRole::kBrokenPath) {
      std::string token;
      // The token is parsed again only to report why the path is broken.
      ControlLineToken(reporter_, line.text, token, nullptr);  // reports why
      return -2;
    }
    if (line.role != LineRole::kPath) continue;
    placeholder.number = number;
    placeholder.token = line.token;
    placeholder.extras = line.extras;
    placeholder.arguments = engineCode ? std::string(reading.Arguments(line, action)) : std::string();
    placeholder.argumentsLine = engineCode ? line.argumentsLine[action] : 0;
    // The first non-zero result ends the walk. This includes -1 and 1 from Make, which stop the
    // rest of that pass.
    if (const int result = visit(placeholder); result != 0) return result;
  }
  return 0;
}

int RunBuilder::CheckOptionWords(const PlaceholderLine& line) const {
  const struct {
    std::string_view text;
    int number;
  } parts[] = {{line.arguments, line.argumentsLine}, {line.extras, line.number}};
  for (const auto& part : parts) {
    std::string word;
    const int found = FirstPathWord(reporter_, part.text, word);
    // A negative result was already reported by FirstPathWord; a positive one means a plain word
    // was found.
    if (found < 0) return -2;
    if (found > 0) {
      reporter_.Message("Not an Option: \"%s\" in Line %d of \"%s\" (a path with blanks needs quotes)", word.c_str(),
                        part.number, control_.Path().c_str());
      return -2;
    }
  }
  return 0;
}

int RunBuilder::CheckCleanLine(const PlaceholderLine& line) const {
  // Clean lines are checked on the source drive, since Clean appends the source path only.
  const std::string path = OnDrive(line.token, ToUpperAscii(settings_.source));
  const CleanReach reach = ReachOfCleanPath(files_, path);
  if (reach.refusal == CleanReach::kNone) return 0;
  reporter_.Message("Clean %s: \"%s\" in Line %d of \"%s\"", CleanRefusalText(reach.refusal), path.c_str(), line.number,
                    control_.Path().c_str());
  return -2;
}

int RunBuilder::CheckEngineLines() const {
  // All active sections are checked before any pass, so a bad Delete line stops the build before
  // Make creates anything.
  for (const int code : {kRunMake, kRunClean, kRunTotal, kRunCopy, kRunDelete}) {
    if (!Active(SectionAction(code))) continue;
    const auto check = [this, code](const PlaceholderLine& line) {
      if (NamesVersionsFolder(line.token)) {
        reporter_.Message(
            "Versions Folder Refused: \"%s\" in Line %d of \"%s\" (the versions of the backup, never "
            "data)",
            line.token.c_str(), line.number, control_.Path().c_str());
        return -2;
      }
      // Make lines get only the versions-folder check.
      if (code == kRunMake) return 0;
      if (CheckOptionWords(line) < 0) return -2;
      return code == kRunClean ? CheckCleanLine(line) : 0;
    };
    if (ForEachPlaceholderLine(code, check) < 0) return -2;
  }
  return 0;
}

int RunBuilder::ProcessControlLines(int code, char s, char b) {
  return ForEachPlaceholderLine(code, [&](const PlaceholderLine& line) {
    std::string path = OnDrive(line.token, s);
    // The engine's command line: listed path, reference path (if any),
    // arguments and the line's extra options.
    const auto append = [&](const std::string& listed, const std::string* reference) {
      // Options are checked again for each pass before the line is built.
      if (CheckOptionWords(line) < 0) return -2;
      std::string text = Format("\"%s\"", listed.c_str());
      if (reference != nullptr) text += Format(" \"%s\"", reference->c_str());
      text += Format(" %s %s", line.arguments.c_str(), line.extras.c_str());
      return AppendNode(std::move(text), code, line.number);
    };
    switch (code) {
      case kRunVerifySource:
      case kRunVerifyBackup:
      case kRunMake:
      case kRunCopy:
      case kRunDelete: {
        Strip(path);
        const PathKind exists = SourceDirectory(path);
        // A missing path always fails. A path that is not a directory fails only for Copy, Delete
        // and the backup verification.
        if (exists == PathKind::kMissing ||
            (exists != PathKind::kDirectory && code != kRunMake && code != kRunVerifySource)) {
          if (code == kRunMake) return 0;
          reporter_.Message("Invalid Source Drive %c Directory: \"%s\"", s, path.c_str());
          return -2;
        }
        if (code == kRunVerifySource) return 0;
        if (code == kRunMake)
          return exists == PathKind::kDirectory ? MakeDirectory(OnDrive(path, b), line.number, b) : 0;
        const std::string backupPath = OnDrive(path, b);
        if (code == kRunVerifyBackup) {
          // The source itself behind another letter is no backup of it.
          if (Exists(backupPath) != PathKind::kDirectory || SameDirectory(path, backupPath)) {
            reporter_.Message("Invalid Backup Drive %c Directory: \"%s\"", b, backupPath.c_str());
            return -2;
          }
          return 0;
        }
        // Copy lists the source against the backup. Delete reverses them, so "D:\Data" with backup
        // 'E' gives "E:\Data" "D:\Data" and then the options.
        return code == kRunCopy ? append(path, &backupPath) : append(backupPath, &path);
      }
      case kRunTotal:
        Strip(path);
        // Unlike the passes above, Total does not reduce a file path to its directory: it must
        // name a directory.
        if (files_.FileExists(path) != PathKind::kDirectory) {
          reporter_.Message("Invalid Source Drive %c Directory: \"%s\"", s, path.c_str());
          return -2;
        }
        return append(path, nullptr);
      // Clean paths are passed on as written, with no stripping and no existence check.
      case kRunClean: return append(path, nullptr);
      default: return 0;
    }
  });
}

bool RunBuilder::SameDirectory(const std::string& a, const std::string& b) const {
  const auto hostA = files_.ToHost(a), hostB = files_.ToHost(b);
  // Both paths must map to host paths; a path that does not map gives false.
  return hostA && hostB && SameHostDirectory(*hostA, *hostB);
}

PathKind RunBuilder::Exists(const std::string& path) const {
  // Directories planned by a dry run count as existing before the disk is consulted.
  return plan_ != nullptr && plan_->Has(path) ? PathKind::kDirectory : files_.FileExists(path);
}

int RunBuilder::MakeDirectory(const std::string& path, int line, char backup) {
  // An existing directory returns 0 without counting.
  if (Exists(path) == PathKind::kDirectory) return 0;
  // The question is asked only outside a dry run and only when Make's state is kYesConfirm.
  if (plan_ == nullptr && settings_.State(kMake) == kYesConfirm) {
    ui_.Beep();
    const std::string question = Format("Create Directory: \"%s\"", path.c_str());
    if (ui_.Ask(question, "Create Directory", MessageButtons::YesNo, MessageIcon::Question) != MessageResult::Yes) {
      reporter_.Message("Create Directory Cancelled: \"%s\"", path.c_str());
      return -1;
    }
  }
  // Every missing parent below the root first, then the directory itself.
  const auto create = [&](const std::string& directory, bool parent) {
    if (plan_ == nullptr) return CreateOne(directory);
    plan_->Add({directory, line, backup, parent});
    return true;
  };
  // Searching from index 3 skips the root's backslash; "E:\A\B\C" yields the parents "E:\A" and
  // "E:\A\B", then the directory itself.
  for (std::size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
    const std::string parent = path.substr(0, cut);
    if (Exists(parent) != PathKind::kDirectory && !create(parent, true)) return 1;
  }
  if (!create(path, false)) return 1;
  // Only the line's own directory is counted, not the parents made on the way.
  ++totals_.directoriesMade;
  return 0;
}

bool RunBuilder::CreateOne(const std::string& path) {
  // The folders on a control line's path may be links of the user's own:
  // followed once, as the run's own folder, never below it.
  const std::size_t cut = path.rfind('\\');
  // cut > 2 keeps a root such as "D:" from being registered.
  if (cut != std::string::npos && cut > 2)
    if (const auto parent = files_.ToHost(path.substr(0, cut))) files_.Disk().AddRunFolder(*parent);
  const FileOperations operations(files_);
  const std::string detail = Format("Create Directory Failed: \"%s\"", path.c_str());
  // Retry repeats the attempt. Ignore and Abort both report and give false, and Abort also sets
  // abort_, which the controller reads after the build.
  for (;;) {
    const int error = operations.CreateDirectory(path);
    if (error == 0) return true;
    const MessageResult choice =
        ShowFailure(ui_, FailedOperation::kDirectoryCreate, detail, error, MessageButtons::AbortRetryIgnore);
    if (choice == MessageResult::Retry) continue;
    if (choice == MessageResult::Abort) abort_ = true;
    reporter_.Message("%s", detail.c_str());
    return false;
  }
}

}  // namespace v2
