#pragma once
// The metadata of a directory's entries in batches: one io_uring submission
// for many statx calls instead of one system call each. Where io_uring is
// missing or refused (old kernel, a sandbox), each name is stat'ed on its own
// with the same result.

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace v2 {

class StatBatch {
 public:
  // A ring of `depth` entries; 0 means no ring (one call per name).
  explicit StatBatch(unsigned depth = 64);
  ~StatBatch();
  StatBatch(const StatBatch&) = delete;
  StatBatch& operator=(const StatBatch&) = delete;

  bool Batched() const { return ring_ != nullptr; }

  // statx of each name relative to dirFd, not following a last link; `errors`
  // gets 0 or the errno of each.
  void Stat(int dirFd, const std::vector<std::string>& names, unsigned mask, std::vector<struct statx>& out,
            std::vector<int>& errors);

 private:
  struct Ring;
  std::unique_ptr<Ring> ring_;
};

// Batches lent to whichever thread reads a directory: a ring serves one
// thread at a time, and a few threads read at once.
class StatBatchPool {
 public:
  class Lease {
   public:
    Lease(StatBatchPool& pool, std::unique_ptr<StatBatch> batch) : pool_(pool), batch_(std::move(batch)) {}
    ~Lease() { pool_.Return(std::move(batch_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    StatBatch& operator*() { return *batch_; }
    StatBatch* operator->() { return batch_.get(); }

   private:
    StatBatchPool& pool_;
    std::unique_ptr<StatBatch> batch_;
  };

  explicit StatBatchPool(unsigned depth = 64) : depth_(depth) {}
  Lease Take();

 private:
  void Return(std::unique_ptr<StatBatch> batch);

  const unsigned depth_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<StatBatch>> free_;
};

}  // namespace v2
