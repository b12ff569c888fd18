#include "support/special_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace v2::test {

Fifo::Fifo(std::string path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path_);
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    // Only a hang waits this long: a slow machine never comes near it.
    std::chrono::seconds wait = std::chrono::minutes(2);
    while (!done_.wait_for(lock, wait, [this] { return finished_; })) {
      released_ = true;
      // Both ends at once: a waiting writer gets a reader, a waiting reader
      // a writer, and closing them gives it the end of the file.
      const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
      if (reader >= 0) ::close(reader);
      wait = std::chrono::seconds(1);  // the test may wait on it again
    }
  });
}

Fifo::~Fifo() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watchdog_.join();
}

bool Fifo::Released() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return released_;
}

void MakeSparseFile(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  if (!sized) throw std::runtime_error("cannot size " + path);
}

}  // namespace v2::test
