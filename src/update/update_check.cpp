/*
 * Runs the update check as a chain of downloads into the program directory. Run fetches the home
 * page, finds the update directory token, fetches that directory's page and parses the offered
 * version and checksum. It keeps or downloads the package only when its SHA-256 matches. Every
 * download writes a locked temporary file beside its target, which is renamed into place only once
 * complete and verified. Waits go through Wait, which Abort cuts short.
 */
#include "update/update_check.h"

#include <random>

#include "platform/environment.h"
#include "platform/file_lock.h"
#include "platform/file_operations.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "services/reporter.h"
#include "update/sha256.h"

namespace v2 {

namespace {

// A file named `name` in a directory (host paths).
std::string InDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

constexpr std::string_view kTemporaryInfix = ".v2~";
constexpr char kTemporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporarySuffix = 8;

// A name beside `path` that no other check (another copy of the program)
// picks at the same time: ".<name>.v2~" and eight letters or digits.
std::string TemporaryBeside(const std::string& path) {
  std::random_device random;
  std::string suffix;
  // Eight characters are drawn from 36 letters and digits, since sizeof also counts the
  // terminating NUL. "/d/page.htm" becomes "/d/.page.htm.v2~" followed by them.
  for (std::size_t i = 0; i < kTemporarySuffix; ++i)
    suffix.push_back(kTemporaryLetters[random() % (sizeof kTemporaryLetters - 1)]);
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return directory + "." + path.substr(directory.size()) + std::string(kTemporaryInfix) + suffix;
}

// Whether a name is a temporary file TemporaryBeside made for a file whose
// name begins with `prefix`.
bool IsTemporaryFor(std::string_view name, std::string_view prefix) {
  // ".page.htm.v2~abcd1234" fits the prefix "page.htm". A suffix with upper-case letters or of the
  // wrong length does not fit.
  const std::size_t infix = name.rfind(kTemporaryInfix);
  if (!name.starts_with('.') || !name.substr(1).starts_with(prefix) || infix == std::string_view::npos) return false;
  const std::string_view suffix = name.substr(infix + kTemporaryInfix.size());
  return suffix.size() == kTemporarySuffix &&
         suffix.find_first_not_of(std::string_view(kTemporaryLetters)) == std::string_view::npos;
}

void Remove(const std::string& path) { DeleteHostFile(path); }

}  // namespace

std::string UpdateHomeUrl() {
  std::string url = EnvironmentValue("VELLORY2_UPDATE_URL").value_or("");
  // The environment value is used only when UrlHost finds an http(s) host in it.
  if (UrlHost(url).empty()) url = VELLORY2_UPDATE_URL;
  if (url.back() != '/') url.push_back('/');
  return url;
}

UpdateCheck::UpdateCheck(UpdateTransport& transport, std::string homeUrl, std::string programDirectory,
                         UpdateIdentity identity, UpdateTimings timings)
    : transport_(transport),
      homeUrl_(std::move(homeUrl)),
      directory_(std::move(programDirectory)),
      identity_(std::move(identity)),
      timings_(timings) {}

UpdateCheck::~UpdateCheck() {
  Abort();
  Join();
}

std::string UpdateCheck::IndexFilePath() const { return InDirectory(directory_, IndexFileName(UrlHost(homeUrl_))); }

bool UpdateCheck::Start(std::function<void(const std::string&)> offered) {
  // A finished check must be joined before it can start again, because a joinable thread also
  // refuses the call.
  if (running_.load() || thread_.joinable()) return false;
  offered_ = std::move(offered);
  status_ = kChecking;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void UpdateCheck::Abort() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    // Set under the wait mutex so a Wait that has just tested the flag cannot miss the
    // notification and sleep for the full time.
    abort_ = true;
  }
  waitDone_.notify_all();
}

void UpdateCheck::Join() {
  if (thread_.joinable()) thread_.join();
}

bool UpdateCheck::Wait(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(waitMutex_);
  // True when the whole time passed; false at once when the check is, or becomes, aborted.
  return !waitDone_.wait_for(lock, time, [this] { return abort_.load(); });
}

void UpdateCheck::RemoveLeftovers() {
  const std::string index = IndexFileName(UrlHost(homeUrl_));
  const std::string setups = identity_.programName + "_";
  for (const std::string& name : HostFileNames(directory_)) {
    if (!IsTemporaryFor(name, index) && !IsTemporaryFor(name, setups)) continue;
    // A download under way in another copy of the program holds its lock.
    const std::string path = InDirectory(directory_, name);
    FileLock unused;
    // Only a file whose lock can be taken is removed, so a temporary still being written by
    // another copy survives.
    if (unused.LockFile(path) == 0) Remove(path);
  }
}

