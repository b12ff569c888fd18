/*
 * Tests TrackingFile, which writes one log entry per tagged-file line while tracking is on.
 * Start(true) replaces the file with a title line, and Start(false) appends to it. A spec line
 * naming the file and its line range comes before the entries. Each entry shows the time since the
 * previous one, and the time restarts at zero after every Start. Write returns 0 when it succeeds
 * or when tracking is off, and 1 after reporting a tagged-file error. A FixedClock makes every
 * time exact.
 */
#include "tagged/tracking_file.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/pending_message.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace v2 {
namespace {

class TrackingFileTest : public test::PendingMessageTest {
 protected:
  // Each test starts with tracking off and a path inside its own temporary directory.
  TrackingFileTest() : tracking_(reporter, clock_, dateTime_) { tracking_.SetPath(dir_.Path() + "/track.txt"); }

  // Fills only what the log shows: the file name, a fixed range of 2 to 9, and the line just read.
  TaggedFileContext Context(const std::string& fileName, long lastLine) {
    TaggedFileContext context;
    context.fileName = fileName;
    context.startLine = 2;
    context.endLine = 9;
    context.lastLineRead = lastLine;
    return context;
  }
  std::string Text() const { return test::TempDir::ReadFile(tracking_.Path()); }

  test::TempDir dir_;
  FixedClock clock_;
  DateTimeFormat dateTime_;
  TrackingFile tracking_;
};

TEST_F(TrackingFileTest, Paths) {
  TrackingFile fresh(reporter, clock_, dateTime_);
  EXPECT_EQ(fresh.Path(), "DefaultTrackingFile.txt");
  EXPECT_EQ(TrackingFile::PathIn("/home/me/.config/vellory2"), "/home/me/.config/vellory2/Vellory2TrackingFile.txt");
  EXPECT_EQ(TrackingFile::PathIn("/opt/v2/"), "/opt/v2/Vellory2TrackingFile.txt");
}

TEST_F(TrackingFileTest, ElapsedTimeSincePreviousLine) {
  clock_.Set(LocalTime{2026, 12, 5, 10, 53, 1, 0, 6});
  tracking_.Start(true);
  ASSERT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "FileText: x"), 0);
  // 61234 ms later the next entry shows t=61.234s: the time since the previous entry, in seconds
  // to three places.
  clock_.Advance(61234);
  // The name differs only in case, so no new spec line is written. The text's own newline is not
  // doubled, and the entry ends in a single CRLF.
  ASSERT_EQ(tracking_.Write(Context("c:\\A.TXT", 3), "FileText: y\n"), 0);  // same file in any case
  clock_.Advance(7);
  tracking_.Stop();
  EXPECT_EQ(tracking_.Write(Context("C:\\a.txt", 4), "not written"), 0);
  // A restart without a fresh file appends, and its first entry shows t=0.000s although 5007 ms
  // have passed since the last one.
  tracking_.Start(false);
  clock_.Advance(5000);
  ASSERT_EQ(tracking_.Write(Context("C:\\a.txt", 5), "FileStop"), 0);
  EXPECT_EQ(Text(),
            "//File_Tracking_file\r\n"
            "//Sa 12/5/26 10:53:01 AM Tagged File Spec: \"C:\\a.txt\": Lines 2 to 9\r\n"
            "t=0.000s Line 2: FileText: x\r\n"
            "t=61.234s Line 3: FileText: y\r\n"
            "t=0.000s Line 5: FileStop\r\n");
}

TEST_F(TrackingFileTest, SpecLineFollowsTheDateTimeFormat) {
  clock_.Set(LocalTime{2026, 7, 3, 13, 5, 9, 0, 5});
  // kDt24 gives the spec line a 24-hour time with no AM or PM.
  dateTime_.SetFormatFlags(DateTimeFormat::kDt24);
  tracking_.Start(false);
  ASSERT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "x"), 0);
  EXPECT_EQ(Text().substr(0, Text().find("\r\n")),
            "//Fr 7/3/26 13:05:09 Tagged File Spec: \"C:\\a.txt\": Lines 2 to 9");
}

TEST_F(TrackingFileTest, FreshStartReplacesTheFile) {
  // Start(false) keeps a previous run's content, and Start(true) replaces it.
  dir_.WriteFile("track.txt", "old run\r\n");
  tracking_.Start(false);
  ASSERT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "x"), 0);
  EXPECT_EQ(Text().substr(0, 9), "old run\r\n");
  tracking_.Start(true);
  ASSERT_EQ(tracking_.Write(Context("C:\\a.txt", 3), "y"), 0);
  EXPECT_EQ(Text().substr(0, 22), "//File_Tracking_file\r\n");
  // After Start(true) the spec line is written again, although the same file was named before.
  EXPECT_NE(Text().find("Spec"), std::string::npos) << "a fresh file names its reference again";
}

TEST_F(TrackingFileTest, UnwritablePathIsReported) {
  // The failure only shows once a Write follows Start. While tracking is off, Write touches
  // nothing and returns 0.
  tracking_.SetPath(dir_.Path());  // a directory
  EXPECT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "x"), 0) << "off: nothing to write";
  tracking_.Start(false);
  EXPECT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "x"), 1);
  EXPECT_EQ(Pending(), "Unable to open File Tracking file: \"" + dir_.Path() + "\"");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile);
}

// Opening a FIFO for writing would block until a reader came, so it must be refused by its type,
// reported, and left unopened.
TEST_F(TrackingFileTest, AFifoIsRefusedWithoutWaitingForAReader) {
  const test::Fifo fifo(dir_.Path() + "/fifo.txt");
  tracking_.SetPath(fifo.Path());
  tracking_.Start(true);
  EXPECT_EQ(tracking_.Write(Context("C:\\a.txt", 2), "x"), 1);
  EXPECT_EQ(Pending(), "Not a Regular File: \"" + fifo.Path() + "\"");
  EXPECT_EQ(reporter.ErrorKind(), Reporter::kTaggedFile);
  EXPECT_FALSE(fifo.Released());
}

}  // namespace
}  // namespace v2
