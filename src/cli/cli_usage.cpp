/*
 * Builds the --help text from constant tables: a fixed usage head, the options table, each titled
 * group of command words, and a fixed exit-status tail. AddRow lays out every row in two columns,
 * the name indented by two blanks and padded to a fixed width before its description. Adding an
 * option or a word means adding a row to one of the tables; a new group also needs an entry in
 * kGroups.
 */
#include "cli/cli_usage.h"

#include <cstddef>

namespace v2 {

namespace {

// One help line: the option or words, and what they do.
struct Row {
  const char* name;  // the option or words, as typed
  const char* what;
};

// Printed in this order under "Options:".
constexpr Row kOptions[] = {
    {"--home DIR", "program directory (Vellory2.ini, vellory2_log.csv)"},
    {"--drives MAP", "drive table, e.g. \"C=/srv/data;E=/mnt/backup\""},
    {"--list-drives", "each drive letter: root folder, file system, free space"},
    {"--check FILE=...", "what each control file line does, or why it is ignored"},
    {"-n, --dry-run", "preview what each step would do; changes nothing"},
    {"--list", "with a run: name the paths, not only the counts"},
    {"--exit-count", "exit status: files cleaned, copied, deleted; 255 failed"},
    {"--no-wait", "fail at once while another run uses the backup drive"},
    {"--allow-mass-delete", "this run may delete more than half of a directory"},
    {"--restore [PATH ...]", "copy files back from the backup; never deletes"},
    {"--at \"DATE HH:MM\"", "with --restore: the backup as it was then"},
    {"--to FOLDER", "with --restore: into FOLDER, not the source drive"},
    {"--replace-newer", "with --restore: newer files too, each kept first"},
    {"--help, --version", "show this text, or the version and build"},
    {"--", "end of the options; what follows is command text"},
};

// A titled list of rows. Every entry of kGroups takes count from std::size of its array, so count
// matches the array.
struct Group {
  const char* title;
  const Row* rows;
  std::size_t count;
};

constexpr Row kBackupWords[] = {
    {"SOURCE=C BACKUP=E", "source and backup drive letters (BACKUP=* several)"},
    {"FILE=C:\\mine.ini", "the control file naming the ?:\\ directories"},
    {"MAKE= CLEAN= TOTAL=", "one action: N no, Y yes with confirm, YN no confirm"},
    {"COPY= DELETE= ALL=", "the same for Copy, Delete, or all five actions"},
    {"ANCD", "let DELETE=YN and _NOCONFIRM delete without asking"},
    {"REVERSE", "exchange the source and backup drive letters"},
    {"MULTIBACKUPS=EFG", "the backup drives that BACKUP=* writes to"},
    {"VERSIONS=30", "days to keep what a run deletes or overwrites; 0 off"},
    {"D.EXE=PATH", "path of the old D.exe, kept in the control file"},
};
constexpr Row kPresets[] = {
    {"DUPLICATE_NOCONFIRM", "make, clean, copy and delete (_CONFIRM: ask first)"},
    {"SYNC_NOCONFIRM", "clean, copy and delete (_CONFIRM: ask first)"},
    {"COPY/DELETE_NOCONFIRM", "copy and delete (_CONFIRM: ask first)"},
    {"TOTAL_NOCONFIRM", "only total the sizes (_CONFIRM: ask first)"},
    {"ALL_NOCONFIRM ALL_NO", "all five actions on, or off (ALL_CONFIRM: ask)"},
};
constexpr Row kRunWords[] = {
    {"EXECUTE", "run the backup once the command text is read"},
    {"EXIT, QUIT", "stop reading the command text here"},
};
constexpr Row kLogWords[] = {
    {"EL ELO ELR", "error log on, off, on and emptied ([LOG_ERRORS])"},
};
constexpr Row kDisplayWords[] = {
    {"SD SDO BUI BUIO", "status bar on/off, beep on input on/off"},
    {"ADR ADRO", "show the Copy To tree in the file view on/off"},
    {"DISPLAYMODE=COLOR", "file view: CHECKBOXES, HILIGHTED, COLOR, BITMAPS"},
    {"SORTORDER=GNE", "file view sort keys (G dirs, N name, E ext, D, S)"},
    {"DT12 DT24", "12- or 24-hour clock"},
    {"POS0=10,10,800,600", "a remembered window position"},
};
// Groups print in this order, each after a blank line and its title followed by a colon.
constexpr Group kGroups[] = {
    {"Backup words (any case, separated by blanks or \";\")", kBackupWords, std::size(kBackupWords)},
    {"Presets", kPresets, std::size(kPresets)},
    {"Running", kRunWords, std::size(kRunWords)},
    {"Logging (in Vellory2.ini)", kLogWords, std::size(kLogWords)},
    {"Display (kept for the window)", kDisplayWords, std::size(kDisplayWords)},
};

// Names of up to 21 characters share their line with the description; a 21-character name gets a
// single blank.
constexpr std::size_t kNameWidth = 22;

void AddRow(std::string& text, const Row& row) {
  text += "  ";
  text += row.name;
  const std::size_t used = std::char_traits<char>::length(row.name);
  // A name of kNameWidth or more characters puts the description on the next line, indented to the
  // description column (kNameWidth + 2 blanks). A 10-character name gets 12 blanks; a 22-character
  // name gets a line break.
  text +=
      used < kNameWidth ? std::string(kNameWidth - used, ' ') : std::string("\n") + std::string(kNameWidth + 2, ' ');
  text += row.what;
  text += '\n';
}

}  // namespace

std::string CliUsageText() {
  // The literal's four backslashes print as two, which a shell reads as one; the trailing
  // backslash continues the example command onto the next line.
  std::string text =
      "Usage: vellory2-cli [OPTION ...] [COMMAND WORD ...]\n"
      "Reads Vellory2.ini, then the command words as Vellory2 reads its command\n"
      "line, and saves Vellory2.ini again. EXECUTE runs the backup, e.g.\n"
      "  vellory2-cli FILE=C:\\\\mine.ini SOURCE=C BACKUP=E \\\n"
      "      ANCD DUPLICATE_NOCONFIRM EXECUTE\n"
      "\n"
      "Options:\n";
  // Options come first with no title of their own, since the head already ends with "Options:".
  for (const Row& row : kOptions) AddRow(text, row);
  for (const Group& group : kGroups) {
    text += '\n';
    text += group.title;
    text += ":\n";
    for (std::size_t i = 0; i < group.count; ++i) AddRow(text, group.rows[i]);
  }
  // These statuses must stay in step with CliApplication's kExitOk, kExitReported and kExitMisuse
  // (0, 1, 2).
  text +=
      "\n"
      "Exit status: 0 done, 1 a message was reported (on stderr) or the run failed,\n"
      "2 the options were misused; with --exit-count the count (at most 254),\n"
      "255 when the run failed or was cancelled. More: man vellory2-cli\n";
  return text;
}

}  // namespace v2