void UpdateCheck::Run() {
  running_ = true;
  RemoveLeftovers();
  const std::string index = IndexFilePath();
  // Every exit removes the index file and clears running_. A status is written only when one is
  // given, so std::nullopt keeps the current one.
  const auto finish = [&](std::optional<int> status) {
    if (status) status_ = *status;
    Remove(index);
    running_ = false;
  };

  if (UrlHost(homeUrl_).empty() || !Download(homeUrl_, index, kPageLimit)) return finish(kNoUpdate);
  std::optional<std::string> page = ReadPage(index);
  if (!page) return finish(kNoUpdate);
  const std::optional<std::string> behind = TextBehindKey(*page, identity_.DirectoryKey(), &abort_);
  if (!Wait(timings_.settle)) return finish(kNoUpdate);
  if (!behind) return finish(std::nullopt);  // no update directory: nothing found

  const std::optional<std::string> token = DirectoryToken(*behind);
  if (!token) return finish(kNoUpdate);
  const std::string directoryUrl = homeUrl_ + *token;
  if (!Download(directoryUrl, index, kPageLimit) || !(page = ReadPage(index))) return finish(kNoUpdate);

  const std::optional<std::string> versionText = TextBehindKey(*page, identity_.VersionKey(), &abort_);
  const std::optional<UpdateVersion> version = versionText ? ParseVersionLine(*versionText) : std::nullopt;
  if (!version || version->major == 0) return finish(kNoUpdate);
  if (!identity_.IsNewer(*version)) return finish(std::nullopt);

  const std::string name = identity_.SetupFileName(*version);
  const std::string local = InDirectory(directory_, name);
  // Without the published checksum no package is ever offered: a copy left
  // from before cannot be proven either.
  if (version->sha256.empty()) {
    Remove(local);
    return finish(kNoUpdate);
  }
  // A package already present that matches the checksum is kept without downloading it again.
  if (!FileMatchesSha256(local, version->sha256, &abort_)) {
    Remove(local);
    if (!Download(directoryUrl + name, local, kSetupLimit, version->sha256)) return finish(kNoUpdate);
  }
  setupPath_ = local;
  sha256_ = version->sha256;
  menuText_ = identity_.MenuText(*version);
  status_ = kReady;
  // The callback runs on the check's thread, after every field it may read has been set.
  if (offered_) offered_(menuText_);
  finish(std::nullopt);
}

bool UpdateCheck::Download(const std::string& url, const std::string& path, std::uint64_t maxBytes,
                           const std::string& sha256) {
  const std::string temporary = TemporaryBeside(path);
  // Held until the file is whole and in place, so that a check starting in
  // another copy of the program meanwhile takes it for no leftover.
  FileLock underWay;
  if (underWay.LockFile(temporary) != 0) return false;
  // The steps run in order and stop at the first failure. `refused_` is handed to the transport,
  // which fills it when it refuses a redirect.
  bool ok = transport_.Fetch(url, temporary, maxBytes, abort_, refused_) && Settled(temporary) && Wait(timings_.settle);
  if (ok && !sha256.empty()) ok = FileMatchesSha256(temporary, sha256, &abort_);
  if (ok) ok = ReplaceHostFile(temporary, path) == 0;
  // On failure only the temporary is deleted. The lock is released as underWay leaves scope, after
  // the rename.
  if (!ok) Remove(temporary);
  return ok;
}

bool UpdateCheck::Settled(const std::string& path) {
  std::uint64_t previous = 0;
  // Succeeds when two polls in a row see the same non-zero size, such as 500 then 500 bytes. A
  // size error counts as 0. Only polls that keep finding 0 bytes use up unchangedPolls: by default
  // that is 200 polls of 10 ms.
  for (int unchanged = 0; unchanged < timings_.unchangedPolls;) {
    if (!Wait(timings_.poll)) return false;
    std::uint64_t size = 0;
    const bool error = HostFileSize(path, size) != 0;
    if (!error && size == previous) {
      if (size != 0) return true;
      ++unchanged;
    }
    previous = error ? 0 : size;
  }
  return false;
}

std::optional<std::string> UpdateCheck::ReadPage(const std::string& path) {
  for (int tries = 0; tries < timings_.openTries; ++tries) {
    // The first try is immediate and each later try waits `settle` first. With the defaults, the
    // last of the 50 tries comes after about ten seconds.
    if (tries > 0 && !Wait(timings_.settle)) return std::nullopt;
    std::string text;
    if (ReadWholeFile(path, text) == 0) return text;
  }
  return std::nullopt;
}

int UpdateCheck::OpenWebSiteOrUpdate(Reporter& reporter, const Opener& open) {
  if (Status() == kReady && HostFileExists(setupPath_) == PathKind::kFile) {
    // The package is checked again just before opening, since it may have changed on disk after
    // the check verified it.
    if (!FileMatchesSha256(setupPath_, sha256_)) {
      Remove(setupPath_);
      status_ = kNoUpdate;
      reporter.Report(0, "Failed Update Program Setup: %s", setupPath_.c_str());
      return -1;
    }
    if (open(setupPath_, directory_) != 0) {
      reporter.Report(0, "Failed Update Program Setup: %s", setupPath_.c_str());
      return -1;
    }
    return 0;
  }
  if (open(homeUrl_, directory_) != 0) {
    reporter.Report(0, "Failed URL Open: %s", homeUrl_.c_str());
    return -1;
  }
  return 0;
}

}  // namespace v2
