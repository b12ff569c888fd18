#pragma once
// The update check: on its own thread, started once, it reads the maker's
// home page for the update directory, that directory's page for the newest
// version and the package's SHA-256, and when the version is newer than the
// running one fetches the package into the program directory and proves it
// is the published file before offering it. The web-site command then opens
// the verified package with the system's installer, else the home page.
//
// The thread touches only this object. The window learns of an offer through
// the callback (called on the check's thread: hand it to the window's own
// thread) and stops the check with Abort(), which ends every wait at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/reporter.h"
#include "update/update_page.h"
#include "update/update_transport.h"

namespace v2 {

// The home page: VELLORY2_UPDATE_URL when it is an http(s) address, else the
// build's default; always ending in "/".
std::string UpdateHomeUrl();

struct UpdateTimings {
  std::chrono::milliseconds poll{10};     // the downloaded file's size is looked at this often
  int unchangedPolls = 200;               // polls with the same size before giving up
  std::chrono::milliseconds settle{200};  // before a file is read, and between tries to open it
  int openTries = 50;
};

class UpdateCheck {
 public:
  enum Status : int { kChecking = 0, kNoUpdate = 1, kReady = 2 };
  static constexpr std::uint64_t kPageLimit = 4u << 20;
  static constexpr std::uint64_t kSetupLimit = 512u << 20;

  // Opens a file or address the way the shell does; 0 or an errno value.
  using Opener = std::function<int(const std::string& target, const std::string& workingDirectory)>;

  // `programDirectory` is a host path; downloads go there.
  UpdateCheck(UpdateTransport& transport, std::string homeUrl, std::string programDirectory,
              UpdateIdentity identity = {}, UpdateTimings timings = {});
  ~UpdateCheck();  // aborts a running check and waits for it
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // Starts the thread, once; `offered` gets the install command's menu text.
  bool Start(std::function<void(const std::string& menuText)> offered = {});
  // Runs the check on the calling thread (what the thread does). It first
  // removes what downloads of a program killed meanwhile left in the
  // program directory: unverified, and never to be offered.
  void Run();
  void RemoveLeftovers();
  // Program exit: every wait and transfer of the check ends now.
  void Abort();
  bool Running() const { return running_.load(); }
  // Waits for the thread; call once Running() is false or after Abort().
  void Join();

  int Status() const { return status_.load(); }
  const std::string& HomeUrl() const { return homeUrl_; }
  // The verified package (host path) while the status is kReady.
  const std::string& SetupPath() const { return setupPath_; }
  const std::string& MenuText() const { return menuText_; }
  // Why the check offered nothing when a page or the package came through a
  // redirect it refused; empty otherwise. Read once Running() is false.
  const std::string& Refused() const { return refused_; }
  std::string IndexFilePath() const;

  // The web-site command: with an update ready and its package still the
  // published one, opens the package ("Failed Update Program Setup: %s"
  // when that fails; a package that no longer matches is deleted, the offer
  // withdrawn and the same message reported); otherwise opens the home page
  // ("Failed URL Open: %s"). Returns 0, or -1 after reporting.
  int OpenWebSiteOrUpdate(Reporter& reporter, const Opener& open);

 private:
  // Fetches url into path through a temporary file, waits until the file is
  // complete, and checks it against sha256 when one is given; the temporary
  // file is renamed to path only then.
  bool Download(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                const std::string& sha256 = {});
  bool Settled(const std::string& path);
  std::optional<std::string> ReadPage(const std::string& path);
  // Sleeps, unless the check is aborted; false when it is.
  bool Wait(std::chrono::milliseconds time);

  UpdateTransport& transport_;
  const std::string homeUrl_;
  const std::string directory_;
  const UpdateIdentity identity_;
  const UpdateTimings timings_;
  std::function<void(const std::string&)> offered_;
  std::atomic<int> status_{kChecking};
  std::atomic<bool> running_{false};
  std::atomic<bool> abort_{false};
  std::mutex waitMutex_;
  std::condition_variable waitDone_;
  std::string setupPath_;  // written by the check before the status becomes kReady
  std::string sha256_;
  std::string menuText_;
  std::string refused_;  // written by the check before running_ becomes false
  std::thread thread_;
};

}  // namespace v2
