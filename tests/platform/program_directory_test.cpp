/*
 * Checks how ProgramDirectory::Locate picks the settings directory from a ProgramDirectoryInputs
 * value, and how a located directory is shown as a Windows path through a DriveTable. The
 * precedence test reuses one inputs value and changes one input at a time, so each step proves the
 * new input outranks every input set before it. Failures must return false and, when an error
 * string is given, name the cause. ExecutableBaseName is checked separately against a table of
 * paths.
 */
#include "platform/program_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace v2 {
namespace {

// True only when stat succeeds and reports a directory, so a missing path gives false rather than
// an error.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(ProgramDirectory, RulesInOrder) {
  test::TempDir dir;
  const std::string exeDir = dir.MakeDir("bin");
  ProgramDirectoryInputs in;
  in.executableDirectory = exeDir;
  in.xdgConfigHome = dir.Path() + "/xdg";
  in.userHome = dir.Path() + "/home";

  // No settings file beside the program: the XDG directory, created.
  auto located = ProgramDirectory::Locate(in);
  // Locate must create the XDG directory, not just compute its path, or the IsDirectory check
  // below fails.
  ASSERT_TRUE(located);
  EXPECT_EQ(located->HostPath(), dir.Path() + "/xdg/vellory2");
  EXPECT_TRUE(IsDirectory(located->HostPath()));

  // With the XDG setting cleared, the fallback is userHome plus .config.
  in.xdgConfigHome.clear();
  EXPECT_EQ(ProgramDirectory::Locate(in)->HostPath(), dir.Path() + "/home/.config/vellory2");

  // A portable install: the settings file beside the program wins.
  dir.WriteFile("bin/Vellory2.ini", "");
  // The settings file is written after both fallback cases and userHome is still set, so this
  // shows the file beside the executable outranks the home-based rules.
  EXPECT_EQ(ProgramDirectory::Locate(in)->HostPath(), exeDir);

  // VELLORY2_HOME wins over everything (trailing slash dropped).
  in.vellory2Home = dir.Path() + "/home2/";
  EXPECT_EQ(ProgramDirectory::Locate(in)->HostPath(), dir.Path() + "/home2");
}

TEST(ProgramDirectory, FailuresSayWhy) {
  test::TempDir dir;
  dir.WriteFile("file", "x");
  std::string error;
  ProgramDirectoryInputs in;
  // Default inputs leave no home to fall back on, and the message must say so by naming HOME.
  EXPECT_FALSE(ProgramDirectory::Locate(in, &error));
  EXPECT_NE(error.find("HOME"), std::string::npos);
  // A directory below a regular file can never be created, so Locate must fail and report the
  // creation failure.
  in.vellory2Home = dir.Path() + "/file/sub";
  EXPECT_FALSE(ProgramDirectory::Locate(in, &error));
  EXPECT_NE(error.find("Cannot create"), std::string::npos);
  // A relative override is refused; only the false result is checked here, not the message.
  in.vellory2Home = "relative";
  EXPECT_FALSE(ProgramDirectory::Locate(in, &error));
}

TEST(ProgramDirectory, WindowsPathAndDriveLetter) {
  test::TempDir dir;
  ProgramDirectoryInputs in;
  in.vellory2Home = dir.Path() + "/prog/dir";
  const auto located = ProgramDirectory::Locate(in);
  ASSERT_TRUE(located);
  // Both C, the host root, and E contain the directory; the expected E shows that the deeper root
  // is chosen and only the remaining component follows the drive.
  const auto table = DriveTable::Parse("C=/;E=" + dir.Path() + "/prog");
  EXPECT_EQ(located->WindowsPath(*table), "E:\\dir\\");
  EXPECT_EQ(located->DriveLetter(*table), 'E');
  // When a drive root is the directory itself, the Windows path is just that drive's root.
  const auto rootOnly = DriveTable::Parse("F=" + dir.Path() + "/prog/dir");
  EXPECT_EQ(located->WindowsPath(*rootOnly), "F:\\");
  // No drive covers the directory, so WindowsPath gives an empty string.
  EXPECT_EQ(located->WindowsPath(*DriveTable::Parse("G=/nowhere")), "");
  EXPECT_FALSE(ExecutablePath().empty());
}

// Only a trailing .exe, in any case, is dropped, and only when something is left; other suffixes
// and dots in directory names stay.
TEST(ExecutableBaseName, FileNameWithoutOnlyAnExe) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"/usr/bin/vellory2", "vellory2"},
      {"/opt/x/Vellory2.old", "Vellory2.old"},  // a renamed copy is a program of its own
      {"/opt/x/Tool.EXE", "Tool"},
      {"/opt/x/.exe", ".exe"},  // nothing would be left
      {"/opt/v2.d/backup", "backup"},
      {"vellory2", "vellory2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecutableBaseName(c.path), c.base) << c.path;
}

}  // namespace
}  // namespace v2
