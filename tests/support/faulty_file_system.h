#pragma once
// The disk with a hook before every operation: a test swaps a directory for
// a symlink, unmounts a disk or returns EIO, ENOSPC or ENODEV at the call it
// chooses, then lets the real operation run (or not).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace v2::test {

class FaultyFileSystem : public FileSystem {
 public:
  // Called before each operation with its name ("open", "copy", "move",
  // "delete", "mkdir", "rmdir", "kind", "same", "mode", "time", "getattr",
  // "setattr", "case") and its first path: 0 lets it run, anything else is
  // what it returns instead. Calls are one at a time.
  using Hook = std::function<int(std::string_view operation, const std::string& path)>;

  FaultyFileSystem(std::shared_ptr<const FileSystem> real, Hook hook)
      : real_(std::move(real)), hook_(std::move(hook)) {}

  // Renames a directory away ("<dir>.moved") and puts a symlink to `target`
  // in its place: what a user who may write above it can do during a run.
  static void SwapForLink(const std::string& dir, const std::string& target) {
    std::rename(dir.c_str(), (dir + ".moved").c_str());
    if (::symlink(target.c_str(), dir.c_str()) != 0) std::perror("symlink");
  }

  int OpenDirectory(const std::string& path, UniqueFd& directory) const override {
    return Before("open", path, [&] { return real_->OpenDirectory(path, directory); });
  }
  int CopyFile(const std::string& from, const std::string& to, const CopyProgress& progress,
               std::optional<std::uint32_t> attributes, MetadataLoss* loss) const override {
    return Before("copy", to, [&] { return real_->CopyFile(from, to, progress, attributes, loss); });
  }
  int MoveFile(const std::string& from, const std::string& to, const CopyProgress& progress,
               bool* movedInPlace) const override {
    return Before("move", to, [&] { return real_->MoveFile(from, to, progress, movedInPlace); });
  }
  int DeleteFile(const std::string& path) const override {
    return Before("delete", path, [&] { return real_->DeleteFile(path); });
  }
  int CreateDirectory(const std::string& path) const override {
    return Before("mkdir", path, [&] { return real_->CreateDirectory(path); });
  }
  int RemoveDirectory(const std::string& path) const override {
    return Before("rmdir", path, [&] { return real_->RemoveDirectory(path); });
  }
  PathKind KindOf(const std::string& path) const override {
    const int err = Hooked("kind", path);
    return err != 0 ? PathKind::kMissing : real_->KindOf(path);
  }
  bool SameFile(const std::string& a, const std::string& b) const override {
    return Hooked("same", a) == 0 && real_->SameFile(a, b);
  }
  int CopyDirectoryMode(const std::string& from, const std::string& to) const override {
    return Before("mode", to, [&] { return real_->CopyDirectoryMode(from, to); });
  }
  int CopyDirectoryTime(const std::string& from, const std::string& to) const override {
    return Before("time", to, [&] { return real_->CopyDirectoryTime(from, to); });
  }
  int GetAttributes(const std::string& path, std::uint32_t& attributes) const override {
    return Before("getattr", path, [&] { return real_->GetAttributes(path, attributes); });
  }
  int SetAttributes(const std::string& path, std::uint32_t attributes) const override {
    return Before("setattr", path, [&] { return real_->SetAttributes(path, attributes); });
  }
  int RenameToCase(const std::string& directory, const std::string& name, std::string* previous) const override {
    return Before("case", directory, [&] { return real_->RenameToCase(directory, name, previous); });
  }
  void BeginRun() const override { real_->BeginRun(); }
  void EndRun() const override { real_->EndRun(); }
  int AddRunFolder(const std::string& path) const override { return real_->AddRunFolder(path); }
  std::string LostFolder() const override { return real_->LostFolder(); }

 private:
  int Hooked(std::string_view operation, const std::string& path) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return hook_ ? hook_(operation, path) : 0;
  }
  template <typename Operation>
  int Before(std::string_view operation, const std::string& path, Operation operate) const {
    const int err = Hooked(operation, path);
    return err != 0 ? err : operate();
  }

  std::shared_ptr<const FileSystem> real_;
  Hook hook_;
  mutable std::mutex mutex_;
};

}  // namespace v2::test
