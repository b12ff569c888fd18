/*
 * Reads backup command words such as SOURCE, BACKUP, MAKE=Y, ALL=YN, FILE and EXECUTE, from a
 * command text or from the saved [VELLORY2] section, into the backup settings and the control
 * file, and writes that section back. ParseBackupCommands matches each word against a prefix table
 * and passes it to Apply, whose handlers consume the value with ValueStart, StateValue or
 * PathValue. While HandleSection runs, readingSaved_ is set. In that mode a rejected SOURCE,
 * BACKUP or FILE line is kept verbatim (Keep) and recorded as a saved failure. WriteSection writes
 * a kept line again for as long as its choice stays unchanged, and a later successful set of that
 * choice (Replaced) drops it.
 */
#include "backup/backup_commands.h"

#include <utility>

#include "platform/full_path.h"
#include "platform/text.h"
#include "services/reporter.h"
#include "settings/parse_token.h"

namespace v2 {

// One value per command word; the Confirm and NoConfirm values are presets reached by name and
// also through a group word's =Y or =YN.
enum class BackupCommands::Word {
  AllConfirm,
  AllNoConfirm,
  AllNo,
  Ancd,
  All,
  Backup,
  CopyDeleteConfirm,
  CopyDeleteNoConfirm,
  CopyDelete,
  Copy,
  Clean,
  DuplicateConfirm,
  DuplicateNoConfirm,
  Duplicate,
  Delete,
  Dexe,
  Execute,
  File,
  Make,
  MultiBackups,
  Reverse,
  SyncConfirm,
  SyncNoConfirm,
  Sync,
  Source,
  TotalConfirm,
  TotalNoConfirm,
  Total,
  Versions,
  UsualPair,
};

namespace {

using Word = BackupCommands::Word;

// In the order they are tried: a longer word before the word it begins with.
struct WordEntry {
  std::string_view text;
  Word word;
};
// Matched by prefix, so order decides: for "ALL_NOCONFIRM", ALL_CONFIRM fails and ALL_NOCONFIRM
// matches, while with ALL_NO first the scan would take ALL_NO and leave "CONFIRM" as the next
// word.
constexpr WordEntry kWords[] = {
    {"ALL_CONFIRM", Word::AllConfirm},
    {"ALL_NOCONFIRM", Word::AllNoConfirm},
    {"ALL_NO", Word::AllNo},
    {"ANCD", Word::Ancd},
    {"ALL", Word::All},
    {"BACKUP", Word::Backup},
    {"COPY/DELETE_CONFIRM", Word::CopyDeleteConfirm},
    {"COPY/DELETE_NOCONFIRM", Word::CopyDeleteNoConfirm},
    {"COPY/DELETE", Word::CopyDelete},
    {"COPY", Word::Copy},
    {"CLEAN", Word::Clean},
    {"DUPLICATE_CONFIRM", Word::DuplicateConfirm},
    {"DUPLICATE_NOCONFIRM", Word::DuplicateNoConfirm},
    {"DUPLICATE", Word::Duplicate},
    {"DELETE", Word::Delete},
    {"D.EXE", Word::Dexe},
    {"EXECUTE", Word::Execute},
    {"FILE", Word::File},
    {"MAKE", Word::Make},
    {"MULTIBACKUPS", Word::MultiBackups},
    {"REVERSE", Word::Reverse},
    {"SYNC_CONFIRM", Word::SyncConfirm},
    {"SYNC_NOCONFIRM", Word::SyncNoConfirm},
    {"SYNC", Word::Sync},
    {"SOURCE", Word::Source},
    {"TOTAL_CONFIRM", Word::TotalConfirm},
    {"TOTAL_NOCONFIRM", Word::TotalNoConfirm},
    {"TOTAL", Word::Total},
    {"VERSIONS", Word::Versions},
    {UsualPair::kKey, Word::UsualPair},  // the settings file's only
};

// A first character not listed here stops the scan before kWords is searched.
constexpr std::string_view kWordStarts = "ABCDEFMRSTUV";
// Indexed by action number; WriteSection writes these names, and the same names are state words in
// kWords, so written lines parse back.
constexpr const char* kStateWords[kActionCount] = {"MAKE", "CLEAN", "TOTAL", "COPY", "DELETE"};

std::size_t SkipWhite(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
  return pos;
}

// White space, an optional "=", white space: where every value starts.
std::size_t ValueStart(std::string_view text, std::size_t pos) {
  pos = SkipWhite(text, pos);
  // So "MAKE = Y", "MAKE=Y" and "MAKEY" all reach the Y.
  if (pos < text.size() && text[pos] == '=') ++pos;
  return SkipWhite(text, pos);
}

// N, Y or YN as a state; -1 (pos at the character) when none stands there.
int StateValue(std::string_view text, std::size_t& pos) {
  pos = ValueStart(text, pos);
  if (pos >= text.size()) return -1;
  const char c = ToUpperAscii(text[pos]);
  if (c == 'N') {
    ++pos;
    return kNo;
  }
  if (c != 'Y') return -1;
  ++pos;
  // YN must be adjacent: "Y N" reads as Y and leaves "N" for the scan, where N is no word start
  // and ends it.
  if (pos < text.size() && ToUpperAscii(text[pos]) == 'N') {
    ++pos;
    return kYesNoConfirm;
  }
  return kYesConfirm;
}

// A path value (quoted or up to a separator) into token; pos moves past
// it. False after a reported error.
bool PathValue(Reporter& reporter, std::string_view text, std::size_t& pos, std::string& token) {
  pos = ValueStart(text, pos);
  std::size_t end = 0;
  // end counts from the substring, so it is added to pos; with flags 0, ParseToken's 1 for an
  // empty text also counts as success and leaves an empty token.
  const int result = ParseToken(reporter, text.substr(pos), &end, token, kCommandSeparators, kCommandCapacity, 0);
  pos += end;
  return result >= 0;
}

bool IsAsciiLetter(char c) {
  const char up = ToUpperAscii(c);
  return up >= 'A' && up <= 'Z';
}

}  // namespace

// For SOURCE, BACKUP and FILE, a kept line is written in place of the current value while that
// choice is unchanged, so a setting whose drive or file was missing survives being saved.
void BackupCommands::WriteSection(std::string& out) const {
  // True when it wrote the kept line, which tells the caller to skip the current value.
  const auto kept = [&](Choice choice) {
    if (!Unchanged(kept_[choice], choice)) return false;
    out += kept_[choice].line + "\n";
    return true;
  };
  out += "[VELLORY2]\n";
  const char source = ToUpperAscii(settings_.source);
  if (!kept(kSourceChoice) && source >= 'A' && source <= 'Z') out += Format("SOURCE=%c\n", source);
  const char backup = ToUpperAscii(settings_.backup);
  // '*' is the only non-letter backup value that is written.
  if (!kept(kBackupChoice) && ((backup >= 'A' && backup <= 'Z') || backup == '*')) out += Format("BACKUP=%c\n", backup);
  if (usualPair_.Known()) out += usualPair_.SettingsLine() + "\n";
  // ALL=N first, so reading back restores exactly the states saved.
  out += "ALL=N\n";
  for (int a = 0; a < kActionCount; ++a) {
    const int state = settings_.states[a];
    // E.g. DELETE=YN for kYesNoConfirm and DELETE=Y otherwise; a state not above zero gets no line
    // and stays at the ALL=N value when read.
    if (state > 0) out += Format("%s=Y%s\n", kStateWords[a], state == kYesNoConfirm ? "N" : "");
  }
  // Left out at the default.
  if (settings_.versionDays != kDefaultVersionDays) out += Format("VERSIONS=%d\n", settings_.versionDays);
  // Quoted so that PathValue reads the path back as one token, separators included.
  if (!kept(kFileChoice) && control_.Valid()) out += Format("FILE=\"%s\"\n", control_.Path().c_str());
  out += "\n";
}

// readingSaved_ is set while the base handler runs, so failures are kept and the usual-pair key is
// accepted; every negative result becomes kFailedAfterSome, even one that would be kFailed.
int BackupCommands::HandleSection(std::string_view line, std::size_t& pos) {
  readingSaved_ = true;
  const int result = SectionOwner::HandleSection(line, pos);
  readingSaved_ = false;
  return result < 0 ? kFailedAfterSome : result;
}

// Stores the rejected line with the letter, path and validity at that moment; Unchanged compares
// against these, so the line is dropped once that choice changes.
void BackupCommands::Keep(Choice choice, std::string line) {
  KeptLine& kept = kept_[choice];
  kept.active = true;
  kept.line = std::move(line);
  kept.letter = choice == kSourceChoice ? settings_.source : settings_.backup;
  kept.path = control_.Path();
  kept.valid = control_.Valid();
}

bool BackupCommands::Unchanged(const KeptLine& kept, Choice choice) const {
  if (!kept.active) return false;
  switch (choice) {
    case kSourceChoice: return settings_.source == kept.letter;
    case kBackupChoice: return settings_.backup == kept.letter;
    // The file choice compares both the validity and the path.
    default: return control_.Valid() == kept.valid && control_.Path() == kept.path;
  }
}

// Marks matching saved failures as replaced, for SavedChoicesReplaced.
void BackupCommands::Replaced(Choice choice) {
  kept_[choice].active = false;
  for (SavedFailure& failure : savedFailures_)
    if (failure.choice == choice) failure.replaced = true;
}

// Records only while the saved section is being read, and only for SOURCE, BACKUP and FILE.
void BackupCommands::NoteSavedFailure(Word word, std::string_view line, std::size_t valueEnd) {
  if (!readingSaved_) return;
  // A word after the failing one on its line never took effect: setting
  // the failed choice again would not make up for it.
  const std::size_t rest = SkipWhite(line, valueEnd);
  // E.g. a rejected "SOURCE=Q BACKUP=D" is not recorded, while "SOURCE=Q // note" is.
  if (rest < line.size() && line.substr(rest, 2) != "//") return;
  Choice choice;
  switch (word) {
    case Word::Source: choice = kSourceChoice; break;
    case Word::Backup: choice = kBackupChoice; break;
    case Word::File: choice = kFileChoice; break;
    default: return;
  }
  for (const SavedFailure& failure : savedFailures_)
    if (failure.line == line) return;  // the reader tries a failed line again
  savedFailures_.push_back({std::string(line), choice});
}

// False once executedBeforeReplaced_ is set; otherwise true only when every recorded failure is
// replaced, so an empty list gives true.
bool BackupCommands::SavedChoicesReplaced() const {
  if (executedBeforeReplaced_) return false;
  for (const SavedFailure& failure : savedFailures_)
    if (!failure.replaced) return false;
  return true;
}

// Stops at a comment, an unknown word or the end of the text. kRecognised needs at least one word
// that returned 1; a state word without a value returns 0 and leaves the result at kNothing.
int BackupCommands::ParseBackupCommands(std::string_view text, std::size_t& pos) {
  std::size_t at = SkipWhite(text, pos);
  bool recognised = false;
  while (at < text.size()) {
    const char first = ToUpperAscii(text[at]);
    if (first == '/') {
      // A lone '/' ends the scan at itself; "//" consumes the rest of the text.
      if (at + 1 < text.size() && text[at + 1] == '/') at = text.size();  // a comment
      break;
    }
    if (first == ';') {
      // Semicolons between words are skipped.
      at = SkipWhite(text, at + 1);
      continue;
    }
    if (kWordStarts.find(first) == std::string_view::npos) break;
    const WordEntry* match = nullptr;
    for (const WordEntry& entry : kWords) {
      // Only the saved section keeps the usual pair: a command text sets
      // it by naming both letters.
      if (entry.word == Word::UsualPair && !readingSaved_) continue;
      if (StartsWithNoCase(text.substr(at), entry.text)) {
        match = &entry;
        break;
      }
    }
    if (match == nullptr) break;
    // next is just past the matched word; Apply moves it past any value.
    std::size_t next = at + match->text.size();
    const int result = Apply(match->word, text, next);
    if (result < 0) {
      NoteSavedFailure(match->word, text, next);
      pos = at;
      // pos is left at the failing word rather than past it.
      return recognised ? kFailedAfterSome : kFailed;
    }
    recognised = recognised || result > 0;
    at = SkipWhite(text, next);
  }
  pos = at;
  return recognised ? kRecognised : kNothing;
}

// Returns 1 when the word took effect, 0 when a state word had no N, Y or YN value and nothing
// changed, and -2 on failure.
int BackupCommands::Apply(Word word, std::string_view text, std::size_t& pos) {
  switch (word) {
    case Word::All: return ApplyGroup(Word::AllConfirm, Word::AllNoConfirm, text, pos);
    case Word::CopyDelete: return ApplyGroup(Word::CopyDeleteConfirm, Word::CopyDeleteNoConfirm, text, pos);
    case Word::Duplicate: return ApplyGroup(Word::DuplicateConfirm, Word::DuplicateNoConfirm, text, pos);
    case Word::Sync: return ApplyGroup(Word::SyncConfirm, Word::SyncNoConfirm, text, pos);
    case Word::Make: return ApplyState(kMake, text, pos);
    case Word::Clean: return ApplyState(kClean, text, pos);
    case Word::Total: return ApplyState(kTotal, text, pos);
    case Word::Copy: return ApplyState(kCopy, text, pos);
    case Word::Delete: return ApplyDeleteState(text, pos);
    case Word::Source: return SetDrive(false, text, pos);
    case Word::Backup: return SetDrive(true, text, pos);
    case Word::File: return ApplyFile(text, pos);
    case Word::Dexe: {
      std::string token;
      if (!PathValue(reporter_, text, pos, token)) return -2;
      return SetDexePath(token);
    }
    // Never fails: it takes whatever letters follow.
    case Word::MultiBackups: ApplyMultipleBackups(text, pos); return 1;
    case Word::Versions: return SetVersionDays(text, pos);
    case Word::UsualPair:
      pos = ValueStart(text, pos);
      usualPair_.ReadSaved(text, pos);
      return 1;
    case Word::Execute:
      // An EXECUTE that arrives while a saved failure is unreplaced makes SavedChoicesReplaced
      // return false.
      if (!SavedChoicesReplaced()) executedBeforeReplaced_ = true;
      processor_.SetExecuteAtStart(true);
      // A run-list builder, when set, runs at once, and its failure fails the word.
      if (buildRunList_ && buildRunList_() < 0) return -2;
      return 1;
    default: ApplyPreset(word); return 1;
  }
}

void BackupCommands::ApplyPreset(Word word) {
  BackupSettings& s = settings_;
  switch (word) {
    case Word::AllConfirm: s.SetAll(kYesConfirm); break;
    case Word::AllNoConfirm:
      // Delete takes NoConfirmDelete() rather than kYesNoConfirm directly.
      s.SetStates(kYesNoConfirm, kYesNoConfirm, kYesNoConfirm, kYesNoConfirm, s.NoConfirmDelete());
      break;
    case Word::AllNo: s.SetAll(kNo); break;
    // ANCD only permits a later DELETE=YN; it changes no state itself.
    case Word::Ancd: s.allowNoConfirmDelete = true; break;
    case Word::CopyDeleteConfirm: s.SetStates(kNo, kNo, kNo, kYesConfirm, kYesConfirm); break;
    case Word::CopyDeleteNoConfirm: ApplyCopyDeletePreset(s); break;
    case Word::DuplicateConfirm: s.SetStates(kYesConfirm, kYesConfirm, kNo, kYesConfirm, kYesConfirm); break;
    case Word::DuplicateNoConfirm: ApplyDuplicatePreset(s); break;
    case Word::Reverse:
      std::swap(s.source, s.backup);
      // While the saved section is read, the usual pair is not told of the swap.
      if (!readingSaved_) usualPair_.Reversed(s.source, s.backup);
      break;
    case Word::SyncConfirm: s.SetStates(kNo, kYesConfirm, kNo, kYesConfirm, kYesConfirm); break;
    case Word::SyncNoConfirm: ApplySynchronizePreset(s); break;
    case Word::TotalConfirm: s.SetStates(kNo, kNo, kYesConfirm, kNo, kNo); break;
    case Word::TotalNoConfirm: s.SetStates(kNo, kNo, kYesNoConfirm, kNo, kNo); break;
    default: break;  // the words with a value
  }
}

// E.g. SYNC=Y applies SYNC_CONFIRM and SYNC=YN applies SYNC_NOCONFIRM; with no value it returns 0
// and changes nothing.
int BackupCommands::ApplyGroup(Word confirm, Word noConfirm, std::string_view text, std::size_t& pos) {
  const int value = StateValue(text, pos);
  if (value < 0) return 0;
  // =N turns every action off, not only the group's.
  if (value == kNo) settings_.SetAll(kNo);
  if (value == kYesConfirm) ApplyPreset(confirm);
  if (value == kYesNoConfirm) ApplyPreset(noConfirm);
  return 1;
}

int BackupCommands::ApplyState(Action action, std::string_view text, std::size_t& pos) {
  const int value = StateValue(text, pos);
  if (value < 0) return 0;
  settings_.State(action) = value;
  return 1;
}

int BackupCommands::ApplyDeleteState(std::string_view text, std::size_t& pos) {
  const int value = StateValue(text, pos);
  if (value < 0) return 0;
  if (value == kYesNoConfirm && !settings_.allowNoConfirmDelete) {
    // Delete still runs, but asks first.
    settings_.State(kDelete) = kYesConfirm;
    // With the quiet fallback the downgrade counts as success and no message is given.
    if (quietDeleteFallback_) return 1;
    reporter_.Message("Delete: No Confirm not allowed at this time");
    return -2;
  }
  settings_.State(kDelete) = value;
  return 1;
}

int BackupCommands::ApplyFile(std::string_view text, std::size_t& pos) {
  std::string token;
  if (!PathValue(reporter_, text, pos, token)) return -2;
  const int result = SetControlFile(token);
  if (result > 0) {
    Replaced(kFileChoice);
  } else if (readingSaved_ && !FindControlFile(token)) {
    Keep(kFileChoice, Format("FILE=\"%s\"", token.c_str()));
  }
  return result;
}

void BackupCommands::ApplyMultipleBackups(std::string_view text, std::size_t& pos) {
  pos = ValueStart(text, pos);
  std::string mask(kNoDrives);
  // Letters are collected into a mask indexed from 'A', e.g. "ce" puts 'C' at index 2 and 'E' at
  // index 4; the first non-letter ends the value.
  for (; pos < text.size() && IsAsciiLetter(text[pos]); ++pos) {
    const char up = ToUpperAscii(text[pos]);
    mask[static_cast<std::size_t>(up - 'A')] = up;
  }
  // The new mask replaces the allowed multiple drives, is marked as an unsaved change, and the
  // drive list is rebuilt.
  control_.Allowed().multiple = mask;
  control_.Changes().multipleBackups = true;
  drives_.ListDrives();
}

int BackupCommands::SetVersionDays(std::string_view text, std::size_t& pos) {
  pos = ValueStart(text, pos);
  std::size_t end = pos;
  while (end < text.size() && kCommandSeparators.find(text[end]) == std::string_view::npos) ++end;
  const std::string given(text.substr(pos, end - pos));
  pos = end;
  int days = 0;
  // At most four characters keeps days at or below 9999, so the sum cannot overflow; it is summed
  // for every character but used only when all are digits, e.g. "0030" gives 30 while "12a" and ""
  // are refused.
  bool valid = !given.empty() && given.size() <= 4;
  for (const char c : given) {
    valid = valid && c >= '0' && c <= '9';
    days = days * 10 + (c - '0');
  }
  if (!valid || days > kMaxVersionDays) {
    reporter_.Message("Invalid VERSIONS= value: \"%s\" (days from 0 to %d; 0 keeps no versions)", given.c_str(),
                      kMaxVersionDays);
    return -2;
  }
  settings_.versionDays = days;
  return 1;
}

int BackupCommands::SetDrive(bool backup, std::string_view text, std::size_t& pos) {
  const char* invalid = backup ? "Invalid Backup Drive Letter: %s" : "Invalid Source Drive Letter: %s";
  pos = ValueStart(text, pos);
  // given takes the first character as a unit, so a multi-byte one is reported whole.
  const std::size_t length = BytesOfChars(text.substr(pos), 1);
  std::string given(text.substr(pos, length));
  pos += length;
  // Only a single-byte value can be a letter, '?' or '*'; anything else becomes '\0' and is
  // refused.
  const char c = given.size() == 1 ? ToUpperAscii(given[0]) : '\0';
  if (c == '?') return 1;  // keep the drive
  if (backup && c == '*') {
    settings_.backup = '*';
    Replaced(kBackupChoice);
    return 1;
  }
  if (c < 'A' || c > 'Z') {
    // A one-byte value is shown upper-cased, a longer one as given.
    if (given.size() == 1) given[0] = c;
    reporter_.Message(invalid, given.c_str());
    return -2;
  }
  const Choice choice = backup ? kBackupChoice : kSourceChoice;
  if (!drives_.CheckDriveLetter(c, backup ? kBackupDrive : kSourceDrive)) {
    // The rejected saved letter is kept, so WriteSection writes it back while the letter stays
    // unchanged.
    if (readingSaved_) Keep(choice, Format("%s=%c", backup ? "BACKUP" : "SOURCE", c));
    return -2;
  }
  (backup ? settings_.backup : settings_.source) = c;
  Replaced(choice);
  // Only command texts update the usual pair.
  if (!readingSaved_) usualPair_.Named(backup, settings_.source, settings_.backup);
  // The multiple backup drives leave out the source.
  if (!backup) drives_.ListDrives();
  return 1;
}

// Tries the full path first; a bare name (no backslash, slash or colon) not found there is tried
// in the program directory. If neither holds a file, FullPath's result is returned anyway.
std::optional<std::string> BackupCommands::ResolveProgramFile(std::string_view name) const {
  auto full = FullPath(files_, name);
  if (full && files_.FileExists(*full) == PathKind::kFile) return full;
  const bool bare = name.find_first_of("\\/:") == std::string_view::npos;
  const std::string& programDirectory = control_.ProgramDirectory();
  if (bare && !programDirectory.empty()) {
    std::string inProgramDirectory = programDirectory + std::string(name);
    if (files_.FileExists(inProgramDirectory) == PathKind::kFile) return inProgramDirectory;
  }
  return full;
}

// Returns a path only when the resolved, program-drive-adjusted file exists; otherwise tried gets
// that path, or the name itself when it could not be resolved.
std::optional<std::string> BackupCommands::FindControlFile(std::string_view name, std::string* tried) const {
  const auto resolved = ResolveProgramFile(name);
  std::string path = resolved ? control_.ApplyProgramDrive(*resolved) : std::string(name);
  if (resolved && files_.FileExists(path) == PathKind::kFile) return path;
  if (tried != nullptr) *tried = std::move(path);
  return std::nullopt;
}

int BackupCommands::SetControlFile(std::string_view name) {
  std::string tried;
  const auto found = FindControlFile(name, &tried);
  // Holds the path asked for even when the file is not found.
  requestedControlFile_ = found ? *found : tried;
  if (!found) {
    reporter_.Message("Unable to open INI File: \"%s\"", tried.c_str());
    return -2;
  }
  const std::string& path = *found;
  control_.SetPath(path);
  // Either read step returning 0 fails the word without a message here.
  if (control_.ReadControlFile(path) == 0 || control_.LoadControlLines(path) == 0) return -2;
  UnsavedChanges& changes = control_.Changes();
  tree_.MarkTreeFromControlLines(control_.Lines(), settings_.source, changes);
  // Cleared after marking, so that loading the file does not itself count as an unsaved change.
  changes.dexe = false;
  changes.content = false;
  changes.selection = false;
  return 1;
}

int BackupCommands::SetDexePath(std::string_view name) {
  std::string path(name);
  // A directory is completed, e.g. "C:\tools" becomes "C:\tools\D.exe", while "C:\tools\d.exe" is
  // kept as given.
  if (!EndsWithNoCase(path, "\\D.EXE")) path += "\\D.exe";
  const auto resolved = ResolveProgramFile(path);
  if (!resolved) {
    reporter_.Message("Invalid D.exe path: \"%s\"", path.c_str());
    return -2;
  }
  const std::string found = control_.ApplyProgramDrive(*resolved);
  if (files_.FileExists(found) != PathKind::kFile) {
    reporter_.Message("D.exe not found: \"%s\"", found.c_str());
    return -2;
  }
  control_.SetDexePath(found);
  // A new D.exe path is an unsaved change to both dexe and content.
  control_.Changes().dexe = true;
  control_.Changes().content = true;
  return 1;
}

}  // namespace v2
