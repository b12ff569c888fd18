#pragma once
// Tagged-file references: input text of the form "<file.ext@from:to=N" that
// stands for lines of a text file, selected by line numbers or by tags, with
// the flow commands (jumps, calls, loops, stop, abort, tracking) embedded in
// those lines. Errors are reported as "Tagged File Error" and signalled by
// the return value.
//
// The delivery cycle a caller runs (TaggedCommandInput does exactly this):
//   Open(text, ctx)                        -1: fail
//   while (ctx.delivered < ctx.count) {
//     line = text; ReadLine(ctx, line)     false: fail
//     ProcessLine(ctx, line, flowCommand)  false: fail
//     AdvanceLine(ctx); ++ctx.delivered;   use `line`
//   }

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/drive_files.h"
#include "services/reporter.h"
#include "tagged/tagged_file_context.h"
#include "tagged/tracking_file.h"

namespace v2 {

class TextLineReader;

class TaggedFile {
 public:
  TaggedFile(Reporter& reporter, const DriveFiles& files, TrackingFile& tracking)
      : reporter_(reporter), files_(files), tracking_(tracking) {}
  virtual ~TaggedFile() = default;

  // Parses the text and initialises the context. 0 when the text is not a
  // reference (context file name empty: the text is processed once, as it
  // is) or when it is a valid reference; -1 after reporting an error.
  int Open(std::string_view text, TaggedFileContext& context) const;

  // With a file, replaces `line` with the context's current line, records
  // it as the last line read and cleans it, leaving the text behind its tag
  // prefix. Without a file the text in `line` stays as it is: a command typed
  // on the command line may hold "//" (a URL) or a colon. False after
  // reporting an error.
  bool ReadLine(TaggedFileContext& context, std::string& line) const;

  // Executes flow commands starting at the line just read (`line`, as
  // ReadLine left it) and leaves in `line` the data text to hand on: empty
  // after FSTOP or when a command on the range's last line ends the run.
  // `flowCommand` is true when that text comes from a flow command rather
  // than a data line. False after reporting an error.
  bool ProcessLine(TaggedFileContext& context, std::string& line, bool& flowCommand) const;

  // The delivery cycle's step to the next line: past the end line it starts
  // the range again, which is how "=N" repeats it.
  static void AdvanceLine(TaggedFileContext& context);

  // The line number of one line reference ("12", "0x1F", "tag", "tag+2",
  // "tag - 1"), or -1 after reporting an error.
  long LineReference(const TaggedFileContext& context, std::string_view text) const;

  // The 1-based number of the first line tagged with the name that `text`
  // starts with (`nameLength` characters), or 0 after reporting an error.
  long FindTag(const TaggedFileContext& context, std::string_view text, std::size_t nameLength) const;

  // How many bytes the tag prefix (":name", "name:" and the white space
  // around it) occupies at the start of the line; the leading white space
  // alone when there is no tag.
  static std::size_t TagPrefixLength(std::string_view line);

  // Cuts the line at its first CR, LF or "//" and removes trailing white
  // space; returns the tag prefix length of what is left.
  static std::size_t CleanLine(std::string& line);

  // Appends a tracking line; 0 when written or tracking is off, 1 after
  // reporting an error.
  int Track(const TaggedFileContext& context, std::string_view text) const { return tracking_.Write(context, text); }

  // Asked before every jump of a flow command; true cancels the run. Jumps
  // between command lines never return to the caller, so without this a
  // file that only jumps (FGOTO to itself) could not be stopped.
  void SetCancelCheck(std::function<bool()> cancelRequested) { cancelRequested_ = std::move(cancelRequested); }

  // Opens the file a reference names (a Windows or relative path); false
  // when it cannot be opened. Only a refused file (not a regular file, or
  // too large) is reported here; other failures are the caller's to word.
  bool OpenLines(const std::string& fileName, TextLineReader& reader) const;

 private:
  // The host path of a referenced file name; the one place names are resolved.
  std::string ResolveFile(const std::string& fileName) const;
  // Number of lines of the referenced file; -1 when it cannot be opened.
  long CountLines(const std::string& fileName) const;

  // A reference "file@from:to=N" taken apart (the "<" already gone).
  struct ReferenceParts {
    std::string_view file;
    std::string_view from;    // after "@"
    std::string_view to;      // after ":"
    std::string_view repeat;  // after "="
    bool hasAt = false;
    bool hasTo = false;
    bool hasRepeat = false;
  };
  static ReferenceParts SplitReference(std::string_view name);
  // The context's range of lines from the "@" part; false after reporting.
  bool SetLineRange(TaggedFileContext& context, const ReferenceParts& parts) const;
  // Multiplies the deliveries by the "=N" count; false after reporting.
  bool SetRepeat(TaggedFileContext& context, std::string_view repeatPart) const;

  // Flow commands (flow_commands.cpp).
  enum class Flow { kNext, kJump, kStop, kFail };
  Flow RunCommand(TaggedFileContext& context, char command, std::string_view operands, long& target) const;
  Flow ParseJump(const TaggedFileContext& context, std::string_view reference, long& target) const;
  // FRETURN, FLOOP and File_File (tracking on, fresh or off).
  Flow Return(TaggedFileContext& context, std::string_view operands, long& target) const;
  Flow Loop(TaggedFileContext& context, std::string_view operands, long& target) const;
  Flow SetTracking(const TaggedFileContext& context, std::string_view operands) const;
  void ReportAt(const TaggedFileContext& context, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  Reporter& reporter_;
  const DriveFiles& files_;
  TrackingFile& tracking_;
  std::function<bool()> cancelRequested_;
};

// White space as the reference grammar means it: blank, tab, LF, VT, FF, CR.
std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos);
std::string_view TrimWhiteSpace(std::string_view text);

// A 32-bit number in C notation at the front of text ("0x" hexadecimal,
// leading "0" octal, optional sign); `used` receives the bytes consumed,
// 0 when no number stands there (the value is then 0).
long ReadNumber(std::string_view text, std::size_t& used);

}  // namespace v2
