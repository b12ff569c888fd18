/*
 * Classifies each control-file line in one pass, carrying the current block, the heading's action
 * bits and each action's argument line in force from line to line. Arguments later turns a line's
 * recorded argument line number back into that line's value, or into DefaultArguments when none is
 * recorded.
 */
#include "backup/control_reader.h"

#include "platform/text.h"

namespace v2 {

namespace {

constexpr std::string_view kDriveKeys[] = {"ASD", "ABD", "AMBD"};

// The key a line begins with as written (upper case); -1 for none. With
// `meant`, a key in any case followed by "=" (a line meant as a key line).
int DriveKeyOf(std::string_view text, bool meant) {
  for (int k = 0; k < 3; ++k) {
    if (!meant && text.starts_with(kDriveKeys[k])) return k;
    // For example "asd = ACD" gives 0 here but -1 without `meant`, while "ASDX" gives 0 without
    // `meant` and -1 here, since no "=" follows the key.
    if (meant && StartsWithNoCase(text, kDriveKeys[k]) && TrimWhite(text.substr(kDriveKeys[k].size())).starts_with('='))
      return k;
  }
  return -1;
}

// After the key: white space, an optional "=", white space, the value.
std::string_view DriveKeyValue(std::string_view text, int key) {
  std::string_view value = TrimWhite(text.substr(kDriveKeys[key].size()));
  if (!value.empty() && value[0] == '=') value = TrimWhite(value.substr(1));
  return value;
}

Block BlockOf(std::string_view upperHeading, unsigned actions) {
  const auto has = [&](std::string_view word) { return upperHeading.find(word) != std::string_view::npos; };
  // The first match wins, in this order; any other heading is an action block only when
  // HeadingActions found a keyword.
  if (has("[HEADER]")) return Block::kHeader;
  if (has("[D.EXE]")) return Block::kDexe;
  if (has("[ALLOWED DRIVES]")) return Block::kAllowedDrives;
  if (has("[COMMENTS]")) return Block::kComments;
  return actions != 0 ? Block::kActions : Block::kNone;
}

}  // namespace

std::string_view DefaultArguments(Action action) {
  switch (action) {
    case kClean: return "/fm/a-s/del/s/e";
    case kTotal: return "/ts/a-s/e";
    case kCopy: return "/fm/a-s/cp/s/rs/nf/e";
    case kDelete: return "/fm/a-s/del/s/rs/nm/e";
    default: return {};
  }
}

// Total has defaults but no key, so its options are always the defaults.
std::string_view ArgumentKey(Action action) {
  switch (action) {
    case kClean: return "IARG=";
    case kCopy: return "CARG=";
    case kDelete: return "DARG=";
    default: return {};
  }
}

ControlReading::ControlReading(const ControlLines& lines) {
  lines_.reserve(lines.size());
  Block block = Block::kNone;
  unsigned actions = 0;
  bool firstAfterHeading = false;  // the header text or D.EXE line is still to come
  // inForce[a] is the line number (from 1) of the argument line in force for action a, 0 for the
  // defaults; no heading resets it.
  std::array<int, kActionCount> inForce{};
  int number = 0;
  for (const ControlLine& controlLine : lines) {
    ++number;
    ReadLine line;
    // line.text and line.value view the caller's ControlLine strings, which is why those lines
    // must outlive the reading.
    line.text = TrimWhite(controlLine.text);
    const std::string_view text = line.text;
    // Key lines go on while they begin with a key as written; the first
    // other line, a blank one too, ends them.
    if (block == Block::kAllowedDrives) {
      if (const int key = DriveKeyOf(text, false); key >= 0) {
        line.role = LineRole::kDriveKey;
        line.block = block;
        line.driveKey = key;
        line.value = DriveKeyValue(text, key);
        lines_.push_back(std::move(line));
        continue;
      }
      line.driveKey = DriveKeyOf(text, true);
      line.block = line.driveKey >= 0 ? block : Block::kNone;  // where a key was meant
      // With the block ended, this line falls through and is read like any other line outside a
      // block.
      block = Block::kNone;
    }
    if (text.empty()) {
      line.role = LineRole::kBlank;
      line.block = block;
      lines_.push_back(std::move(line));
      continue;
    }
    if (IsHeading(text)) {
      const std::string upper = UpperAscii(text);
      actions = HeadingActions(upper);
      block = BlockOf(upper, actions);
      // A blank line leaves this set, so the first non-blank, non-heading line under [Header] or
      // [D.EXE] is the one taken.
      firstAfterHeading = block == Block::kHeader || block == Block::kDexe;
      line.role = LineRole::kHeading;
      line.block = block;
      line.actions = actions;
      lines_.push_back(std::move(line));
      continue;
    }
    if (line.block == Block::kNone) line.block = block;
    line.actions = block == Block::kActions ? actions : 0;
    if (firstAfterHeading) {
      firstAfterHeading = false;
      line.role = block == Block::kHeader ? LineRole::kHeaderText : LineRole::kDexePath;
      lines_.push_back(std::move(line));
      continue;
    }
    if (line.driveKey < 0) line.driveKey = DriveKeyOf(text, true);
    for (const Action a : {kClean, kCopy, kDelete})
      if (StartsWithNoCase(text, ArgumentKey(a))) line.argumentAction = a;
    const bool candidate = IsPlaceholderCandidate(text);
    const bool tokenTaken = candidate && QuietControlLineToken(text, line.token, line.extras);
    if (line.argumentAction >= 0 && (line.actions & (1u << line.argumentAction))) {
      line.role = LineRole::kArguments;
      line.value = TrimWhite(text.substr(ArgumentKey(static_cast<Action>(line.argumentAction)).size()));
      // An empty value puts the defaults back.
      inForce[line.argumentAction] = line.value.empty() ? 0 : number;
    } else if (candidate && line.actions != 0) {
      // A token that fails (unclosed quote, too long) makes the line broken; one that parses but
      // lacks "?:\" stays kOther, with the argument lines still recorded.
      if (!tokenTaken)
        line.role = LineRole::kBrokenPath;
      else if (IsPlaceholderPath(line.token))
        line.role = LineRole::kPath;
      line.argumentsLine = inForce;
    }
    lines_.push_back(std::move(line));
  }
}

std::string_view ControlReading::Arguments(const ReadLine& line, Action action) const {
  // Example: argumentsLine[kCopy] == 7 returns lines_[6].value; 0, or a number past the end, gives
  // the defaults.
  const int from = line.argumentsLine[action];
  if (from <= 0 || static_cast<std::size_t>(from) > lines_.size()) return DefaultArguments(action);
  return lines_[static_cast<std::size_t>(from) - 1].value;
}

}  // namespace v2
