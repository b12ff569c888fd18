/*
 * Tests CommandProcessor::ProcessCommands against a SectionRegistry holding the options, date-time
 * and window-position groups, reading each message back through the pending-message reporter. As
 * the cases show, a text that runs to its end gives 0, QUIT or EXIT gives 1 and stops, and an
 * error gives -2 with one pending message. Groups that already ran keep their changes when a later
 * error stops the text. FakeGroup records which group is asked at each position, and FileLines
 * lets the processor pull a text's lines one by one, with line numbers, through the CommandInput
 * interface.
 */
#include "settings/command_processor.h"

#include <string>
#include <vector>

#include "settings/date_time_format.h"
#include "settings/view_options.h"
#include "settings/window_positions.h"
#include "support/pending_message.h"

namespace v2 {
namespace {

// A group that knows one word and records when it was asked.
class FakeGroup : public SectionOwner {
 public:
  // The log is shared by reference, so several groups in one test append to the same vector and
  // show the order in which the processor asked them.
  FakeGroup(Reporter& reporter, std::string name, std::string word, int result, std::vector<std::string>& log)
      : reporter_(reporter), name_(std::move(name)), word_(std::move(word)), result_(result), log_(log) {}
  std::string_view HeaderName() const override { return name_; }
  void WriteSection(std::string&) const override {}
  // Logs its name on every call, even when the word does not match, so the log also shows the
  // groups that declined. It returns 0 unless the text at pos starts with the word, compared
  // case-sensitively. A negative result reports "<name> failed" first, so the processor finds a
  // message already pending.
  int ParseCommands(std::string_view line, std::size_t& pos) override {
    log_.push_back(name_);
    if (!line.substr(pos).starts_with(word_)) return 0;
    if (result_ < 0) reporter_.Report(0, "%s failed", name_.c_str());
    pos += word_.size();
    return result_;
  }

 private:
  Reporter& reporter_;
  std::string name_, word_;
  int result_;
  // Held by reference: each test declares the vector before the group so that it outlives the
  // group.
  std::vector<std::string>& log_;
};

// Lines as a command file would deliver them.
class FileLines : public CommandInput {
 public:
  std::vector<std::string> lines;
  // Number given to the first line. LastLineNumber counts from here.
  long firstLine = 1;
  // Returned by Open. -1 makes the open fail.
  int openResult = 0;
  std::string opened;

  int Open(std::string_view text) override {
    opened = std::string(text);
    next_ = 0;
    return openResult;
  }
  // Returns 0 when the lines run out. An entry "<fail>" returns -1 without advancing, and any
  // other entry is copied out with a result of 1.
  int NextLine(std::string& line) override {
    if (next_ >= lines.size()) return 0;
    if (lines[next_] == "<fail>") return -1;
    line = lines[next_++];
    return 1;
  }
  bool FromFile() const override { return true; }
  // Number of the line returned last. With firstLine 7, after four lines next_ is 4, giving 7 + 4
  // - 1 = 10, which is the "Line: 10" the FileLines test expects.
  long LastLineNumber() const override { return firstLine + static_cast<long>(next_) - 1; }

 private:
  std::size_t next_ = 0;
};

class ProcessorTest : public test::PendingMessageTest {
 protected:
  ProcessorTest() {
    registry.Register(SectionSlot::Options, &options);
    registry.Register(SectionSlot::DateTime, &dateTime);
    registry.Register(SectionSlot::DisplayPositions, &positions);
  }

