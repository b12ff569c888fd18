/*
 * Runs the LAN and Internet test and the reset of a connection that stays down, and reads and
 * writes their [INTERNET] settings. RunTest asks every non-empty URL through the probe at once;
 * the notes come back through OnStatus, which counts pending requests and answering URLs and
 * settles the state when the last request completes. Times are clock ticks folded into a ten-day
 * range, and IsTestDue and ResetDue are the tick's two timers.
 */
#include "monitor/internet_test.h"

#include "platform/network_state.h"
#include "platform/text.h"
#include "services/reporter.h"
#include "settings/c_number.h"
#include "settings/command_words.h"
#include "settings/parse_token.h"

namespace v2 {

namespace {

constexpr const char* kDefaultUrls[InternetTest::kUrls] = {
    "https://www.wikipedia.org/", "https://www.google.com/",  "https://www.microsoft.com/",
    "https://www.apple.com/",     "https://www.mozilla.org/",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A command word stands at the front of rest and is followed by the end of
// the line, ";" or white space (or, when a number may follow, "=" or a digit).
bool WordAt(std::string_view rest, std::string_view word, bool numberMayFollow) {
  if (!StartsWithNoCase(rest, word)) return false;
  if (rest.size() == word.size()) return true;
  const char next = rest[word.size()];
  return next == ';' || IsWhiteSpace(next) || (numberMayFollow && (next == '=' || IsDigit(next)));
}

// A number after a word: "# ", "=#" or " = #". 1 with value, 0 when no
// number follows (pos unchanged), -1 when "=" stands without one.
int NumberAfter(std::string_view line, std::size_t& pos, std::int32_t& value) {
  // "IDT = 15" gives 1 and value 15; "IDT=" alone gives -1; "IDT;" gives 0 with pos unchanged.
  std::size_t p = SkipBlanks(line, pos);
  const bool mark = p < line.size() && line[p] == '=';
  if (mark) p = SkipBlanks(line, p + 1);
  std::size_t digits = p;
  if (digits < line.size() && (line[digits] == '-' || line[digits] == '+')) ++digits;
  if (digits < line.size() && IsDigit(line[digits]) && ParseCNumber(line, p, value)) {
    pos = p;
    return 1;
  }
  return mark ? -1 : 0;
}

std::string RestOfLine(std::string_view line, std::size_t& pos) {
  // The whole rest of the line, semicolons included, becomes the value, and pos goes to the line's
  // end so nothing more is read from it.
  std::string text(line.substr(SkipMark(line, pos, '=')));
  CutToChars(text, kCommandCapacity - 1);
  pos = line.size();
  return text;
}

}  // namespace

const InternetTest::ResetExample InternetTest::kResetExamples[2] = {
    {"c:\\util\\plink.exe", "-telnet 192.168.1.1", "lmwx3 fpd65 zrgvfy"},
    {"c:\\Marrowfield\\Voltmarsh\\Voltmarsh.exe", "B1 Off Delay3000 B1 On Exit", ""},
};

// probe_ starts null so that SetProbe has no old probe to close or unhook; the LAN answer comes
// from LanConnected until SetLanSource.
InternetTest::InternetTest(Reporter& reporter, const Clock& clock, InternetProbe* probe, ProgramRunner& runner)
    : reporter_(reporter), clock_(clock), probe_(nullptr), runner_(runner), lan_(LanConnected) {
  SetProbe(probe);
  for (int i = 0; i < kUrls; ++i) urls_[i] = kDefaultUrls[i];
}

InternetTest::~InternetTest() { CloseProbes(); }

void InternetTest::SetProbe(InternetProbe* probe) {
  // A round still open on the old probe is closed and its counts cleared before its sink is
  // removed, so its late notes cannot reach this test.
  CloseProbes();
  if (probe_ != nullptr) probe_->SetSink(nullptr);
  probe_ = probe;
  if (probe_ != nullptr) probe_->SetSink([this](int note, int index) { OnStatus(note, index); });
}

void InternetTest::SetUrl(int index, std::string url) {
  CutToChars(url, kCommandCapacity - 1);
  urls_[index] = std::move(url);
}

void InternetTest::SetDownProgram(std::string text) {
  CutToChars(text, kCommandCapacity - 1);
  downProgram_ = std::move(text);
}

void InternetTest::SetDownCommand(std::string text) {
  CutToChars(text, kCommandCapacity - 1);
  downCommand_ = std::move(text);
}

void InternetTest::SetDownKeys(std::string text) {
  CutToChars(text, kCommandCapacity - 1);
  downKeys_ = std::move(text);
}

void InternetTest::InternetTestOnNow() {
  internetTest_ = true;
  lastTestTick_ = -1;
}

void InternetTest::InternetTestOff() {
  internetTest_ = false;
  downTest_ = false;
  CloseProbes();
  // With the test off, RunTest sets the state at once without requests: 17 when the LAN is up,
  // else 16.
  RunTest();
}

void InternetTest::DownTestOnNow() {
  internetTest_ = true;
  downTest_ = true;
  lastTestTick_ = -1;
}

void InternetTest::DownTestOff() {
  downTest_ = false;
  downSince_ = -1;
}

void InternetTest::LoadDefaults() {
  internetTest_ = true;
  intervalMs_ = 60000;
  downTest_ = false;
  downTimeMs_ = 600000;
  downProgram_.clear();
  downCommand_.clear();
  downKeys_.clear();
  for (int i = 0; i < kUrls; ++i) urls_[i] = kDefaultUrls[i];
  resetExample_ = 0;
  CloseProbes();
  // The state is reset only while the LAN is up; otherwise it is left as it was.
  if (lan_()) state_.state = ConnectionState::kLanUp | ConnectionState::kNotTested;
}

void InternetTest::LoadResetExample() {
  const ResetExample& example = kResetExamples[resetExample_];
  downProgram_ = example.program;
  downCommand_ = example.command;
  downKeys_ = example.keys;
  // Toggles, so calls alternate between the two examples.
  resetExample_ ^= 1;
}

std::int64_t InternetTest::Since(std::int64_t then) const {
  std::int64_t elapsed = Now() - then;
  // Now 1000 after the wrap and then 863999000 give -862998000, plus 864000000 is 2000 ms.
  if (elapsed < 0) elapsed += kTickWrap;
  return elapsed;
}

bool InternetTest::IsTestDue() {
  // Forgetting the last test makes the test due at once when it is turned back on and a probe is
  // set.
  if (!internetTest_ || probe_ == nullptr) {
    lastTestTick_ = -1;
    return false;
  }
  // Interval 60000, last test at 10000, now 70000: due, and the interval counts again from 70000.
  if (lastTestTick_ < 0 || Since(lastTestTick_) >= intervalMs_) {
    lastTestTick_ = Now();
    return true;
  }
  // Between intervals, a change of the LAN's answer since the last test starts one at once.
  const bool lan = lan_();
  if (lan == lastLan_) return false;
  // The test starts now, so the interval counts from here.
  lastLan_ = lan;
  lastTestTick_ = Now();
  return true;
}

void InternetTest::RunTest() {
  // With the LAN down the state is 0 (Internet down) when the test is on, 16 when it is off.
  lastLan_ = lan_();
  if (!lastLan_) {
    state_.state = internetTest_ ? 0 : ConnectionState::kNotTested;
    return;
  }
  if (!internetTest_) {
    state_.state = ConnectionState::kLanUp | ConnectionState::kNotTested;
    return;
  }
  CloseProbes();
  state_.state = ConnectionState::kLanUp | ConnectionState::kTestRunning;
  // Without a probe that opens, the state stays at 9, test running, until a later RunTest.
  if (probe_ == nullptr || !probe_->Open()) return;
  // Marked open before any request, so CloseProbes will close the round and clear its counts.
  probeOpen_ = true;
  bool asked = false;
  for (int i = 0; i < kUrls; ++i) {
    if (urls_[i].empty()) continue;
    asked = true;
    probe_->Request(i, urls_[i]);
  }
  // With no URL to ask nothing can answer: the test ends at once.
  if (!asked) state_.state = ConnectionState::kLanUp;
}

void InternetTest::OnStatus(int note, int index) {
  // A note with an index outside 0 to 4 still sets the state but counts no responder.
  const bool known = index >= 0 && index < kUrls;
  switch (note) {
    case InternetProbe::kConnected:
    case InternetProbe::kResponse:
      state_.state = ConnectionState::kLanUp | ConnectionState::kInternetUp;
      if (known && !answered_[index]) {
        answered_[index] = true;
        ++state_.responders;
      }
      break;
    // Pending requests are counted from their kCreated notes, not from the Request calls.
    case InternetProbe::kCreated: ++pending_; break;
    case InternetProbe::kComplete:
      if (pending_ > 0) --pending_;
      // The last completion settles the round: Internet up stays up, anything else, such as 9
      // still running, becomes 1, shown as Down.
      if (pending_ == 0) {
        const int up = ConnectionState::kLanUp | ConnectionState::kInternetUp;
        state_.state = state_.state == up ? up : ConnectionState::kLanUp;
      }
      break;
    default: break;
  }
}

void InternetTest::CloseProbes() {
  // Counts are cleared only when a round was open; the state bits are left as they are.
  if (probeOpen_ && probe_ != nullptr) {
    probe_->Close();
    answered_.fill(false);
    pending_ = 0;
    state_.responders = 0;
  }
  probeOpen_ = false;
}

bool InternetTest::ResetDue() {
  // Down means neither Internet up nor not tested, so 1, 0 and a running test (9) all count.
  const bool down = (state_.state & (ConnectionState::kInternetUp | ConnectionState::kNotTested)) == 0;
  // No reset without a program or a command; leaving clears the down timer, so it starts again at
  // the next down tick.
  if ((!resetRequested_ && (!downTest_ || !down)) || (downProgram_.empty() && downCommand_.empty())) {
    downSince_ = -1;
    return false;
  }
  if (resetRequested_) {
    resetRequested_ = false;
    return true;
  }
  if (downSince_ < 0) {
    downSince_ = Now();
    return false;
  }
  // Down time 600000, down since 100000, now 700000: due, and the timer restarts at 700000.
  if (Since(downSince_) < downTimeMs_) return false;
  downSince_ = Now();  // the next reset follows one down time later
  return true;
}

int InternetTest::RunReset() {
  // A command without a program makes ResetDue true but this reset fails with 0.
  if (downProgram_.empty()) return 0;
  // The reset program named as this program itself: it has no reset to do.
  std::string_view name = Unquoted(downProgram_);
  if (const auto cut = name.find_last_of("\\/"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (!executableName_.empty() && EqualsNoCase(name, executableName_)) return 0;
  return runner_.RunProgram(kDownProgramName, "open", programDirectory_, downProgram_, downCommand_, downKeys_);
}

void InternetTest::WriteSection(std::string& out) const {
  out += "[INTERNET]\n";
  // IT=# comes before IT or ITO, since reading IT=# also turns the test on and a following ITO
  // must undo that.
  out += Format("IT=%d\n", intervalMs_ / 1000);
  out += internetTest_ ? "IT\n" : "ITO\n";
  out += Format("IDT=%ld\n", static_cast<long>(downTimeMs_ / 60000));
  out += downTest_ ? "IDT\n" : "IDTO\n";
  // IDP, IDC and IDK stand alone on their lines, since reading them takes the rest of the line.
  out += Format("IDP=%s\n", downProgram_.c_str());
  out += Format("IDC=%s\n", downCommand_.c_str());
  out += Format("IDK=%s\n", downKeys_.c_str());
  for (int i = 0; i < kUrls; ++i) out += Format("EU%d=%s\n", i + 1, urls_[i].c_str());
  out += "\n";
}

int InternetTest::ParseCommands(std::string_view line, std::size_t& pos) {
  int result = kNothing;
  for (;;) {
    // Commands may follow one another on a line; the first unknown text ends the loop with pos at
    // it.
    pos = SkipSeparators(line, pos);
    const int one = ParseOne(line, pos);
    if (one < 0) return kFailed;
    if (one == 0) return result;
    result = kRecognised;
  }
}

// One command at pos: 1 taken, 0 none, -1 after a report.
int InternetTest::ParseOne(std::string_view line, std::size_t& pos) {
  const std::string_view rest = line.substr(pos);
  std::int32_t value = 0;
  if (WordAt(rest, "IDTO", false)) {
    pos += 4;
    DownTestOff();
  } else if (WordAt(rest, "IDT", true)) {
    pos += 3;
    // IDT alone turns both tests on; IDT# with 5 to 60 only sets the down time in minutes.
    const int number = NumberAfter(line, pos, value);
    if (number < 0) {
      reporter_.Message("Missing IDT# Value");
      return -1;
    }
    if (number == 0) {
      DownTestOnNow();
    } else if (value < kMinDownTime || value > kMaxDownTime) {
      reporter_.Message("Invalid Internet Down Time [%d-%ld]: %d", kMinDownTime, kMaxDownTime, static_cast<int>(value));
      return -1;
    } else {
      SetDownTimeMinutes(value);
    }
  } else if (StartsWithNoCase(rest, "IDP")) {
    pos += 3;
    SetDownProgram(RestOfLine(line, pos));
  } else if (StartsWithNoCase(rest, "IDC")) {
    pos += 3;
    SetDownCommand(RestOfLine(line, pos));
  } else if (StartsWithNoCase(rest, "IDK")) {
    pos += 3;
    SetDownKeys(RestOfLine(line, pos));
  } else if (WordAt(rest, "ITO", false)) {
    pos += 3;
    InternetTestOff();
  } else if (WordAt(rest, "IT", true)) {
    pos += 2;
    const int number = NumberAfter(line, pos, value);
    if (number < 0) {
      reporter_.Message("Missing IT# Value");
      return -1;
    }
    // IT# sets the interval in seconds, 30 to 120, and then, like IT alone, turns the test on.
    if (number > 0) {
      if (value < kMinInterval || value > kMaxInterval) {
        reporter_.Message("IT# Test Time in Seconds Out of Range[%d-%d]: %ld", kMinInterval, kMaxInterval,
                          static_cast<long>(value));
        return -1;
      }
      SetIntervalSeconds(value);
    }
    InternetTestOnNow();
  } else if (StartsWithNoCase(rest, "TID")) {
    pos += 3;
    RequestReset();
  } else if (WordAt(rest, "DIU", false)) {
    pos += 3;
    LoadDefaults();
  } else if (WordAt(rest, "EU", true)) {
    // For "EU2=x" the value is 2, then "=" is passed and the token x is stored at index 1.
    std::size_t p = SkipMark(line, pos + 2, '=');
    if (p >= line.size() || !IsDigit(line[p]) || !ParseCNumber(line, p, value)) {
      reporter_.Message("Missing # for Edit URL EU#");
      return -1;
    }
    if (value < 1 || value > kUrls) {
      reporter_.Message("Invalid # for Edit URL EU# [1->%d]: %d", kUrls, static_cast<int>(value));
      return -1;
    }
    p = SkipBlanks(line, p);
    // "EU#=" alone empties the URL, so that a saved empty URL reads back.
    const bool mark = p < line.size() && line[p] == '=';
    if (mark) p = SkipBlanks(line, p + 1);
    // Without "=" a value must follow: "EU2" or "EU2;" alone is an error.
    if (!mark && (p >= line.size() || line[p] == ';')) {
      reporter_.Message("Missing EU# Value");
      return -1;
    }
    std::string url;
    std::size_t end = 0;
    if (ParseToken(reporter_, line.substr(p), &end, url, kListSeparators, kCommandCapacity, 0) < 0) return -1;
    SetUrl(value - 1, std::move(url));
    pos = p + end;
  } else {
    return 0;
  }
  return 1;
}

}  // namespace v2
