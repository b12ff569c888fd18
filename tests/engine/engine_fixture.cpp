/*
 * Sets up small drive trees and runs the engine on command lines for the engine tests. SetUp makes
 * drives C and E subdirectories of a temporary directory, points F at a path that is never
 * created, and fixes the clock and time zone. It also routes the engine's messages into messages_.
 * Run then splits a command line and runs the engine on it, and Listed and Lines read back the
 * items of that run.
 */
#include "engine_fixture.h"

#include <fcntl.h>

#include <cstdlib>

namespace v2::test {

void EngineRunTest::SetUp() {
  PendingMessageTest::SetUp();
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  tmp_.MakeDir("c");
  tmp_.MakeDir("e");
  auto drives = DriveTable::Parse("C=" + tmp_.Path() + "/c;E=" + tmp_.Path() + "/e;F=" + tmp_.Path() + "/gone");
  ASSERT_TRUE(drives);
  files_ = std::make_unique<DriveFiles>(std::move(*drives));
  ASSERT_EQ(files_->SetCurrentDirectory("C:\\"), 0);
  clock_.Set({2024, 6, 1, 12, 0, 0, 0, 6});
  engine_ = std::make_unique<DirectoryEngine>(reporter, *files_, ui_, clock_);
  engine_->SetMessageSink([this](const std::string& m) { messages_.push_back(m); });
}

// Both the access and modification times are set to mtime.
void EngineRunTest::File(const std::string& relative, const std::string& content, std::time_t mtime) {
  const std::string path = tmp_.WriteFile(relative, content);
  const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

int EngineRunTest::Run(const std::string& line) {
  // Clearing here leaves messages_ holding only this run's messages.
  messages_.clear();
  ArgumentTable args;
  // A line that fails to split yields -100 and the engine does not run.
  if (SplitCommandLine(reporter, line, "quillon2", args) != 0) return -100;
  return engine_->Run(args);
}

std::string EngineRunTest::Listed() const {
  std::string out;
  const EngineItemList& items = engine_->Items();
  for (const EngineItem& item : items.Items()) {
    if (!out.empty()) out += ' ';
    out += item.IsHeader() ? "[" + items.DirectoryOf(item).spec + "]" : item.entry.name;
  }
  return out;
}

std::vector<std::string> EngineRunTest::Lines() const {
  std::vector<std::string> lines;
  for (const EngineItem& item : engine_->Items().Items()) lines.push_back(engine_->ListingLine(item));
  return lines;
}

}  // namespace v2::test
