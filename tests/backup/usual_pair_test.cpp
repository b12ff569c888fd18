/*
 * Checks UsualPair, which learns the usual source and backup drive pair from a command text naming
 * both letters, saves it as a USUAL_PAIR= settings line, and flags a run whose letters are that
 * pair reversed. Each command text starts with BeginCommandText. Named reports one SOURCE= or
 * BACKUP= word with the letters as they stand after it, its flag true for the backup word. Permits
 * then refuses a reversed run, or asks through the user interface.
 */
#include "backup/usual_pair.h"

#include <gtest/gtest.h>

#include "support/pending_message.h"
#include "support/scripted_user_interface.h"

namespace v2 {
namespace {

class UsualPairTest : public test::PendingMessageTest {
 protected:
  // A command text that names SOURCE=C and BACKUP=E.
  void NameBoth() {
    pair_.BeginCommandText();
    pair_.Named(false, 'C', ' ');
    pair_.Named(true, 'C', 'E');
  }
  UsualPair pair_;
  test::ScriptedUserInterface ui_;
};

TEST_F(UsualPairTest, OnlyTheReverseOfTheUsualPairTurnsIt) {
  EXPECT_FALSE(pair_.TurnsAround('E', 'C'));  // none known yet
  NameBoth();
  EXPECT_EQ(pair_.SettingsLine(), "USUAL_PAIR=CE");
  pair_.BeginCommandText();
  // The reverse is matched without regard to case.
  EXPECT_TRUE(pair_.TurnsAround('e', 'c'));
  // The usual pair itself, other pairs and a backup of '*' or blank are not reversals.
  for (const auto& [s, b] : {std::pair{'C', 'E'}, {'E', 'F'}, {'F', 'C'}, {'E', '*'}, {'E', ' '}})
    EXPECT_FALSE(pair_.TurnsAround(s, b)) << s << b;
}

TEST_F(UsualPairTest, OneLetterATextIsNoPair) {
  pair_.BeginCommandText();
  pair_.Named(false, 'C', 'E');  // BACKUP=E came from the settings file
  EXPECT_FALSE(pair_.Known());
  pair_.BeginCommandText();
  // Only the backup is named in this text, so no pair is learnt.
  pair_.Named(true, 'C', 'E');
  EXPECT_FALSE(pair_.Known());
  pair_.Named(true, 'C', '*');
  pair_.Named(false, 'C', '*');  // both named, but no backup letter
  EXPECT_FALSE(pair_.Known());
}

TEST_F(UsualPairTest, TheTextThatAskedForTheReversePairRunsIt) {
  NameBoth();
  pair_.Reversed('E', 'C');  // REVERSE after both letters
  // The text that asked for the reverse runs it unflagged and keeps the usual pair.
  EXPECT_FALSE(pair_.TurnsAround('E', 'C'));
  EXPECT_EQ(pair_.SettingsLine(), "USUAL_PAIR=CE");
  pair_.BeginCommandText();  // the next text did not
  EXPECT_TRUE(pair_.TurnsAround('E', 'C'));
}

TEST_F(UsualPairTest, WithNobodyToAskTheRunIsRefusedAndSaysHowToRunIt) {
  NameBoth();
  pair_.BeginCommandText();
  // Without leave to ask, nothing is asked and the refusal message says how to run it.
  EXPECT_FALSE(pair_.Permits(reporter, ui_, 'E', 'C', false));
  EXPECT_TRUE(ui_.asked.empty());
  EXPECT_EQ(Pending(),
            "Not run: Source E -> Backup C turns the usual backup C -> E around and would copy from the backup to the "
            "data drive. To run it, name both letters (SOURCE=E BACKUP=C) or REVERSE in the command");
  reporter.Discard();
  // With no answer queued the question counts as No, so the run is refused and a message is again
  // pending.
  EXPECT_FALSE(pair_.Permits(reporter, ui_, 'E', 'C', true));  // asked, No by default
  ASSERT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(ui_.asked[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui_.asked[0].icon, MessageIcon::Warning);
  EXPECT_EQ(ui_.asked[0].text,
            "Source E -> Backup C turns the usual backup C -> E around: it would copy from the backup to the data "
            "drive.\n\nRun it?");
  EXPECT_NE(Pending(), "");
}

TEST_F(UsualPairTest, YesRunsItWithoutChangingTheUsualPair) {
  NameBoth();
  pair_.BeginCommandText();
  ui_.answers.push_back({MessageResult::Yes});
  EXPECT_TRUE(pair_.Permits(reporter, ui_, 'E', 'C', true));
  // Once allowed, the same reversed pair passes without a second question.
  EXPECT_TRUE(pair_.Permits(reporter, ui_, 'E', 'C', true));  // asked once
  EXPECT_EQ(ui_.asked.size(), 1u);
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(pair_.SettingsLine(), "USUAL_PAIR=CE");
}

TEST_F(UsualPairTest, SavedValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"CE", "USUAL_PAIR=CE"}, {"ce", "USUAL_PAIR=CE"}, {"C", ""}, {"CC", ""}, {"C1", ""}, {"CEF", ""}, {"", ""},
  };
  for (const auto& [value, line] : cases) {
    NameBoth();  // a bad saved value leaves no pair known
    std::size_t pos = 0;
    const std::string text = std::string(value) + " ALL=N";
    // Only two different letters are valid, and they are upper-cased; reading stops at the space,
    // so pos advances by the value's length.
    pair_.ReadSaved(text, pos);
    EXPECT_EQ(pair_.SettingsLine(), line) << value;
    EXPECT_EQ(pos, std::string_view(value).size()) << value;
  }
}

}  // namespace
}  // namespace v2
