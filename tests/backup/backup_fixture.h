#pragma once
// Drives C, E, F and G rooted in a temporary directory, the program in
// C:\Prog\, and one set of backup owners on them.

#include <string>

#include "backup/backup_control.h"
#include "platform/drive_files.h"
#include "platform/drive_table.h"
#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {

class BackupFixture : public PendingMessageTest {
 protected:
  BackupFixture() : files_(Drives(dir_)), backup_(reporter, files_, processor_) {
    dir_.MakeDir("c/Prog");
    backup_.control.SetProgramDirectory("C:\\Prog\\");
    backup_.control.SetDateTimeText([] { return std::string("Mo 1/2/26 3:04:05"); });
  }

  // Host path of a Windows path on the temporary drives.
  std::string Host(const std::string& windowsPath) const { return *files_.ToHost(windowsPath); }
  // Writes a file at a Windows path; returns the Windows path.
  std::string Write(const std::string& windowsPath, const std::string& content) const {
    dir_.WriteFile(Host(windowsPath).substr(dir_.Path().size() + 1), content);
    return windowsPath;
  }
  std::string Read(const std::string& windowsPath) const { return TempDir::ReadFile(Host(windowsPath)); }
  void MakeDirs(std::initializer_list<const char*> windowsPaths) const {
    for (const char* p : windowsPaths) dir_.MakeDir(Host(p).substr(dir_.Path().size() + 1));
  }

  ControlFile& Control() { return backup_.control; }
  BackupSettings& Settings() { return backup_.settings; }

  TempDir dir_;
  DriveFiles files_;
  SectionRegistry registry_;
  PlainCommandInput input_;
  CommandProcessor processor_{reporter, registry_, input_};
  BackupControl backup_;

 private:
  static DriveTable Drives(const TempDir& dir) {
    for (const char* d : {"c", "e", "f", "g"}) dir.MakeDir(d);
    const std::string root = dir.Path();
    return *DriveTable::Parse("C=" + root + "/c;E=" + root + "/e;F=" + root + "/f;G=" + root + "/g");
  }
};

}  // namespace v2::test
