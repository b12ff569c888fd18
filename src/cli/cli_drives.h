#pragma once
// vellory2-cli --list-drives: each drive letter on one line with the drive
// list's entry, its root folder, file system, free space and where the
// letter comes from; letters whose folder is missing say why. What is wrong
// with the drive map goes to the error stream.

#include <ostream>
#include <string>

#include "backup/backup_drives.h"
#include "platform/drive_table.h"

namespace v2 {

// `given`: what gave the whole table when it was given ("VELLORY2_DRIVES"
// or "--drives").
void PrintDriveList(std::ostream& out, std::ostream& err, BackupDrives& drives, const DriveTable& table,
                    const std::string& given);

}  // namespace v2
