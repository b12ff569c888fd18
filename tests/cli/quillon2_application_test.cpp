// quillon2's words before the engine's: the program directory and drive
// table options, help and version, and the words that go to the engine.

#include "cli/quillon2_application.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pending_message.h"
#include "support/temp_dir.h"

namespace v2::test {
namespace {

// Rewinds first, since the application leaves the position at the end of what it wrote, then reads
// 4096 bytes at a time until fread returns 0.
std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

class Quillon2Test : public PendingMessageTest {
 protected:
  // VELLORY2_DRIVES is saved and removed so the surrounding environment cannot supply a drive map;
  // the tree holds c/data with a.txt and -dash.txt, plus an empty home.
  void SetUp() override {
    PendingMessageTest::SetUp();
    const char* drives = std::getenv("VELLORY2_DRIVES");
    if (drives != nullptr) savedDrives_ = drives;
    ::unsetenv("VELLORY2_DRIVES");
    dir_.WriteFile("c/data/a.txt", "a");
    dir_.WriteFile("c/data/-dash.txt", "dash");
    dir_.MakeDir("home");
  }
  void TearDown() override {
    // Puts back the saved VELLORY2_DRIVES only where SetUp found one.
    if (savedDrives_) ::setenv("VELLORY2_DRIVES", savedDrives_->c_str(), 1);
    PendingMessageTest::TearDown();
  }

  struct Result {
    int status;
    std::string out, err;
  };
  // Each '@' becomes the temporary directory's path, so "C=@/c" maps drive C onto its c
  // subdirectory; "quillon2" is added as the program name in front.
  Result Run(std::vector<std::string> args) {
    for (std::string& arg : args)
      for (std::size_t at; (at = arg.find('@')) != std::string::npos;) arg.replace(at, 1, dir_.Path());
    args.insert(args.begin(), "quillon2");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Output and errors go to tmpfile streams, which ReadAll then reads back from the start.
    const int status = Quillon2Application(out, err).Run(args);
    Result result{status, ReadAll(out), ReadAll(err)};
    std::fclose(out);
    std::fclose(err);
    return result;
  }

  TempDir dir_;
  std::optional<std::string> savedDrives_;
};

// --help ahead of --version wins; an invalid drive map does not stop --version; a value may follow
// as the next word or after '='; "-dash.txt" goes to the engine instead of being refused as an
// option, giving status 1 instead of 16.
TEST_F(Quillon2Test, WordsBeforeTheEngines) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string outHas;  // empty: no output expected
    std::string err;
  } cases[] = {
      {"help first", {"--help", "--version"}, 0, "usage: quillon2", ""},
      {"version", {"--drives", "Q", "--version"}, 0, "quillon2", ""},
      {"listing", {"--home", "@/home", "--drives", "C=@/c", "C:\\data"}, 0, "a.txt", ""},
      {"options with =", {"--home=@/home", "--drives=C=@/c", "C:\\data"}, 0, "a.txt", ""},
      {"a path with a dash", {"--drives", "C=@/c", "-dash.txt"}, 1, "", ""},
      {"bad drive map", {"--drives", "Q", "C:\\data"}, 16, "", "quillon2: --drives: Invalid drive map entry: Q\n"},
      {"drive map missing",
       {"--drives"},
       16,
       "",
       "quillon2: --drives needs a drive map such as \"C=/srv/data;E=/mnt/backup\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    // With no expected output, only the absence of usage text is checked, not an empty output.
    if (c.outHas.empty())
      EXPECT_EQ(result.out.find("usage:"), std::string::npos) << result.out;
    else
      EXPECT_NE(result.out.find(c.outHas), std::string::npos) << result.out;
  }
}

// VELLORY2_DRIVES that is no drive map stops quillon2 before any work.
TEST_F(Quillon2Test, BadDriveVariableRefuses) {
  ::setenv("VELLORY2_DRIVES", "nonsense", 1);
  // Status 16 with nothing on out: the variable is refused before any listing is written.
  const Result result = Run({"--home", "@/home", "C:\\data"});
  EXPECT_EQ(result.status, 16);
  // Only the beginning is fixed; the reason inside the parentheses is not checked.
  EXPECT_TRUE(result.err.starts_with("quillon2: VELLORY2_DRIVES is no drive map (")) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace v2::test
