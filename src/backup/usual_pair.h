#pragma once
// The usual direction of a run: the last source/backup pair a command text
// named with both SOURCE= and BACKUP=. The swap button and REVERSE turn a
// pair around for a restore by hand; a later run that nobody asked for in
// that direction (the next nightly one) must not copy from the backup to
// the data drive without a word from the user.

#include <string>
#include <string_view>

#include "services/reporter.h"
#include "services/user_interface.h"

namespace v2 {

class UsualPair {
 public:
  // The settings key that keeps the pair ("USUAL_PAIR=CE").
  static constexpr std::string_view kKey = "USUAL_PAIR";

  // The source and backup letters, or blanks while none is known.
  char Source() const { return source_; }
  char Backup() const { return backup_; }
  bool Known() const { return source_ != ' '; }

  // A command text begins: the letters it names are its own.
  void BeginCommandText();
  // The command text named SOURCE= or BACKUP= with a letter; the pair as
  // it now stands. Both named: that pair is the usual one, and asked for.
  void Named(bool backup, char source, char backupLetter);
  // The command text said REVERSE: the pair as it now stands is asked for.
  void Reversed(char source, char backupLetter);

  // The saved line ("USUAL_PAIR=CE"), empty while none is known.
  std::string SettingsLine() const;
  // The value of a saved line: two different letters. Anything else leaves
  // no pair known. `pos` moves past the value.
  void ReadSaved(std::string_view text, std::size_t& pos);

  // Whether a run from `source` to `backup` turns the usual pair around
  // and its command text did not ask for it.
  bool TurnsAround(char source, char backup) const;
  // Whether the run may go: one that turns the pair around asks (default
  // No), or with `ask` off only refuses; a refusal is reported.
  bool Permits(Reporter& reporter, UserInterface& ui, char source, char backup, bool ask);

  // Why a run on the reverse pair was not made, and how to make it.
  std::string Refusal(char source, char backup) const;

 private:
  char source_ = ' ';
  char backup_ = ' ';
  // What the current command text named, and the pair it asked for.
  bool namedSource_ = false;
  bool namedBackup_ = false;
  char askedSource_ = ' ';
  char askedBackup_ = ' ';
};

}  // namespace v2
