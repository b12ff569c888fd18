/*
 * Judges a control file line by line without running anything, and then as a whole. Each line that
 * ControlReading reads gets a verdict text, a problem flag and the set of actions the run would
 * stop at it; the path lines are also gathered as PathUse records. After the lines, three
 * whole-file checks add findings: directories missing on the source or backup drives and source
 * and backup directories lying inside one another, names that differ only in case under a backup
 * drive that ignores case, and what a FAT-like backup file system cannot hold. Placeholder paths
 * are shown on the current source letter and the given backup letters.
 */
#include "backup/control_check.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "backup/clean_reach.h"
#include "backup/control_reader.h"
#include "platform/case_lookup.h"
#include "platform/directory_enumerator.h"
#include "platform/file_attributes.h"
#include "platform/target_file_system.h"
#include "platform/text.h"
#include "platform/version_files.h"
#include "platform/volume.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

// Indexed by Action, so the order must follow the enum.
constexpr const char* kActionNames[kActionCount] = {"Make", "Clean", "Total", "Copy", "Delete"};
// The actions whose lines have a backup side: only these get a "->" target in the verdict and
// source/backup pairs in the directory check.
constexpr unsigned kBackupActions = (1u << kMake) | (1u << kCopy) | (1u << kDelete);
// The actions whose lines' source directories the run verifies before it starts.
constexpr unsigned kVerifiedActions = (1u << kCopy) | (1u << kDelete);

// Example: bits of Make and Copy (1 | 8 = 9) give "Make, Copy".
std::string Names(unsigned actions) {
  std::string names;
  for (int a = 0; a < kActionCount; ++a)
    if (actions & (1u << a)) names += (names.empty() ? "" : ", ") + std::string(kActionNames[a]);
  return names;
}

// Edits that turn one word into the other (insert, remove, replace).
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      // row[j] still holds the value from the row above, row[j - 1] is already this row's left
      // neighbour.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// What a heading word that names no action is about, or nothing when it names one.
std::string HeadingWordNote(const std::string& word, std::string_view upperHeading) {
  const std::string up = UpperAscii(word);
  if (up == "CLEAN") {
    if (upperHeading.find("[CLEAN]") != std::string_view::npos) return {};
    return "\"" + word + "\" names no action here: Clean needs the heading [Clean] of its own";
  }
  static constexpr std::string_view kKeywords[] = {"MKDIR", "MAKEDIR", "TOTAL", "COPY", "DELETE"};
  for (std::string_view keyword : kKeywords)
    if (up.find(keyword) != std::string::npos) return {};
  std::string note = "\"" + word + "\" names no action";
  // The first keyword within two edits wins, for words of three characters or more. Example:
  // "Copi" becomes "COPI", not CLEAN and holding no keyword, 1 edit from COPY: "\"Copi\" names no
  // action (COPY?)".
  for (std::string_view keyword : {std::string_view("MKDIR"), std::string_view("TOTAL"), std::string_view("COPY"),
                                   std::string_view("DELETE"), std::string_view("CLEAN")})
    if (Distance(up, keyword) <= 2 && up.size() >= 3) return note + " (" + std::string(keyword) + "?)";
  return note;
}

