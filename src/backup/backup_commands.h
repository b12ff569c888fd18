#pragma once
// The backup command words (SOURCE=C BACKUP=E COPY=YN FILE=... EXECUTE) and
// the [VELLORY2] section of the settings file that keeps them between runs.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_drives.h"
#include "backup/backup_settings.h"
#include "backup/control_file.h"
#include "backup/selection_tree.h"
#include "backup/usual_pair.h"
#include "platform/drive_files.h"
#include "settings/command_processor.h"
#include "settings/section_owner.h"

namespace v2 {

class BackupCommands final : public SectionOwner {
 public:
  // EXECUTE sets the processor's execute-at-start flag.
  BackupCommands(Reporter& reporter, BackupSettings& settings, ControlFile& control, BackupDrives& drives,
                 SelectionTree& tree, CommandProcessor& processor, const DriveFiles& files)
      : reporter_(reporter),
        settings_(settings),
        control_(control),
        drives_(drives),
        tree_(tree),
        processor_(processor),
        files_(files) {}

  // EXECUTE builds the run list at once through this: 0, or negative after a
  // reported error. Without one EXECUTE only sets the execute-at-start flag.
  void SetRunBuilder(std::function<int()> buildRunList) { buildRunList_ = std::move(buildRunList); }

  // While on, DELETE=YN without ANCD falls back to Yes, Confirm without a
  // message. The console program reads its own saved DELETE=YN this way:
  // its command text, which comes next, gives ANCD again when it means it,
  // and a scheduled run must not fail on what the previous run saved.
  void SetQuietDeleteFallback(bool on) { quietDeleteFallback_ = on; }

  // The usual source/backup pair: set by command texts that name both
  // letters, kept in the section, never set by a line of it.
  UsualPair& Usual() { return usualPair_; }
  const UsualPair& Usual() const { return usualPair_; }

  std::string_view HeaderName() const override { return "[VELLORY2]"; }
  // The saved section: drives, ALL=N and the states above No, the valid
  // control file. ANCD is never saved. A saved SOURCE=, BACKUP= or FILE=
  // that could not be applied because its drive was absent is written back
  // as it stood while that choice stays as the failure left it: an
  // unplugged disk costs no setting.
  void WriteSection(std::string& out) const override;
  int ParseCommands(std::string_view line, std::size_t& pos) override { return ParseBackupCommands(line, pos); }
  // A failing word makes the line's result kFailedAfterSome; the reader goes on.
  int HandleSection(std::string_view line, std::size_t& pos) override;

  // Settings-file lines that failed on a SOURCE=, BACKUP= or FILE= with
  // nothing after its value, and whether every one of those choices has
  // been set successfully since (before any EXECUTE built a run on the
  // choices the file left).
  std::size_t SavedChoiceFailures() const { return savedFailures_.size(); }
  bool SavedChoicesReplaced() const;

  // Recognises the command words at pos, one after another: kRecognised,
  // kNothing, or after a reported error kFailed (kFailedAfterSome when words
  // before it took effect). pos is left where parsing stopped; a word whose
  // value is missing moves it without counting as recognised.
  int ParseBackupCommands(std::string_view text, std::size_t& pos);

  // FILE=: makes the file the current control file and loads it.
  int SetControlFile(std::string_view name);
  // The path the last FILE= tried, also when it failed.
  const std::string& RequestedControlFile() const { return requestedControlFile_; }
  // D.EXE=: keeps the path of the legacy D.EXE program.
  int SetDexePath(std::string_view name);

  // The command words, in the order they are tried.
  enum class Word;

 private:
  // Applies one word whose text ends at pos; pos moves past its value.
  // 1 applied, 0 value missing, negative after a reported error.
  int Apply(Word word, std::string_view text, std::size_t& pos);
  // The words that set the actions' states without a value of their own.
  void ApplyPreset(Word word);
  // ALL=, DUPLICATE=, ...: N turns every action off; Y and YN set the preset
  // of the word with confirmation and of the one without.
  int ApplyGroup(Word confirm, Word noConfirm, std::string_view text, std::size_t& pos);
  // MAKE=, CLEAN=, TOTAL=, COPY= set one action's state; DELETE=YN only after ANCD.
  int ApplyState(Action action, std::string_view text, std::size_t& pos);
  int ApplyDeleteState(std::string_view text, std::size_t& pos);
  int ApplyFile(std::string_view text, std::size_t& pos);
  void ApplyMultipleBackups(std::string_view text, std::size_t& pos);
  int SetDrive(bool backup, std::string_view text, std::size_t& pos);
  // VERSIONS=<days>: how long versions are kept.
  int SetVersionDays(std::string_view text, std::size_t& pos);

  enum Choice { kSourceChoice, kBackupChoice, kFileChoice, kChoiceCount };
  // A saved line whose drive was absent, and the choice as it then stood.
  struct KeptLine {
    bool active = false;
    std::string line;
    char letter = 0;   // SOURCE=, BACKUP=
    std::string path;  // FILE=
    bool valid = false;
  };
  struct SavedFailure {
    std::string line;
    Choice choice;
    bool replaced = false;
  };
  void Keep(Choice choice, std::string line);
  bool Unchanged(const KeptLine& kept, Choice choice) const;
  // A choice set successfully: its kept line and failures are done with.
  void Replaced(Choice choice);
  void NoteSavedFailure(Word word, std::string_view line, std::size_t valueEnd);
  // The name as given when it exists, else in the program directory; its
  // full path in any case. Nothing when no full path can be made.
  std::optional<std::string> ResolveProgramFile(std::string_view name) const;
  // The control file a FILE= names, when it exists; else `tried` is the
  // path looked for.
  std::optional<std::string> FindControlFile(std::string_view name, std::string* tried = nullptr) const;

  Reporter& reporter_;
  BackupSettings& settings_;
  ControlFile& control_;
  BackupDrives& drives_;
  SelectionTree& tree_;
  CommandProcessor& processor_;
  const DriveFiles& files_;
  std::function<int()> buildRunList_;
  UsualPair usualPair_;
  bool quietDeleteFallback_ = false;
  std::string requestedControlFile_;
  bool readingSaved_ = false;  // the settings file's section is being read
  std::array<KeptLine, kChoiceCount> kept_;
  std::vector<SavedFailure> savedFailures_;
  bool executedBeforeReplaced_ = false;
};

}  // namespace v2
