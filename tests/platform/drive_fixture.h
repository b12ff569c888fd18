#pragma once
// A temporary drive table: C and E are directories of a temp dir.

#include <gtest/gtest.h>

#include "platform/drive_files.h"
#include "support/temp_dir.h"

namespace v2::test {

class DriveFixture : public ::testing::Test {
 protected:
  DriveFixture() : c_(dir_.MakeDir("c")), e_(dir_.MakeDir("e")), files_(*DriveTable::Parse("C=" + c_ + ";E=" + e_)) {}

  // Host path of a path below C's root.
  std::string C(const std::string& relative) const { return c_ + "/" + relative; }
  std::string E(const std::string& relative) const { return e_ + "/" + relative; }
  std::string Write(const std::string& relative, const std::string& content) const {
    return dir_.WriteFile("c/" + relative, content);
  }

  TempDir dir_;
  std::string c_;
  std::string e_;
  DriveFiles files_;
};

}  // namespace v2::test
