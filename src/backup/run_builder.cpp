#include "backup/run_builder.h"

#include "backup/control_lines.h"
#include "platform/copy_support.h"
#include "platform/file_operations.h"
#include "platform/text.h"
#include "services/failure_box.h"
#include "services/win32_error.h"
#include "settings/win32_strings.h"

namespace v2 {

namespace {

// The control-file keyword each code follows, as an action.
Action SectionAction(int code) {
  switch (code) {
    case kRunMake: return kMake;
    case kRunClean: return kClean;
    case kRunTotal: return kTotal;
    case kRunDelete: return kDelete;
    default: return kCopy;  // both verify passes and Copy
  }
}

std::string_view DefaultArguments(int code) {
  switch (code) {
    case kRunClean: return "/fm/a-s/del/s/e";
    case kRunTotal: return "/ts/a-s/e";
    case kRunCopy: return "/fm/a-s/cp/s/rs/nf/e";
    case kRunDelete: return "/fm/a-s/del/s/rs/nm/e";
    default: return {};
  }
}

std::string_view ArgumentKey(int code) {
  switch (code) {
    case kRunClean: return "IARG=";
    case kRunCopy: return "CARG=";
    case kRunDelete: return "DARG=";
    default: return {};
  }
}

std::string OnDrive(std::string path, char letter) {
  path[0] = letter;
  return path;
}

// A trailing backslash goes, except the root's: "C:\" stays a directory.
void Strip(std::string& path) {
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
}

}  // namespace

bool RunBuilder::Active(Action action) const {
  return settings_.State(action) > kNo && control_.LinesPresent(action) == 0;
}

std::string RunBuilder::ActionNames() const {
  static constexpr const char* kNames[kActionCount] = {", Make", ", Clean", ", Total", ", Copy", ", Delete"};
  std::string names = "Verify";
  for (int a = 0; a < kActionCount; ++a)
    if (Active(static_cast<Action>(a))) names += kNames[a];
  return names;
}

void RunBuilder::AppendHeader(char source, char backup) {
  RunNode node;
  node.text = {source, backup};
  node.controlFilePath = control_.Path();
  node.code = kRunHeader;
  list_.push_back(std::move(node));
}

int RunBuilder::BuildRunList() {
  abort_ = false;
  RunDrives drives;
  if (drives_.CheckRunDrives(drives) < 0) return -2;
  // No other run works on the backup drives from here on (Make writes first).
  if (guard_ != nullptr && guard_->Lock(drives.backupChecked ? drives.backupLetters : std::string()) < 0) return -2;
  // Clean alone needs no verification; anything else (or nothing) does.
  const bool verify = UsesBackup() || Active(kTotal) || !Active(kClean);
  if (control_.LoadControlLines(control_.Path()) == 0) return -2;
  totals_ = RunTotals{};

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
      const std::uint32_t made = totals_.directoriesMade;
      ProcessControlLines(kRunMake, source, backup);
      if (guard_ != nullptr && totals_.directoriesMade != made) guard_->Sync(backup);
    }
  }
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
  if (drives.multiple) AppendHeader(source, '*');
  return 0;
}

int RunBuilder::SourceDirectory(std::string& path) const {
  int exists = files_.FileExists(path);
  if (exists == 1) {
    DirectoryOf(path);
    exists = files_.FileExists(path);
  }
  return exists;
}

int RunBuilder::AppendNode(std::string text, int code, int line) {
  // A cut command line could lose an exclusion or a match option and then
  // copy or delete what the user never meant: refuse it instead.
  if (CharCount(text) >= kCommandCapacity) {
    Win32Error::Message("String Length Exceeded: %d Max", static_cast<int>(kCommandCapacity));
    return -2;
  }
  list_.push_back(RunNode{std::move(text), {}, code, line});
  return 0;
}

