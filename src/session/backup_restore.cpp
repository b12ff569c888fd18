/*
 * Turns a user's restore choice into a RestoreRequest checked against the session's drives and
 * builds it into the RestorePlan member. Run later restores that same plan while holding the run
 * guard, taking the backup letter and the items from it, so Plan has to succeed first. RunTimes
 * reads the backup drive's version history apart from the plan.
 */
#include "session/backup_restore.h"

#include <cctype>

#include "backup/version_history.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "session/vellory2_session.h"

namespace v2 {

BackupRestore::BackupRestore(Vellory2Session& session) : session_(session), plan_(session.Errors(), session.Files()) {}

int BackupRestore::Plan(const Choice& choice) {
  Reporter& reporter = session_.Errors();
  const BackupControl& backup = session_.Backup();
  const char source = ToUpperAscii(backup.settings.source);
  const char target = ToUpperAscii(backup.settings.backup);
  // The letters are upper-cased first, so 'c' and 'C' compare equal below. A blank on either side,
  // or '*' as the backup, is refused before anything is read.
  if (source == ' ' || target == ' ' || target == '*') {
    reporter.Message("Restore Refused: it needs one source and one backup drive, e.g. SOURCE=C BACKUP=E");
    return -2;
  }
  if (source == target) {
    reporter.Message("Restore Refused: Source and Backup are both Drive %c", source);
    return -2;
  }
  RestoreRequest request;
  request.source = source;
  request.backup = target;
  request.atUtc = choice.atUtc;
  request.toFolder = choice.toFolder;
  request.replaceNewer = choice.replaceNewer;
  // The first named path not on the source drive refuses the whole request, so no partial plan is
  // built.
  for (const std::string& given : choice.paths) {
    const auto below = RestorePathBelowRoot(session_.Files(), source, given);
    if (!below) {
      reporter.Message("Restore Refused: \"%s\" is not on the source drive %c", given.c_str(), source);
      return -2;
    }
    request.paths.push_back(*below);
  }
  // With no paths named, the control file's Copy lines supply them; an invalid or unnamed control
  // file, or one without a Copy line, is refused.
  if (choice.paths.empty()) {
    const ControlFile& control = backup.control;
    if (!control.Valid() || control.Path().empty()) {
      reporter.Message("Restore Refused: no control file names the folders to restore: give FILE= or the paths");
      return -2;
    }
    request.paths = RestorePathsOf(control.Lines());
    if (request.paths.empty()) {
      reporter.Message("Restore Refused: \"%s\" has no Copy line", control.Path().c_str());
      return -2;
    }
  }
  return plan_.Build(request);
}

std::vector<std::int64_t> BackupRestore::RunTimes() {
  std::vector<std::int64_t> times;
  const std::string* root = session_.Files().Drives().Root(ToUpperAscii(session_.Backup().settings.backup));
  if (root == nullptr) return times;
  VersionHistory history(session_.Files().Disk(), *root);
  if (history.Read() != 0) return times;
  for (const VersionHistory::Stamp& stamp : history.Stamps())
    if (times.empty() || times.back() != stamp.utcSeconds) times.push_back(stamp.utcSeconds);
  return times;
}

RestoreResult BackupRestore::Run(const RestoreRun::ItemStart& itemStart, const CopyProgress& progress) {
  RunGuard& guard = session_.Run().guard;
  RestoreResult result;
  // The guard is keyed by the backup letter as a one-character string, such as "E". When locking
  // fails, every item that would restore is counted as failed.
  if (guard.Lock(std::string(1, plan_.Request().backup)) != 0) {
    // Nothing was restored; why is pending in the session.
    for (const RestoreItem& item : plan_.Items()) result.failed += item.Restores() ? 1 : 0;
    return result;
  }
  RestoreRun run(session_.Files());
  result = run.Run(plan_, itemStart, progress);
  guard.Unlock();
  return result;
}

std::optional<std::int64_t> ParseRestoreTime(const std::string& text) {
  // "YYYY-MM-DD HH:MM" with ":SS" after it or not.
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    // Each '0' of the shape must be a digit and every other character must match it exactly; a
    // 16-character text is checked against the shape's first 16 only, which is why the seconds may
    // be left out.
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t count) { return std::stoi(text.substr(at, count)); };
  LocalTime local;
  local.year = number(0, 4);
  local.month = number(5, 2);
  local.day = number(8, 2);
  local.hour = number(11, 2);
  local.minute = number(14, 2);
  local.second = text.size() == 19 ? number(17, 2) : 0;
  if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour > 23 || local.minute > 59 ||
      local.second > 59)
    return std::nullopt;
  return LocalToUtcSeconds(local);
}

}  // namespace v2
