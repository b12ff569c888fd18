/*
 * Prints and carries out a restore for --restore. Run asks BackupRestore for a plan and prints a
 * header naming the backup, the point in time and the target. It then walks the plan's items to
 * count what would be restored, replaced, kept as newer or left in the way, printing the items as
 * it goes. A dry run stops after a summary line; otherwise the restore runs with Ctrl+C checks,
 * and its results and failures are reported.
 */
#include "cli/cli_restore.h"

#include "platform/clock.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace v2 {

namespace {

std::string LocalText(std::int64_t utcSeconds) {
  // Converts the UTC seconds to local time, with every field zero-padded.
  const LocalTime t = UtcSecondsToLocal(utcSeconds);
  return Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// "1 file", "2 newer files"
std::string Files(std::uint64_t count, const char* kind = "") {
  // kind is pasted in before "file", so it must end in a blank; a count of 1 drops the "s".
  return Format("%llu %sfile%s", static_cast<unsigned long long>(count), kind, count == 1 ? "" : "s");
}

}  // namespace

void CliRestore::Header(const RestorePlan& plan, bool dryRun) {
  const RestoreRequest& request = plan.Request();
  if (dryRun) out_ << "Dry run: nothing is restored\n";
  out_ << "Restore from Drive " << request.backup << " (" << plan.BackupRoot() << ")";
  // "as it was at" appears only when --at gave a time.
  if (request.atUtc) out_ << " as it was at " << LocalText(*request.atUtc);
  // An empty toFolder means the files go back onto the source drive; otherwise the target root is
  // the given folder.
  if (request.toFolder.empty())
    out_ << " to Drive " << request.source << " (" << plan.TargetRoot() << ")\n";
  else
    out_ << " into " << plan.TargetRoot() << '\n';
  // Each requested path is shown as a drive path under the source letter.
  for (const std::string& path : request.paths) out_ << "  " << request.source << ":\\" << path << '\n';
}

bool CliRestore::Run(BackupRestore& restore, const BackupRestore::Choice& choice, bool dryRun, bool listPaths) {
  // A nonzero result from Plan means the plan was refused, and nothing is printed here.
  if (restore.Plan(choice) != 0) return true;
  const RestorePlan& plan = restore.Planned();
  Header(plan, dryRun);
  std::uint64_t toRestore = 0, bytes = 0, replaces = 0, keptNewer = 0, inTheWay = 0;
  for (const RestoreItem& item : plan.Items()) {
    // Only items that restore add to the file and byte counts; replaces, kept-newer and in-the-way
    // are counted over all items, each on its own.
    if (item.Restores()) {
      ++toRestore;
      bytes += item.size;
    }
    replaces += item.Replaces() ? 1 : 0;
    keptNewer += item.action == RestoreItem::kKeepNewer ? 1 : 0;
    inTheWay += item.action == RestoreItem::kInTheWay ? 1 : 0;
    const bool left = item.action == RestoreItem::kKeepNewer || item.action == RestoreItem::kInTheWay;
    // Items left as they are are always printed; the others only with --dry-run or --list.
    if (dryRun || listPaths || left) out_ << RestoreItemText(item, dryRun) << '\n';
  }
  if (keptNewer > 0) out_ << "Newer files are kept: --replace-newer replaces them too, keeping each first\n";
  for (const std::string& problem : plan.Problems()) err_ << "Not read: " << problem << '\n';
  // The left-as-is summary is built once and ends both the dry-run line and the real-run line; the
  // "in the way" part appears only when that count is nonzero.
  const std::string left = Format("%s already as in the backup, %s kept%s", Files(plan.Unchanged()).c_str(),
                                  Files(keptNewer, "newer ").c_str(),
                                  inTheWay > 0 ? Format(", %s in the way", Files(inTheWay).c_str()).c_str() : "");
  if (dryRun) {
    out_ << "Would restore " << Files(toRestore) << " (" << bytes << " bytes)";
    if (replaces > 0) out_ << ", would keep the " << Files(replaces) << " there as versions first";
    out_ << "; " << left << '\n';
    out_.flush();
    // A dry run fails only when some backup file could not be read.
    return !plan.Problems().empty();
  }
  out_.flush();
  const RestoreResult result =
      restore.Run([](std::size_t, const RestoreItem&) { return !InterruptRequest::Requested(); },
                  [](std::uint64_t, std::uint64_t) { return !InterruptRequest::Requested(); });
  for (const std::string& failure : result.failures) err_ << failure << '\n';
  out_ << "Restored " << Files(result.restored) << " (" << result.restoredBytes << " bytes)";
  if (result.keptOver > 0) out_ << ", the " << Files(result.keptOver) << " there kept first in " << result.keptIn;
  out_ << "; " << left << '\n';
  if (result.cancelled)
    err_ << "Restore cancelled: " << Files(toRestore > result.restored ? toRestore - result.restored : 0)
         << " not restored\n";
  if (result.failed > 0) err_ << "Restore Failed: " << Files(result.failed) << " not restored\n";
  out_.flush();
  err_.flush();
  return !result.Success() || !plan.Problems().empty();
}

}  // namespace v2
