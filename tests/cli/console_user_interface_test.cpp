/*
 * Drives ConsoleUserInterface over in-memory streams: fmemopen supplies what the user types,
 * open_memstream collects what goes to stderr, and a FixedClock decides when progress lines may be
 * redrawn. Each case calls Make, works the interface, then calls Shown, which destroys the
 * interface so it can clear its progress lines and returns all text written. Make and Shown pair
 * up once per case, because Shown closes the error stream and frees its buffer.
 */
#include "cli/console_user_interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace v2 {
namespace {

// The console port on in-memory streams: what the user types and what
// stderr shows.
class ConsoleTest : public ::testing::Test {
 protected:
  // The error stream is closed in Shown, so only the input stream is left to close here.
  void TearDown() override {
    if (in_) std::fclose(in_);
  }
  // typed_ is kept as a member because fmemopen reads straight from its buffer, which must outlive
  // the stream.
  ConsoleUserInterface& Make(const std::string& typed, bool interactive, bool progress) {
    typed_ = typed;
    in_ = fmemopen(typed_.data(), typed_.size() + 1, "r");  // +1: an empty input still opens
    if (typed_.empty()) std::fgetc(in_);                    // and then reads as ended
    // open_memstream sets errBuffer_ and errSize_ only on flush or close, so they are read after
    // the fclose in Shown.
    err_ = open_memstream(&errBuffer_, &errSize_);
    // emplace destroys any interface left from an earlier Make before building the new one on the
    // fresh streams.
    ui_.emplace(in_, err_, interactive, progress, clock_);
    return *ui_;
  }
  std::string Shown() {
    // The reset must come before fclose(err_), since the destructor still writes the clearing
    // sequence into err_.
    ui_.reset();  // clears the progress lines
    std::fclose(err_);
    // After fclose the buffer holds the final text; it is copied out before being freed.
    std::string text(errBuffer_, errSize_);
    std::free(errBuffer_);
    return text;
  }

  // Shared with the interface; Advance moves its time so the redraw interval can elapse.
  FixedClock clock_;
  std::string typed_;
  std::FILE* in_ = nullptr;
  std::FILE* err_ = nullptr;
  char* errBuffer_ = nullptr;
  std::size_t errSize_ = 0;
  // Optional so each Make can build a fresh interface and Shown can destroy it at a chosen moment.
  std::optional<ConsoleUserInterface> ui_;
};

// Not interactive: Ask reads nothing, although "y\n" is waiting, and answers from the buttons and
// icon alone, e.g. OkCancel with Error gives Ok but with Question gives Cancel.
TEST_F(ConsoleTest, WithoutATerminalNobodyIsAskedAndNothingToConfirmIsDone) {
  struct Case {
    MessageButtons buttons;
    MessageIcon icon;
    MessageResult answer;
  };
  const Case cases[] = {
      {MessageButtons::AbortRetryIgnore, MessageIcon::Error, MessageResult::Ignore},
      {MessageButtons::OkCancel, MessageIcon::Error, MessageResult::Ok},
      {MessageButtons::OkCancel, MessageIcon::Question, MessageResult::Cancel},
      {MessageButtons::YesNo, MessageIcon::Question, MessageResult::No},
      {MessageButtons::YesNoCancel, MessageIcon::Question, MessageResult::Cancel},
  };
  for (const Case& c : cases) {
    ConsoleUserInterface& ui = Make("y\n", false, false);
    // The "\r\n" in the text is written as a plain "\n", after the title line and before the "-> "
    // prompt.
    EXPECT_EQ(ui.Ask("Line one\r\nLine two", "Title", c.buttons, c.icon), c.answer);
    ui.SetProgressLine(0, "File 1: 50.00% Copied");
    const std::string shown = Shown();
    // A find result of 0 means the output begins with the title, the text and the prompt.
    EXPECT_EQ(shown.find("Title\nLine one\nLine two\n-> "), 0u) << shown;
    EXPECT_EQ(shown.find("File 1"), std::string::npos) << "no progress lines without a terminal";
  }
}

// Leading spaces are skipped, and a whole word or its first letter answers; a line matching no
// button ("x") is passed over for the next one; an empty line to YesNo gives No.
TEST_F(ConsoleTest, OnATerminalTheTypedAnswerCounts) {
  struct Case {
    const char* typed;
    MessageButtons buttons;
    MessageResult answer;
  };
  const Case cases[] = {
      {"r\n", MessageButtons::AbortRetryIgnore, MessageResult::Retry},
      {"  Abort\n", MessageButtons::AbortRetryIgnore, MessageResult::Abort},
      {"x\ni\n", MessageButtons::AbortRetryIgnore, MessageResult::Ignore},
      {"y\n", MessageButtons::YesNo, MessageResult::Yes},
      {"\n", MessageButtons::YesNo, MessageResult::No},
      {"c\n", MessageButtons::OkCancel, MessageResult::Cancel},
      {"", MessageButtons::AbortRetryIgnore, MessageResult::Ignore},  // input ended: nobody answers
      {"", MessageButtons::YesNo, MessageResult::No},
  };
  for (const Case& c : cases) {
    ConsoleUserInterface& ui = Make(c.typed, true, false);
    EXPECT_EQ(ui.Ask("text", "Title", c.buttons, MessageIcon::Error), c.answer) << c.typed;
    // Closes the streams and ends this interface before the next case calls Make.
    Shown();
  }
}

// The first call draws both lines at once; the second comes within the interval and is only
// stored; after Advance(250) the next call moves the cursor up one line and redraws both with "5
// of 10 Bytes".
TEST_F(ConsoleTest, ProgressLinesAreRedrawnInPlaceAFewTimesASecond) {
  ConsoleUserInterface& ui = Make("", true, true);
  ui.SetProgressLine(0, "File 1: 0.00%");
  ui.SetProgressLine(1, "0 of 10 Bytes");  // within the interval: kept for later
  clock_.Advance(250);
  ui.SetProgressLine(1, "5 of 10 Bytes");
  ui.SetProgressLine(0, "");
  ui.SetProgressLine(1, "");
  EXPECT_EQ(Shown(),
            "\r\x1b[KFile 1: 0.00%\n\x1b[K"                      // first drawing
            "\x1b[1A\r\x1b[KFile 1: 0.00%\n\x1b[K5 of 10 Bytes"  // back up one line and over it
            "\r\x1b[K\x1b[1A\r\x1b[K");                          // cleared at the end
}

// The progress lines are erased before the status text is written on its own line; the empty
// status writes nothing, and no progress lines are left to clear at the end.
TEST_F(ConsoleTest, StatusTextGetsALineOfItsOwn) {
  ConsoleUserInterface& ui = Make("", true, true);
  ui.SetProgressLine(0, "File 1: 0.00%");
  ui.SetStatusText("Waiting for Another Run onto Backup Drive E: \"/mnt/backup\"");
  ui.SetStatusText("");  // nothing to show
  EXPECT_EQ(Shown(),
            "\r\x1b[KFile 1: 0.00%\n\x1b[K"  // the progress lines
            "\r\x1b[K\x1b[1A\r\x1b[K"        // cleared for the text
            "Waiting for Another Run onto Backup Drive E: \"/mnt/backup\"\n");
}

}  // namespace
}  // namespace v2
