// Flow commands embedded in tagged files: FGOTO, FCALL, FRETURN, FLOOP,
// FSTOP, FABORT and F_FILE (each also spelt FILE...). They steer the run
// through the file and are never handed on as data.

#include <cstdarg>
#include <cstdio>

#include "platform/text.h"
#include "services/reporter.h"
#include "tagged/tagged_file.h"

namespace v2 {

namespace {

// Every report from these commands is filed under the tagged-file kind.
constexpr int kTagged = Reporter::kTaggedFile;
// Loop numbers run from 0 to this value.
constexpr long kLastLoop = TaggedFileContext::kLoopCount - 1;

// Bit flags, combined per command: a name counts only when the character after it is one of its
// allowed kinds.
enum Follow : unsigned {
  kWhite = 1,      // white space
  kEnd = 2,        // end of the line
  kCloser = 4,     // ")" or ";"
  kEquals = 8,     // "="
  kLoopStart = 16  // a digit or "["
};

struct FlowCommand {
  char key;               // the character after "F" or "FILE"
  const char* name;       // the rest of the name, key included
  unsigned follow;        // what must come after the name
  const char* trackText;  // tracking line (F_FILE writes its own)
  bool trackOperands;     // the operands follow, as written
  const char* notInFile;  // message when typed outside a tagged file
};

// The keys differ, so at most one entry matches a line. GOTO and CALL need white space after the
// name, so a bare "FGOTO" does not match and is passed on as text.
constexpr FlowCommand kCommands[] = {
    {'A', "ABORT", kWhite | kEnd | kCloser, "FileAbort", false, "FileAbort Valid only in <File Mode"},
    {'C', "CALL", kWhite, "FileCall", true, "FileCall Valid only in <File Mode"},
    {'G', "GOTO", kWhite, "FileGoto", true, "FileGoto Valid only in <File Mode"},
    {'L', "LOOP", kWhite | kLoopStart, "FileLoop", true, "FileLoop Valid only in <File Mode"},
    {'R', "RETURN", kWhite | kEnd | kCloser, "FileReturn", false, "FileReturn Valid only in <File Mode"},
    {'S', "STOP", kWhite | kEnd | kCloser, "FileStop", false, "FileStop Valid only in <File Mode"},
    {'_', "_FILE", kWhite | kEquals, nullptr, false, "File_File Output File Valid only in <File Mode"},
};

// Only kEnd accepts the end of the text: "FSTOP" alone matches, "FLOOP" alone does not.
bool Follows(std::string_view text, std::size_t pos, unsigned follow) {
  if (pos >= text.size()) return (follow & kEnd) != 0;
  const char c = text[pos];
  return ((follow & kWhite) && IsWhiteSpace(c)) || ((follow & kCloser) && (c == ')' || c == ';')) ||
         ((follow & kEquals) && c == '=') || ((follow & kLoopStart) && ((c >= '0' && c <= '9') || c == '['));
}

// The flow command a line starts with; `operands` receives the text after its name.
const FlowCommand* MatchCommand(std::string_view line, std::string_view& operands) {
  if (line.empty() || ToUpperAscii(line[0]) != 'F') return nullptr;
  // "FileGoto 12" gives 4 and "FGOTO 12" gives 1. "F_FILE=N" gives 1 and "FILE_FILE=N" gives 4;
  // both match "_FILE".
  std::size_t pos = StartsWithNoCase(line.substr(1), "ILE") ? 4 : 1;
  for (const FlowCommand& command : kCommands) {
    const std::string_view name(command.name);
    if (pos < line.size() && ToUpperAscii(line[pos]) == command.key && StartsWithNoCase(line.substr(pos), name) &&
        Follows(line, pos + name.size(), command.follow)) {
      // The operands keep their leading separator: "FGOTO 12" gives " 12", which later parsing
      // trims.
      operands = line.substr(pos + name.size());
      return &command;
    }
  }
  return nullptr;
}

std::string Rest(std::string_view text) { return std::string(TrimWhiteSpace(text)); }

}  // namespace

void TaggedFile::ReportAt(const TaggedFileContext& context, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  char message[Reporter::kMaxText * 4 + 1];
  // Longer text is cut to fit the buffer.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The location belongs to this message only; never tack it onto an older one.
  const bool own = !reporter_.Pending();
  reporter_.Report(kTagged, "%s", message);
  if (own && context.HasFile()) {
    reporter_.SetContinue();
    // The location goes only with a message that has a file to point into.
    reporter_.Report(kTagged, " at line %ld in \"%s\"", context.lastLineRead, context.fileName.c_str());
  }
}

bool TaggedFile::ProcessLine(TaggedFileContext& context, std::string& line, bool& flowCommand) const {
  // Each pass examines one line. After a jump or a step to the next line, the new line is examined
  // again, so several flow commands run in one call until a text line, a stop, the end or a
  // failure. False means failure, already reported.
  for (;;) {
    // Reset on every pass: a jump that lands on text returns with this false.
    flowCommand = false;
    std::string_view operands;
    const FlowCommand* command = MatchCommand(line, operands);
    if (command == nullptr) {
      // Text lines are tracked with a prefix; a non-zero Track result fails the line.
      if (tracking_.On() && Track(context, "FileText: " + line) != 0) return false;
      return true;
    }

    flowCommand = true;
    // Typed outside a tagged file, the command is refused.
    if (!context.HasFile()) {
      reporter_.Report(kTagged, "%s", command->notInFile);
      return false;
    }
    // F_FILE has no tracking text; SetTracking tracks it itself.
    if (command->trackText != nullptr && tracking_.On()) {
      std::string text = command->trackText;
      if (command->trackOperands) text.append(operands);
      if (Track(context, text) != 0) return false;
    }

    long target = 0;
    switch (RunCommand(context, command->key, operands, target)) {
      case Flow::kFail: return false;
      case Flow::kStop: line.clear(); return true;
      case Flow::kJump:
        // Cancel is checked only on jumps, and loops repeat by jumping, so a loop can be
        // cancelled.
        if (cancelRequested_ && cancelRequested_()) {
          ReportAt(context, "Tagged File Cancelled");
          return false;
        }
        // A jump back by k lines adds k deliveries, a jump forward removes them.
        context.count += context.currentLine - target;
        context.currentLine = target;
        if (!ReadLine(context, line)) return false;
        break;
      case Flow::kNext:
        // The command line delivers nothing itself.
        if (context.currentLine >= context.endLine) {
          // On the last line there is nothing further to read, so an empty line is returned as
          // success.
          line.clear();
          return true;
        }
        --context.count;
        ++context.currentLine;
        if (!ReadLine(context, line)) return false;
        break;
    }
  }
}

TaggedFile::Flow TaggedFile::RunCommand(TaggedFileContext& context, char command, std::string_view operands,
                                        long& target) const {
  switch (command) {
    case 'G': return ParseJump(context, operands, target);

    case 'C':
      // The depth is checked before the push, so returnLines is never written past kMaxCallDepth
      // slots.
      if (context.callDepth >= TaggedFileContext::kMaxCallDepth) {
        ReportAt(context, "FileCall Maximum Nesting Exceeded (%ld Max)",
                 static_cast<long>(TaggedFileContext::kMaxCallDepth));
        return Flow::kFail;
      }
      // The return line is the one after the FCALL and is pushed before the reference is parsed.
      context.returnLines[static_cast<std::size_t>(context.callDepth++)] = context.currentLine + 1;
      return ParseJump(context, operands, target);

    case 'R': return Return(context, operands, target);
    case 'L': return Loop(context, operands, target);
    // With count 0 and kStop, nothing more is delivered from the file.
    case 'S': context.count = 0; return Flow::kStop;
    case 'A': ReportAt(context, "FileAbort - Execution Terminated"); return Flow::kFail;
    // F_FILE never moves the position; it gives kNext or kFail.
    case '_': return SetTracking(context, operands);
    default: return Flow::kNext;
  }
}

TaggedFile::Flow TaggedFile::Return(TaggedFileContext& context, std::string_view operands, long& target) const {
  if (context.callDepth == 0) {
    ReportAt(context, "Too many FileReturn commands");
    return Flow::kFail;
  }
  const std::string rest = Rest(operands);
  if (!rest.empty()) {
    ReportAt(context, "Invalid Reference Line Format at \"%s\"", rest.c_str());
    return Flow::kFail;
  }
  // The popped line was not checked when pushed. An FCALL on endLine stores endLine + 1, which
  // fails here.
  target = context.returnLines[static_cast<std::size_t>(--context.callDepth)];
  if (target < context.startLine || target > context.endLine) {
    ReportAt(context, "Invalid Reference Line Number (%ld - %ld): %ld", context.startLine, context.endLine, target);
    return Flow::kFail;
  }
  return Flow::kJump;
}

// The form is an optional "[", the loop number, an optional "]", an optional "=", the count, then
// the jump reference. "FLOOP [2]=3 .-4" and "FLOOP 2 3 .-4" read alike.
TaggedFile::Flow TaggedFile::Loop(TaggedFileContext& context, std::string_view operands, long& target) const {
  std::size_t pos = SkipWhiteSpace(operands, 0);
  // The "[" is skipped only when a "]" follows somewhere.
  if (pos < operands.size() && operands[pos] == '[' && operands.find(']', pos) != std::string_view::npos)
    pos = SkipWhiteSpace(operands, pos + 1);
  std::size_t used = 0;
  const long loop = ReadNumber(operands.substr(pos), used);
  pos += used;
  if (loop < 0 || loop > kLastLoop) {
    ReportAt(context, "Invalid FileLoop Number (0 - %ld): %ld", kLastLoop, loop);
    return Flow::kFail;
  }
  pos = SkipWhiteSpace(operands, pos);
  if (pos < operands.size() && operands[pos] == ']') pos = SkipWhiteSpace(operands, pos + 1);
  if (pos < operands.size() && operands[pos] == '=') pos = SkipWhiteSpace(operands, pos + 1);
  const long loopCount = ReadNumber(operands.substr(pos), used);
  pos += used;
  // A counter loaded with less than 1 would never run down to 0 again.
  if (loopCount < 1) {
    ReportAt(context, "Invalid FileLoop Count (Minimum 1): %ld", loopCount);
    return Flow::kFail;
  }
  long& counter = context.loopCounters[static_cast<std::size_t>(loop)];
  // A counter at 0 is idle, and reaching FLOOP loads it. With count 3 it loads 3, goes to 2 and
  // jumps, then to 1 and jumps, then to 0 and falls through: the body runs three times, and the
  // counter is idle again for the next entry.
  if (counter == 0) counter = loopCount;
  // The reference is parsed only when a jump is taken.
  if (--counter != 0) return ParseJump(context, operands.substr(pos), target);
  return Flow::kNext;  // finished; whatever follows is not read
}

TaggedFile::Flow TaggedFile::SetTracking(const TaggedFileContext& context, std::string_view operands) const {
  // "F_FILE=N" reaches here with operands "=N"; the "=" is optional.
  std::size_t pos = SkipWhiteSpace(operands, 0);
  if (pos < operands.size() && operands[pos] == '=') pos = SkipWhiteSpace(operands, pos + 1);
  // Lower case is accepted.
  const char mode = pos < operands.size() ? ToUpperAscii(operands[pos]) : '\0';
  if (mode != 'N' && mode != 'T' && mode != 'F') {
    ReportAt(context, "File_File specifier: (N, T, F): \"%s\"", std::string(operands.substr(pos)).c_str());
    return Flow::kFail;
  }
  // Checked before switching, so a malformed command changes nothing.
  const std::string rest = Rest(operands.substr(pos + 1));
  if (!rest.empty()) {
    ReportAt(context, "Invalid File_File Format: \"%s\"", rest.c_str());
    return Flow::kFail;
  }
  // The closing line is tracked before tracking stops, so it is still recorded. Stop runs even
  // when that Track call fails.
  if (mode == 'F') {
    const int failed = Track(context, "File_File=F");
    tracking_.Stop();
    if (failed != 0) return Flow::kFail;
  } else {
    // Tracking starts before the opening line is tracked, so that line is recorded under the new
    // mode.
    tracking_.Start(mode == 'N');
    if (Track(context, mode == 'N' ? "File_File=N" : "File_File=T") != 0) return Flow::kFail;
  }
  return Flow::kNext;
}

TaggedFile::Flow TaggedFile::ParseJump(const TaggedFileContext& context, std::string_view reference,
                                       long& target) const {
  // A reference is a tag name, a line relative to the current one, or an absolute line number.
  // Each must end the text and land within startLine to endLine.
  const std::string_view text = TrimWhiteSpace(reference);
  if (text.empty()) {
    ReportAt(context, "Missing Reference Line");
    return Flow::kFail;
  }
  std::size_t used = 0;
  std::size_t pos = 0;
  // A letter or underscore starts a tag name, and the whole text goes to LineReference.
  if (text[0] == '_' || (ToUpperAscii(text[0]) >= 'A' && ToUpperAscii(text[0]) <= 'Z')) {
    // Tag references report their own errors.
    target = LineReference(context, text);
    if (target < 1) return Flow::kFail;
    pos = text.size();
  } else if (text[0] == '.') {
    pos = 1;
    const bool minus = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const bool digit = pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
    const long offset = digit ? ReadNumber(text.substr(pos), used) : 0;
    if (!digit) {
      ReportAt(context, "Invalid Reference Line Format at \"%s\"", std::string(text).c_str());
      return Flow::kFail;
    }
    pos += used;
    target = minus ? context.currentLine - offset : context.currentLine + offset;
  } else {
    target = ReadNumber(text, used);
    // No digits were read, so the text is neither a number nor a reference.
    if (used == 0) {
      ReportAt(context, "Invalid Reference Line Format at \"%s\"", std::string(text).c_str());
      return Flow::kFail;
    }
    pos = used;
  }
  // Leftover text is rejected: "12 x" fails at "x".
  if (pos < text.size()) {
    ReportAt(context, "Invalid Reference Line Format at \"%s\"", std::string(text.substr(pos)).c_str());
    return Flow::kFail;
  }
  if (target < context.startLine || target > context.endLine) {
    ReportAt(context, "Invalid Reference Line Number (%ld - %ld): %ld", context.startLine, context.endLine, target);
    return Flow::kFail;
  }
  return Flow::kJump;
}

}  // namespace v2
