// The drive map dialog: a free letter given to a folder is written to the
// drive map file, usable at once and after a restart; freeing it undoes that.

#include <cstdlib>

#include <QComboBox>
#include <QTableWidget>
#include <QtTest>

#include "dialog_support.h"
#include "dialogs/drive_map_dialog.h"
#include "platform/drive_table.h"

using namespace v2;
using namespace v2::test;

class DriveMapTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test slot, so no test starts with the variable set from the environment or
  // an earlier test.
  void init() { ::unsetenv("VELLORY2_DRIVES"); }
  void mappedLetterIsUsableAndSurvivesARestart();
  void badFoldersAndUsedLettersAreRefused();
  void givenDriveTableIsShownButNotChanged();
};

namespace {

// A session as the program opens one: the drive table discovered, with the
// drive map file of the fixture's program directory.
std::unique_ptr<Vellory2Session> DiscoveringSession(GuiFixture& f) {
  auto session = std::make_unique<Vellory2Session>(f.ui, f.clock);
  Vellory2Session::Setup setup;
  setup.home = f.home;
  std::string why;
  // The error text is dropped; a failed Open gives null.
  if (!session->Open(setup, &why)) return nullptr;
  return session;
}

// The first letter from E on without a root.
char FreeLetter(Vellory2Session& session) {
  for (char letter = 'E'; letter <= 'Z'; ++letter)
    if (session.Files().Drives().Root(letter) == nullptr) return letter;
  // Zero means E through Z all have a root; the callers check for it.
  return 0;
}

}  // namespace

void DriveMapTest::mappedLetterIsUsableAndSurvivesARestart() {
  GuiFixture f;
  const std::string folder = f.dir.MakeDir("nas/photos");
  f.dir.WriteFile("nas/photos/cat.jpg", "meow");
  auto session = DiscoveringSession(f);
  // A discovered session does not count its drive table as given, unlike the fixture's own
  // session.
  QVERIFY(session && !session->DrivesGiven());
  const char letter = FreeLetter(*session);
  QVERIFY(letter != 0);
  int told = 0;
  session->OnDrivesChanged([&told] { ++told; });

  DriveMapDialog dialog(*session, nullptr, "Map Network Drive");
  // Free letters are offered as "X:".
  QVERIFY(dialog.FreeLetters()->findText(QStringLiteral("%1:").arg(QChar(letter))) >= 0);
  QVERIFY(dialog.Map(letter, QString::fromStdString(folder)));
  QCOMPARE(told, 1);
  QCOMPARE(f.asked.size(), std::size_t{0});
  // The map file holds one "letter=folder" line ending in CRLF per mapping.
  QCOMPARE(f.ReadHomeFile(DriveTable::kDriveMapFile), std::string(1, letter) + "=" + folder + "\r\n");
  // At once: a listed drive whose files the program finds.
  const std::string file = std::string(1, letter) + ":\\CAT.JPG";
  // CAT.JPG finds cat.jpg, so lookups through the new letter match names regardless of case.
  QCOMPARE(session->Files().FileExists(file), PathKind::kFile);
  QCOMPARE(session->Backup().drives.CheckDriveLetter(letter, kBackupDrive), 1);
  // Once mapped, the letter is no longer offered as free, and the table lists its folder.
  QVERIFY(dialog.FreeLetters()->findText(QStringLiteral("%1:").arg(QChar(letter))) < 0);
  QVERIFY(!dialog.Table()->findItems(QString::fromStdString(folder), Qt::MatchExactly).isEmpty());

  // After a restart.
  auto again = DiscoveringSession(f);
  QCOMPARE(again->Files().FileExists(file), PathKind::kFile);

  // Freed again.
  DriveMapDialog second(*again, nullptr, "Disconnect Network Drive");
  QVERIFY(second.Disconnect(letter));
  QCOMPARE(again->Files().Drives().Root(letter), nullptr);
  // Disconnect removes the root and leaves the map file empty.
  QCOMPARE(f.ReadHomeFile(DriveTable::kDriveMapFile), std::string());
}

void DriveMapTest::badFoldersAndUsedLettersAreRefused() {
  GuiFixture f;
  f.dir.WriteFile("plain.txt", "x");
  auto session = DiscoveringSession(f);
  const char letter = FreeLetter(*session);
  DriveMapDialog dialog(*session, nullptr, "Map Network Drive");
  const QString base = QString::fromStdString(f.dir.Path());
  struct Case {
    char letter;
    QString folder;
    const char* message;
  };
  // A missing folder and a plain file both count as not found. A relative path, an empty one, a
  // trailing space and a folder carrying a line break plus a second "letter=folder" entry are
  // invalid, and C is already taken.
  const Case cases[] = {
      {letter, base + "/missing", "Folder Not Found"}, {letter, base + "/plain.txt", "Folder Not Found"},
      {letter, "relative/dir", "Invalid Folder"},      {letter, "", "Invalid Folder"},
      {letter, base + " ", "Invalid Folder"},          {letter, base + "\nC=/", "Invalid Folder"},
      {'C', base, "Drive Letter C: is in use"},
  };
  for (const Case& c : cases) {
    // Cleared each time so every case must raise its own message exactly once.
    f.asked.clear();
    QVERIFY(!dialog.Map(c.letter, c.folder));
    QCOMPARE(f.AskedContaining(c.message), 1);
  }
  // C has a root but was not mapped here, so it cannot be disconnected.
  QVERIFY(!dialog.Disconnect('C'));
  // No refused case creates a map file at all.
  QVERIFY(!f.HomeFileExists(DriveTable::kDriveMapFile));
}

void DriveMapTest::givenDriveTableIsShownButNotChanged() {
  GuiFixture f;
  QVERIFY(f.session->DrivesGiven());
  DriveMapDialog dialog(*f.session, nullptr, "Map Network Drive");
  // The given table is listed as it stands.
  QCOMPARE(dialog.Table()->rowCount(), 2);  // C and E
  // Mapping is refused even for an existing folder while the drive table is given, and neither the
  // file nor a root for G appears.
  QVERIFY(!dialog.Map('G', QString::fromStdString(f.dir.Path())));
  QVERIFY(!f.HomeFileExists(DriveTable::kDriveMapFile));
  QCOMPARE(f.session->Files().Drives().Root('G'), nullptr);
}

QTEST_MAIN(DriveMapTest)
#include "drive_map_dialog_test.moc"