// Either slash counts after the colon.
bool IsDriveLetterPath(std::string_view text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

std::string Backslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The placeholder line to write for a path: quoted when it holds a blank.
std::string PlaceholderLine(const std::string& path, const std::string& extras) {
  const bool quote = path.find(' ') != std::string::npos;
  std::string line = quote ? "\"" + path + "\"" : path;
  return extras.empty() ? line : line + " " + extras;
}

// The first token of a line and what follows, quotes removed.
void SplitFirst(std::string_view line, std::string& token, std::string& rest) {
  std::size_t end;
  if (!line.empty() && line[0] == '"') {
    end = line.find('"', 1);
    token = std::string(line.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
    end = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    // min turns "no blank found" into the line's end.
    end = std::min(line.find_first_of(" \t"), line.size());
    token = std::string(line.substr(0, end));
  }
  rest = std::string(TrimWhite(line.substr(std::min(end, line.size()))));
}

// Why a path line that no reader takes is passed over, and what to write.
std::string IgnoredPath(std::string_view line, const DriveFiles& files, char source) {
  std::string token, rest;
  SplitFirst(line, token, rest);
  if (!token.empty() && token[0] == '/') {
    // The host path mapped to a drive: its first character is the drive letter. The suggestion
    // puts '?' in its place, names the drive's host root, and asks for SOURCE= when that drive is
    // not the current source.
    const auto windows = files.Drives().ToWindows(token);
    if (!windows) return "ignored: a host path, and no drive letter covers it (see --list-drives)";
    const char letter = (*windows)[0];
    std::string verdict = "ignored: a host path; write " + PlaceholderLine("?" + windows->substr(1), rest);
    const std::string* root = files.Drives().Root(letter);
    verdict += Format(" (%c is %s)", letter, root != nullptr ? root->c_str() : "");
    if (letter != source) verdict += Format(" and choose SOURCE=%c", letter);
    return verdict;
  }
  if (IsDriveLetterPath(token))
    return Format("ignored: names drive %c; write ", ToUpperAscii(token[0])) +
           PlaceholderLine("?" + Backslashes(token.substr(1)), rest);
  // Example: "?/Data/x" becomes "\Data\x", loses its leading backslash and gives "ignored: forward
  // slashes; write ?:\Data\x".
  if (!token.empty() && token[0] == '?') {
    std::string tail = Backslashes(token.substr(1));
    if (tail.starts_with(":")) tail.erase(0, 1);
    if (tail.starts_with("\\")) tail.erase(0, 1);
    const char* why = token.find('/') != std::string::npos ? "forward slashes" : "no ?:\\ placeholder";
    return std::string("ignored: ") + why + "; write " + PlaceholderLine("?:\\" + tail, rest);
  }
  return {};
}

// One "?:\" line of the file: its number in the file and the actions that take it.
struct PathUse {
  int line = 0;
  unsigned actions = 0;
  std::string token;  // "?:\..."
};

// Replaces the first character, the '?', by the letter; strip drops one trailing backslash except
// at a root. Example: "?:\Data\" on C gives "C:\Data", while "?:\" stays "C:\". path must not be
// empty.
std::string OnDrive(std::string path, char letter, bool strip = true) {
  path[0] = letter;
  if (strip && path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// "no drive" fills the message when the path has no host path.
std::string HostOf(const DriveFiles& files, const std::string& path) { return files.ToHost(path).value_or("no drive"); }

// Host paths with '/' separators. The prefix must end at a separator, so "/data2" is not inside
// "/data"; equal paths count as inside, and "/" holds every path.
bool Inside(const std::string& inner, const std::string& outer) {
  return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                            (outer == "/" || inner[outer.size()] == '/'));
}

// First checks each line's source directory and, for backup actions, its directory on every backup
// letter, gathering source/backup pairs; then compares every pair with every other on host paths.
void CheckDirectories(const std::vector<PathUse>& uses, const DriveFiles& files, const BackupSettings& settings,
                      const std::string& backupLetters, std::vector<CheckFinding>& findings) {
  const char source = ToUpperAscii(settings.source);
  struct Pair {
    int line;
    std::string source, backup;  // Windows paths
  };
  std::vector<Pair> pairs;
  for (const PathUse& use : uses) {
    // Lines taken only by Clean are skipped.
    if ((use.actions & ~(1u << kClean)) == 0) continue;  // Clean lines name files, wildcards welcome
    std::string path = OnDrive(use.token, source);
    PathKind exists = files.FileExists(path);
    // A path naming a file is cut to its directory, which is checked instead; the shorter path is
    // how the Total check below knows a file was named.
    if (exists == PathKind::kFile) {
      DirectoryOf(path);
      exists = files.FileExists(path);
    }
    // Make passes over a missing source; verification and the engine passes stop.
    const unsigned stops = use.actions & (kVerifiedActions | (1u << kTotal));
    if (exists != PathKind::kDirectory) {
      findings.push_back(
          {Format("Line %d: %s is missing on source drive %c (%s): %s", use.line, path.c_str(), source,
                  HostOf(files, path).c_str(), stops != 0 ? "the run stops there" : "Make passes over it"),
           true, stops});
      continue;
    }
    // A path that lost length named a file, and Total on it stops the run.
    if (path.size() != OnDrive(use.token, source).size() && (use.actions & (1u << kTotal)))
      findings.push_back({Format("Line %d: %s names a file: Total needs a directory, the run stops there", use.line,
                                 OnDrive(use.token, source).c_str()),
                          true, 1u << kTotal});
    if ((use.actions & kBackupActions) == 0) continue;
    for (const char b : backupLetters) {
      // path is already the source directory without its trailing backslash; only the drive letter
      // changes.
      const std::string backup = OnDrive(path, ToUpperAscii(b));
      pairs.push_back({use.line, path, backup});
      if (files.FileExists(backup) == PathKind::kDirectory) continue;
      // When Make takes the line and is on, the missing backup directory is no problem; otherwise
      // it is, and it stops Copy only on a Copy line that Make does not cover.
      const bool made = (use.actions & (1u << kMake)) != 0 && settings.State(kMake) > kNo;
      // Only the Copy lines' backup directories are verified.
      const bool verified = (use.actions & (1u << kCopy)) != 0;
      findings.push_back({Format("Line %d: %s is missing on backup drive %c (%s)%s", use.line, backup.c_str(),
                                 backup[0], HostOf(files, backup).c_str(),
                                 made       ? ": Make creates it"
                                 : verified ? ": the run stops there unless Make (MAKE=Y) creates it"
                                            : ""),
                          !made, made || !verified ? 0u : 1u << kCopy});
    }
  }
  // Every source meets every backup, its own line's included, on host paths: two letters mapped to
  // the same or nested host folders are caught even when their Windows paths differ.
  for (const Pair& s : pairs) {
    for (const Pair& b : pairs) {
      const auto sourceHost = files.ToHost(s.source), backupHost = files.ToHost(b.backup);
      if (!sourceHost || !backupHost) continue;
      if (Inside(*backupHost, *sourceHost))
        findings.push_back(
            {Format("Line %d: backup directory %s (%s) lies inside source directory %s (%s) of line %d", b.line,
                    b.backup.c_str(), backupHost->c_str(), s.source.c_str(), sourceHost->c_str(), s.line)});
      else if (Inside(*sourceHost, *backupHost))
        findings.push_back(
            {Format("Line %d: source directory %s (%s) lies inside backup directory %s (%s) of line %d", s.line,
                    s.source.c_str(), sourceHost->c_str(), b.backup.c_str(), backupHost->c_str(), b.line)});
    }
  }
}

// Both indexed by a line's driveKey; the key words are upper case.
constexpr const char* kDriveKeyNames[] = {"source", "backup", "multiple backup"};
constexpr std::string_view kDriveKeyWords[] = {"ASD", "ABD", "AMBD"};

// Without actions the heading is a problem. Its text after the first character is cut into words
// of letters, digits, '.' and '_', each judged by HeadingWordNote.
void HeadingVerdict(std::string_view text, std::string_view upper, unsigned actions, CheckedLine& checked) {
  checked.verdict = actions != 0 ? "heading of " + Names(actions)
                                 : std::string("heading of no action: every line below it is ignored");
  checked.problem = actions == 0;
  std::string word;
  const auto note = [&] {
    if (word.empty()) return;
    // A heading of no action says so already; a likely typo is worth a word.
    if (const std::string n = HeadingWordNote(word, upper); !n.empty() && (actions != 0 || n.ends_with("?)"))) {
      checked.verdict += "; " + n;
      checked.problem = true;
    }
    word.clear();
  };
  for (const char c : text.substr(1)) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')
      word.push_back(c);
    else
      note();
  }
  // Flushes the last word when the heading ends without a separator.
  note();
}

// What a Clean line deletes, in words, and whether the run refuses it.
void CleanVerdict(const DriveFiles& files, const std::string& path, CheckedLine& checked) {
  const CleanReach reach = ReachOfCleanPath(files, path);
  if (reach.refusal != CleanReach::kNone) {
    std::string why = CleanRefusalText(reach.refusal);
    for (char& c : why) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    checked.verdict += "; Clean " + why + ": the run refuses it and deletes nothing (a Clean line names files)";
    checked.problem = true;
    checked.stopsFor |= 1u << kClean;
  } else if (reach.everyFile) {
    checked.verdict += "; Clean deletes every file under " + reach.folder;
  }
}

// Why no reader takes a line, and what to write instead.
void OtherVerdict(const ReadLine& line, std::string_view upper, const DriveFiles& files, char source,
                  CheckedLine& checked) {
  const std::string_view text = line.text;
  checked.problem = true;
  if (line.argumentAction >= 0) {
    // The message quotes the first five characters of the line.
    checked.verdict = "ignored: " + std::string(text.substr(0, 5)) + " counts only below a " +
                      kActionNames[line.argumentAction] + " heading";
  } else if (line.driveKey >= 0) {
    const std::string_view key = kDriveKeyWords[line.driveKey];
    // Keys are matched case-sensitively: a lower-case key gets its upper-case spelling and,
    // outside [Allowed Drives], where to write it.
    if (!text.starts_with(key)) {
      checked.verdict = "ignored: a key in lower case is not recognised; write " + std::string(key) +
                        std::string(text.substr(key.size()));
      if (line.block != Block::kAllowedDrives) checked.verdict += " right below [Allowed Drives]";
    } else {
      checked.verdict =
          "ignored: allowed drives count only in the lines right below [Allowed Drives], with no "
          "blank line between";
    }
  } else if (IsPlaceholderPath(line.token)) {
    checked.verdict = "ignored: no action heading above it";
  } else if (std::string why = IgnoredPath(text, files, source); !why.empty()) {
    checked.verdict = std::move(why);
  } else if (upper.starts_with("REM")) {
    checked.verdict = "ignored: a remark";
    checked.problem = false;
  } else {
    checked.verdict = "ignored: not a ?:\\ line";
    checked.problem = line.block == Block::kActions;
  }
}
// Names in the source folders of the Copy lines that differ only in case,
// where a backup drive ignores case: only the first of each can be backed up.
void CheckCaseCollisions(const std::vector<PathUse>& uses, const DriveFiles& files, const BackupSettings& settings,
                         const std::string& backupLetters, std::vector<CheckFinding>& findings) {
  std::string folding;
  for (const char b : backupLetters) {
    const std::string* root = files.Drives().Root(ToUpperAscii(b));
    if (root != nullptr && HostFoldsCase(*root)) folding.push_back(ToUpperAscii(b));
  }
  if (folding.empty()) return;
  FindOptions find;
  find.dotEntries = false;
  find.storedAttributes = false;
  find.followLink = false;
  for (const PathUse& use : uses) {
    if ((use.actions & (1u << kCopy)) == 0) continue;
    const std::string top = OnDrive(use.token, ToUpperAscii(settings.source));
    const auto host = files.ToHost(top);
    if (!host || files.FileExists(top) != PathKind::kDirectory) continue;
    std::vector<std::pair<std::string, std::string>> pending{{*host, top}};  // host path, Windows path
    while (!pending.empty()) {
      const std::string dir = std::move(pending.back().first);
      const std::string windows = std::move(pending.back().second);
      pending.pop_back();
      // Per folder only: the same folded name in two folders is no collision.
      std::unordered_map<std::u32string, std::string> first;  // by folded name: the first in byte order
      std::vector<std::string> names;
      FindInHostDirectory(dir, "*.*", windows.size() == 3, find, [&](FindEntry& entry) {
        const bool walk = (entry.attributes & kAttrDirectory) && !(entry.attributes & kAttrReparsePoint);
        if (walk) pending.emplace_back(dir + "/" + entry.name, windows + "\\" + entry.name);
        names.push_back(std::move(entry.name));
        return true;
      });
      // Sorting by bytes decides which name is first. Example: "README.TXT" and "Readme.txt": 'E'
      // sorts before 'e', so Readme.txt is the one reported as second.
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        const auto [it, added] = first.try_emplace(FoldedName(name), name);
        if (!added)
          findings.push_back(
              {Format("Line %d: %s\\%s and %s\\%s differ only in case; backup drive %s ignores case: "
                      "only the first is backed up, the run fails",
                      use.line, windows.c_str(), it->second.c_str(), windows.c_str(), name.c_str(), folding.c_str())});
      }
    }
  }
}

// What a backup drive on FAT or exFAT (a USB stick) will not keep. Told,
// not a problem: the data is kept; only the files it cannot hold fail.
void NoteBackupFileSystems(const DriveFiles& files, const std::string& backupLetters,
                           std::vector<CheckFinding>& findings) {
  FileSystemCatalog fileSystems;
  for (const char b : backupLetters) {
    const char letter = ToUpperAscii(b);
    const std::string* root = files.Drives().Root(letter);
    const auto fs = root ? fileSystems.Of(*root) : std::nullopt;
    if (!fs || !fs->fatNames) continue;
    const bool fat32 = fs->maxFileSize == kFatMaxFileSize;
    findings.push_back(
        {Format("Backup drive %c (%s) is %s: it keeps no permissions, owners, symbolic links or stored attributes "
                "(user.DOSATTRIB), times only to %s%s; a name with \" * : < > ? \\ | or a trailing dot or blank, "
                "or CON, PRN, AUX, NUL, COM0-9, LPT0-9, and names that differ only in case cannot be "
                "backed up there: such files fail the run, the rest is copied",
                letter, root->c_str(), fs->name.c_str(), fat32 ? "2 seconds" : "10 ms (or a second)",
                fat32 ? ", no file of 4 GiB or more" : ""),
         false});
  }
}

// What the verdict on one line looks at besides the line.
struct LineContext {
  Reporter& reporter;  // a quote the options never close
  ControlReading reading;
  const DriveFiles& files;
  const BackupSettings& settings;
  const std::string& backupLetters;
};

// The first word of options that is no option stops the run where they count.
void OptionsVerdict(Reporter& reporter, std::string_view options, unsigned stops, CheckedLine& checked) {
  std::string word;
  const int found = FirstPathWord(reporter, options, word);
  if (found == 0) return;
  checked.verdict += found < 0 ? std::string("; a quote in the options is never closed: the run stops")
                               : "; \"" + word + "\" is not an option: the run stops (a path with blanks needs quotes)";
  checked.problem = true;
  checked.stopsFor |= stops;
}

}  // namespace

