/*
 * Decides whether a run may go in the reverse of the remembered usual source-to-backup direction.
 * The usual pair changes only when one command text names both letters, and it is saved and read
 * back as a two-letter settings value. The asked pair records the direction the current command
 * text explicitly wanted; BeginCommandText blanks it. TurnsAround compares a run with both pairs,
 * and Permits asks or refuses on its answer.
 */
#include "backup/usual_pair.h"

#include "platform/text.h"

namespace v2 {

namespace {

// Only upper-case letters count, so every caller upper-cases first.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

void UsualPair::BeginCommandText() {
  namedSource_ = namedBackup_ = false;
  askedSource_ = askedBackup_ = ' ';
}

void UsualPair::Named(bool backup, char source, char backupLetter) {
  (backup ? namedBackup_ : namedSource_) = true;
  source = ToUpperAscii(source);
  backupLetter = ToUpperAscii(backupLetter);
  // Nothing changes until both keys have been named in this text. SOURCE=c then BACKUP=e leaves
  // the first call without effect, and the second makes C -> E both usual and asked. Equal letters
  // never become a pair.
  if (!namedSource_ || !namedBackup_ || !IsLetter(source) || !IsLetter(backupLetter) || source == backupLetter) return;
  source_ = askedSource_ = source;
  backup_ = askedBackup_ = backupLetter;
}

void UsualPair::Reversed(char source, char backupLetter) {
  askedSource_ = ToUpperAscii(source);
  askedBackup_ = ToUpperAscii(backupLetter);
}

std::string UsualPair::SettingsLine() const {
  if (!Known()) return {};
  // %.*s bounds the key, since a string_view need not end in a null.
  return Format("%.*s=%c%c", static_cast<int>(kKey.size()), kKey.data(), source_, backup_);
}

void UsualPair::ReadSaved(std::string_view text, std::size_t& pos) {
  std::size_t end = pos;
  while (end < text.size() && !IsWhiteSpace(text[end]) && text[end] != ';') ++end;
  const std::string_view value = text.substr(pos, end - pos);
  pos = end;
  // Any length other than two, such as "C" or "CEX", gives blanks and so leaves no pair known. pos
  // still moves past the value.
  const char s = value.size() == 2 ? ToUpperAscii(value[0]) : ' ';
  const char b = value.size() == 2 ? ToUpperAscii(value[1]) : ' ';
  if (IsLetter(s) && IsLetter(b) && s != b) {
    source_ = s;
    backup_ = b;
  } else {
    source_ = backup_ = ' ';
  }
}

bool UsualPair::TurnsAround(char source, char backup) const {
  source = ToUpperAscii(source);
  backup = ToUpperAscii(backup);
  if (!Known() || source != backup_ || backup != source_) return false;
  // Only the exact reverse counts. With usual C -> E, a run E -> C turns it around unless E -> C
  // is the asked pair, while a run C -> F never does.
  return source != askedSource_ || backup != askedBackup_;
}

std::string UsualPair::Refusal(char source, char backup) const {
  source = ToUpperAscii(source);
  backup = ToUpperAscii(backup);
  return Format(
      "Not run: Source %c -> Backup %c turns the usual backup %c -> %c around and would copy from the backup to the "
      "data drive. To run it, name both letters (SOURCE=%c BACKUP=%c) or REVERSE in the command",
      source, backup, source_, backup_, source, backup);
}

bool UsualPair::Permits(Reporter& reporter, UserInterface& ui, char source, char backup, bool ask) {
  if (!TurnsAround(source, backup)) return true;
  source = ToUpperAscii(source);
  backup = ToUpperAscii(backup);
  if (ask) {
    const std::string question = Format(
        "Source %c -> Backup %c turns the usual backup %c -> %c around: it would copy from the backup to the data "
        "drive.\n\nRun it?",
        source, backup, source_, backup_);
    ui.Beep();
    if (ui.Ask(question, "Backup Turned Around", MessageButtons::YesNo, MessageIcon::Warning) == MessageResult::Yes) {
      // Asked for now: the rest of this command's runs go.
      askedSource_ = source;
      askedBackup_ = backup;
      return true;
    }
  }
  reporter.Message("%s", Refusal(source, backup).c_str());
  return false;
}

}  // namespace v2