  HeadlessUserInterface ui;
  ViewOptions options;
  DateTimeFormat dateTime;
  // Declared after ui so that ui exists when positions binds to it. The reporter comes from the
  // PendingMessageTest base, which is built before any member.
  WindowPositions positions{reporter, ui};
  SectionRegistry registry;
  PlainCommandInput plain;
  // Declared last because it binds to reporter, registry and plain, which must already be
  // constructed.
  CommandProcessor processor{reporter, registry, plain};
};

TEST_F(ProcessorTest, CommandTexts) {
  const std::string blanks(8189, ' ');
  // result is the ProcessCommands return value and message is the pending text, empty when nothing
  // was reported.
  const struct {
    const char* name;
    std::string text;
    int result;
    std::string message;
  } cases[] = {
      {"empty", "", 0, ""},
      {"blanks only", "   ", 0, ""},
      {"three groups", "SD;BUIO ; DT24", 0, ""},
      {"leftover of one character", "ADROX", 0, ""},
      {"leftover of two characters", "SD ab", 0, ""},
      {"slash second", "SD a/bc", 0, ""},
      {"slash third", "SD ab/c", 0, ""},
      {"comment", "SD // anything at all", 0, ""},
      {"trailing blanks", "SD   \t", 0, ""},
      {"whole rest reported", "xyz // note", -2, "Invalid command: \"xyz // note\""},
      {"slash fourth", "SD abc/", -2, "Invalid command: \"abc/\""},
      {"word out of order", "DISPLAYMODE=BITMAPS+COLOR", -2, "Invalid command: \"COLOR\""},
      {"group error", "DT24 Pos16=1,2,3,4", -2, "Invalid Display Position Array # (0-15): 16"},
      {"single Q", "SD Q", 0, ""},
      {"quit", "QUITX", 1, ""},
      {"exit stops processing", "SDO EXIT xyz", 1, ""},
      {"quoted text", "\"SD;DT24\" xyz", 0, ""},
      {"unclosed quote goes on", "\"SD;DT24", 0, "Missing Ending \" for: \"SD;DT24"},
      // The reset program's keys and command line may hold a password.
      {"secret value never shown", "xyz IDK=admin S3cret", -2, "Invalid command: \"xyz IDK (value not shown)\""},
      {"nor in a quote left open", "\"SD idc -pw S3cret", -2, "Missing Ending \" for: \"SD idc (value not shown)"},
      {"longest text kept whole", "SD" + std::string(8190, ' ') + "xyz", -2, "Invalid command: \"xyz\""},
      {"longer text refused", "SD" + std::string(8191, ' ') + "xyz", -2,
       "Command Text Too Long: 8196 Characters (8195 Max)"},
      {"leading blanks do not count", "  SD" + std::string(8190, ' ') + "xyz", -2, "Invalid command: \"xyz\""},
      {"longest quoted text kept whole", "\"SD" + std::string(8190, ' ') + "xyz\" BUI", -2, "Invalid command: \"xyz\""},
      {"longer quoted text refused", "\"SD" + std::string(8191, ' ') + "xyz\"", -2,
       "Command Text Too Long: 8196 Characters (8195 Max)"},
      {"longer unclosed quote refused", "\"SD" + std::string(8191, ' ') + "xyz", -2,
       "Command Text Too Long: 8196 Characters (8195 Max)"},
      {"characters, not bytes", "SD" + std::string(8189, ' ') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", -2,
       "Invalid command: \"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\""},
  };
  // The length rule counts characters after leading blanks, with at most 8195. "SD" + 8190 blanks
  // + "xyz" is exactly 8195 and is parsed, while one blank more gives 8196 and is refused. With
  // two leading blanks the text is 8197 bytes but still counts as 8195. In the last case, 2 + 8189
  // + 4 accented letters make 8195 characters but 8199 bytes. Discard clears any message left by
  // the previous case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.Discard();
    EXPECT_EQ(processor.ProcessCommands(c.text), c.result);
    EXPECT_EQ(Pending(), c.message);
  }
}

// 3 + 8189 + 4 = 8196 characters, so the text is refused before any command runs: SDO does not
// clear the status bar.
TEST_F(ProcessorTest, TooLongTextAppliesNothing) {
  options.SetStatusBarShown(true);
  EXPECT_EQ(processor.ProcessCommands("SDO" + std::string(8189, ' ') + "EXIT"), -2);
  EXPECT_TRUE(options.StatusBarShown());
}

// Both ';' and blanks separate groups, with or without blanks around the ';'.
TEST_F(ProcessorTest, SeparatorsBetweenGroups) {
  options.SetStatusBarShown(false);
  options.SetBeepOnInput(true);
  EXPECT_EQ(processor.ProcessCommands("SD;BUIO ; DT24"), 0);
  EXPECT_TRUE(options.StatusBarShown());
  EXPECT_FALSE(options.BeepOnInput());
  EXPECT_EQ(dateTime.FormatFlags(), DateTimeFormat::kDt24);
}

// SDO, DT24 and Pos1 stay applied, but BUI after the invalid word never runs, so BeepOnInput stays
// false. The message quotes the whole rest of the text from the first word no group took.
TEST_F(ProcessorTest, CommandsBeforeAFailureStay) {
  options.SetBeepOnInput(false);
  EXPECT_EQ(processor.ProcessCommands("SDO DT24 Pos1=1,2,3,4 xyz BUI"), -2);
  EXPECT_FALSE(options.StatusBarShown());
  EXPECT_EQ(dateTime.FormatFlags(), DateTimeFormat::kDt24);
  EXPECT_EQ(positions.Position(1), (WindowRect{1, 2, 3, 4}));
  EXPECT_FALSE(options.BeepOnInput());
  EXPECT_EQ(Pending(), "Invalid command: \"xyz BUI\"");
}

// end lands just past the closing quote: two blanks, the quote, the eight characters "SDO;DT24"
// and the closing quote give 12.
TEST_F(ProcessorTest, QuotedTextEndsAtItsQuote) {
  std::size_t end = 0;
  EXPECT_EQ(processor.ProcessCommands("  \"SDO;DT24\" BUI", &end), 0);
  EXPECT_EQ(end, 12u);
  EXPECT_FALSE(options.StatusBarShown());
  EXPECT_EQ(dateTime.FormatFlags(), DateTimeFormat::kDt24);
  EXPECT_FALSE(options.BeepOnInput());  // after the quote: not processed
}

// Every call clears both flags and runs the reset once, whether the text is empty, valid or
// invalid, so three texts give three resets.
TEST_F(ProcessorTest, FlagsAndRunListClearedForEveryText) {
  int resets = 0;
  processor.SetRunListReset([&] { ++resets; });
  for (std::string_view text : {"", "SD", "xyz"}) {
    processor.SetExecuteAtStart(true);
    processor.SetExitAfterStart(true);
    processor.ProcessCommands(text);
    EXPECT_FALSE(processor.ExecuteAtStart()) << text;
    EXPECT_FALSE(processor.ExitAfterStart()) << text;
  }
  EXPECT_EQ(resets, 3);
}

// At "VV" only [VELLORY2] is asked, because it takes the word and no later group is tried. At
// "DT24" [VELLORY2] declines and [INTERNET] takes it, so [DATETIME] never sees it and keeps kDt12.
TEST_F(ProcessorTest, GroupsAskedInTheirOrder) {
  std::vector<std::string> log;
  FakeGroup vellory(reporter, "[VELLORY2]", "VV", 3, log);
  FakeGroup internet(reporter, "[INTERNET]", "DT24", 3, log);  // takes DT24 before [DATETIME] can
  registry.Register(SectionSlot::Vellory2, &vellory);
  registry.Register(SectionSlot::Internet, &internet);
  EXPECT_EQ(processor.ProcessCommands("VV DT24"), 0);
  EXPECT_EQ(dateTime.FormatFlags(), DateTimeFormat::kDt12);
  EXPECT_EQ(log, (std::vector<std::string>{"[VELLORY2]", "[VELLORY2]", "[INTERNET]"}));
}

// The group's own message is the only one pending: no "Invalid command" is added. SDO before it
// stays applied and SD after it does not run.
TEST_F(ProcessorTest, LaterGroupErrorStops) {
  std::vector<std::string> log;
  FakeGroup vellory(reporter, "[VELLORY2]", "Source=", -2, log);
  registry.Register(SectionSlot::Vellory2, &vellory);
  EXPECT_EQ(processor.ProcessCommands("SDO Source= SD"), -2);
  EXPECT_EQ(Pending(), "[VELLORY2] failed");
  EXPECT_FALSE(options.StatusBarShown());
}

TEST_F(ProcessorTest, FileLines) {
  FileLines file;
  CommandProcessor fromFile{reporter, registry, file};
  file.firstLine = 7;
  file.lines = {"SDO", "", "  ab", "xyz DT24", "BUI"};
  EXPECT_EQ(fromFile.ProcessCommands("<cmds.txt 7-11"), -2);
  EXPECT_EQ(file.opened, "<cmds.txt 7-11");
  EXPECT_EQ(Pending(), "Invalid command: \"xyz DT24\" Line: 10 File: \"<cmds.txt 7-11\"");
  EXPECT_FALSE(options.StatusBarShown());
  EXPECT_FALSE(options.BeepOnInput());

  // EXIT stops with 1 before "xyz" is read, so nothing is reported.
  reporter.Discard();
  file.lines = {"SD", "EXIT", "xyz"};
  EXPECT_EQ(fromFile.ProcessCommands("<cmds.txt"), 1);
  EXPECT_TRUE(options.StatusBarShown());
  EXPECT_EQ(Pending(), "");

  // A line that cannot be read gives -2 after SDO has already applied, and SD on the line after it
  // never runs.
  file.lines = {"SDO", "<fail>", "SD"};
  EXPECT_EQ(fromFile.ProcessCommands("<cmds.txt"), -2);
  EXPECT_FALSE(options.StatusBarShown());

  // An open failure gives -2 before any line is read.
  file.openResult = -1;
  EXPECT_EQ(fromFile.ProcessCommands("<missing.txt"), -2);
}

}  // namespace
}  // namespace v2