// Accepts any first character, so "?:\..." lines are judged too. Only the first folder after the
// root counts, compared without case after trailing dots and blanks are dropped: "C:\<versions
// name>. \x" matches.
bool NamesVersionsFolder(std::string_view path) {
  if (path.size() < 3 || path[1] != ':' || (path[2] != '\\' && path[2] != '/')) return false;
  std::string_view first = path.substr(3);
  first = first.substr(0, first.find_first_of("\\/"));
  // Trailing dots and blanks are no part of a Windows name.
  while (!first.empty() && (first.back() == '.' || first.back() == ' ')) first.remove_suffix(1);
  return EqualsNoCase(first, kVersionsFolderName);
}

namespace {

// A "?:\" line: the actions that take it, where, and what stops them.
void PathVerdict(const ReadLine& line, const LineContext& context, CheckedLine& checked) {
  const char source = ToUpperAscii(context.settings.source);
  checked.verdict = Names(line.actions) + ": " + OnDrive(line.token, source);
  if ((line.actions & kBackupActions) && !context.backupLetters.empty())
    checked.verdict += " -> " + OnDrive(line.token, ToUpperAscii(context.backupLetters[0]));
  unsigned off = 0;
  for (int a = 0; a < kActionCount; ++a)
    if ((line.actions & (1u << a)) && context.settings.State(static_cast<Action>(a)) == kNo) off |= 1u << a;
  if (off != 0) checked.verdict += " (off now: " + Names(off) + ")";
  if (!line.extras.empty()) checked.verdict += "; options " + line.extras;
  // Make takes no options, so bad options never stop it.
  constexpr unsigned kEngineActions = (1u << kClean) | (1u << kTotal) | (1u << kCopy) | (1u << kDelete);
  OptionsVerdict(context.reporter, line.extras, line.actions & kEngineActions, checked);
  // Options of an argument line that the run stops at (said there).
  for (const Action a : {kClean, kCopy, kDelete}) {
    std::string word;
    if ((line.actions & (1u << a)) && FirstPathWord(context.reporter, context.reading.Arguments(line, a), word) != 0)
      checked.stopsFor |= 1u << a;
  }
  // The trailing backslash is kept: ReachOfCleanPath strips it itself.
  if (line.actions & (1u << kClean)) CleanVerdict(context.files, OnDrive(line.token, source, false), checked);
  if (NamesVersionsFolder(line.token)) {
    checked.verdict += "; names the versions folder, never data: the run refuses it";
    checked.problem = true;
    // The versions folder stops every action of the line.
    checked.stopsFor |= line.actions;
  }
  checked.takenBy = line.actions;
}

// Headings of the special blocks get fixed wording; other headings are judged word by word. A line
// no role fits goes to OtherVerdict.
void LineVerdict(const ReadLine& line, const LineContext& context, CheckedLine& checked) {
  const std::string_view text = line.text;
  const std::string upper = UpperAscii(text);
  switch (line.role) {
    case LineRole::kHeading:
      switch (line.block) {
        case Block::kComments: checked.verdict = "comments: ignored, with the lines below it"; break;
        case Block::kHeader: checked.verdict = "the header line follows"; break;
        case Block::kDexe: checked.verdict = "the D.EXE section: marks a control file"; break;
        case Block::kAllowedDrives: checked.verdict = "the allowed drives follow"; break;
        default: HeadingVerdict(text, upper, line.actions, checked);
      }
      break;
    case LineRole::kHeaderText: checked.verdict = "the header text"; break;
    case LineRole::kDexePath: checked.verdict = "the D.EXE path (kept, never run)"; break;
    case LineRole::kDriveKey:
      checked.verdict = std::string("allowed drives (") + kDriveKeyNames[line.driveKey] + ")";
      break;
    case LineRole::kArguments:
      checked.verdict = std::string("options of the ") + kActionNames[line.argumentAction] +
                        " lines below: " + (line.value.empty() ? "the default ones" : std::string(line.value));
      // The run stops at the first line that takes these options, not here.
      OptionsVerdict(context.reporter, line.value, 0, checked);
      break;
    case LineRole::kBrokenPath:
      checked.verdict = "the closing quote is missing: the run stops here";
      checked.problem = true;
      // A broken path stops every action it would have had.
      checked.stopsFor = line.actions;
      break;
    case LineRole::kPath: PathVerdict(line, context, checked); break;
    default: OtherVerdict(line, upper, context.files, ToUpperAscii(context.settings.source), checked);
  }
}

}  // namespace

