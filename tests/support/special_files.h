#pragma once
// Files that readers must refuse: a FIFO and a sparse file of any size.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace v2::test {

// A FIFO that nobody writes to. Should the code under test still wait on it
// (in open or read), a watchdog opens and closes its other end after two
// minutes (and every second after), so the test fails on what it got
// instead of hanging.
class Fifo {
 public:
  explicit Fifo(std::string path);
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const std::string& Path() const { return path_; }
  // Whether the watchdog had to release a waiting reader or writer.
  bool Released() const;

 private:
  std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool released_ = false;
  std::thread watchdog_;
};

// A file of `size` bytes that holds no data blocks (a hole throughout).
void MakeSparseFile(const std::string& path, std::uint64_t size);

}  // namespace v2::test