int RunBuilder::ProcessControlLines(int code, char s, char b) {
  const unsigned keyword = 1u << SectionAction(code);
  const std::string_view defaults = DefaultArguments(code);
  const std::string_view argumentKey = ArgumentKey(code);
  const bool engineCode = code >= kRunClean;
  bool inSection = false;
  std::string arguments;
  int number = 0;
  for (const ControlLine& controlLine : control_.Lines()) {
    ++number;
    const std::string_view line = TrimWhite(controlLine.text);
    if (inSection && engineCode && arguments.empty()) arguments = std::string(defaults);
    if (IsHeading(line)) {
      inSection = (HeadingActions(UpperAscii(line)) & keyword) != 0;
      continue;
    }
    if (!inSection) continue;
    if (!argumentKey.empty() && StartsWithNoCase(line, argumentKey)) {
      arguments = std::string(TrimWhite(line.substr(argumentKey.size())));
      continue;
    }
    if (!IsPlaceholderCandidate(line)) continue;
    std::string token, extras;
    if (ControlLineToken(line, token, &extras) < 0) return -2;
    if (!IsPlaceholderPath(token)) continue;

    std::string path = OnDrive(token, s);
    switch (code) {
      case kRunVerifySource:
      case kRunVerifyBackup:
      case kRunMake:
      case kRunCopy:
      case kRunDelete: {
        Strip(path);
        const int exists = SourceDirectory(path);
        if (exists == 0 || (exists != -1 && code != kRunMake && code != kRunVerifySource)) {
          if (code == kRunMake) continue;
          Win32Error::Message("Invalid Source Drive %c Directory: \"%s\"", s, path.c_str());
          return -2;
        }
        if (code == kRunVerifySource) break;
        if (code == kRunMake) {
          if (exists != -1) continue;
          const int made = MakeDirectory(OnDrive(path, b));
          if (made != 0) return made;
          break;
        }
        const std::string backupPath = OnDrive(path, b);
        if (code == kRunVerifyBackup) {
          // The source itself behind another letter is no backup of it.
          if (files_.FileExists(backupPath) != -1 || SameDirectory(path, backupPath)) {
            Win32Error::Message("Invalid Backup Drive %c Directory: \"%s\"", b, backupPath.c_str());
            return -2;
          }
          break;
        }
        const std::string& listed = code == kRunCopy ? path : backupPath;
        const std::string& reference = code == kRunCopy ? backupPath : path;
        if (AppendNode(Format("\"%s\"", listed.c_str()) +
                           Format(" \"%s\" %s %s", reference.c_str(), arguments.c_str(), extras.c_str()),
                       code, number) < 0)
          return -2;
        break;
      }
      case kRunClean:
      case kRunTotal:
        if (code == kRunTotal) {
          Strip(path);
          if (files_.FileExists(path) != -1) {
            Win32Error::Message("Invalid Source Drive %c Directory: \"%s\"", s, path.c_str());
            return -2;
          }
        }
        if (AppendNode(Format("\"%s\" %s %s", path.c_str(), arguments.c_str(), extras.c_str()), code, number) < 0)
          return -2;
        break;
      default: break;
    }
  }
  return 0;
}

bool RunBuilder::SameDirectory(const std::string& a, const std::string& b) const {
  const auto hostA = files_.ToHost(a), hostB = files_.ToHost(b);
  return hostA && hostB && SameHostDirectory(*hostA, *hostB);
}

int RunBuilder::MakeDirectory(const std::string& path) {
  if (files_.FileExists(path) == -1) return 0;
  if (settings_.State(kMake) == kYesConfirm) {
    ui_.Beep();
    const std::string question = Format("Create Directory: \"%s\"", path.c_str());
    if (ui_.Ask(question, "Create Directory", MessageButtons::YesNo, MessageIcon::Question) != MessageResult::Yes) {
      Win32Error::Message("Create Directory Cancelled: \"%s\"", path.c_str());
      return -1;
    }
  }
  // Every missing parent below the root first, then the directory itself.
  for (std::size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
    const std::string parent = path.substr(0, cut);
    if (files_.FileExists(parent) != -1 && !CreateOne(parent)) return 1;
  }
  if (!CreateOne(path)) return 1;
  ++totals_.directoriesMade;
  return 0;
}

bool RunBuilder::CreateOne(const std::string& path) {
  const FileOperations operations(files_);
  const std::string detail = Format("Create Directory Failed: \"%s\"", path.c_str());
  for (;;) {
    const int error = operations.CreateDirectory(path);
    if (error == 0) return true;
    const MessageResult choice =
        ShowFailure(ui_, FailedOperation::kDirectoryCreate, detail, error, MessageButtons::AbortRetryIgnore);
    if (choice == MessageResult::Retry) continue;
    if (choice == MessageResult::Abort) abort_ = true;
    Win32Error::Message("%s", detail.c_str());
    return false;
  }
}

}  // namespace v2