// Lines and findings both count: one problem anywhere makes the file not clean.
bool ControlCheck::Clean() const {
  return std::none_of(lines.begin(), lines.end(), [](const CheckedLine& l) { return l.problem; }) &&
         std::none_of(findings.begin(), findings.end(), [](const CheckFinding& f) { return f.problem; });
}

// number counts every read line, blank and comment lines included, so the numbers match the file.
ControlCheck CheckControlLines(Reporter& reporter, const ControlLines& lines, const DriveFiles& files,
                               const BackupSettings& settings, const std::string& backupLetters) {
  ControlCheck check;
  std::vector<PathUse> uses;
  const LineContext context{reporter, ControlReading(lines), files, settings, backupLetters};
  int number = 0;
  for (const ReadLine& line : context.reading.Lines()) {
    ++number;
    if (line.role == LineRole::kBlank) continue;
    // A comment heading is judged, the lines below it are skipped.
    if (line.block == Block::kComments && line.role != LineRole::kHeading) continue;
    CheckedLine checked{number, std::string(line.text), {}, false};
    LineVerdict(line, context, checked);
    // Only whole path lines feed the whole-file checks; broken paths do not.
    if (line.role == LineRole::kPath) uses.push_back({number, line.actions, line.token});
    check.lines.push_back(std::move(checked));
  }
  // Findings come in this order: directories, case collisions, file systems.
  CheckDirectories(uses, files, settings, backupLetters, check.findings);
  CheckCaseCollisions(uses, files, settings, backupLetters, check.findings);
  NoteBackupFileSystems(files, backupLetters, check.findings);
  return check;
}

}  // namespace v2
