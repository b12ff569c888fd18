/*
 * Checks TerminalUserInterface on string streams: each case builds a fresh interface with its
 * input and interactive flag, asks one Error question, then compares the answer and what went to
 * err. Interactive, the title, a colon and the text with "\r\n" turned into "\n" are written
 * first; without a terminal nothing is written, the input goes unread, and the answer is Ignore,
 * No or Cancel according to the buttons.
 */
#include "cli/terminal_user_interface.h"

#include <gtest/gtest.h>

#include <sstream>

namespace v2 {
namespace {

struct AskCase {
  const char* name;
  bool interactive;
  const char* input;
  MessageButtons buttons;
  MessageResult result;
};

TEST(TerminalUserInterfaceTest, AnswersFromTheTerminalOrNobody) {
  const AskCase cases[] = {
      {"yes", true, "y\n", MessageButtons::YesNo, MessageResult::Yes},
      {"no after a wrong key", true, "x\n  N\n", MessageButtons::YesNo, MessageResult::No},
      {"end of input answers as nobody", true, "", MessageButtons::YesNo, MessageResult::No},
      {"retry", true, "retry\n", MessageButtons::AbortRetryIgnore, MessageResult::Retry},
      {"abort", true, "a\n", MessageButtons::AbortRetryIgnore, MessageResult::Abort},
      {"cancel", true, "c\n", MessageButtons::OkCancel, MessageResult::Cancel},
      {"ok needs no answer", true, "", MessageButtons::Ok, MessageResult::Ok},
      {"no terminal: failure ignored", false, "a\n", MessageButtons::AbortRetryIgnore, MessageResult::Ignore},
      {"no terminal: question is no", false, "y\n", MessageButtons::YesNo, MessageResult::No},
      {"no terminal: confirmation cancelled", false, "o\n", MessageButtons::OkCancel, MessageResult::Cancel},
  };
  for (const AskCase& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream err;
    TerminalUserInterface ui(in, err, c.interactive);
    EXPECT_EQ(ui.Ask("Create Directory Failed:\r\n\"E:\\x\"", "Directory Create Failure", c.buttons,
                     MessageIcon::Error),
              c.result)
        << c.name;
    // Only the start is compared, since a prompt follows the text.
    if (c.interactive) {
      EXPECT_TRUE(err.str().starts_with("Directory Create Failure: Create Directory Failed:\n\"E:\\x\"\n")) << c.name;
    } else {
      EXPECT_EQ(err.str(), "") << c.name;
    }
  }
}

}  // namespace
}  // namespace v2
