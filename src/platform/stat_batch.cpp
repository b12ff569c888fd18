#include "platform/stat_batch.h"

#include <fcntl.h>

#include <cerrno>

#ifdef VELLORY2_HAVE_LIBURING
#include <liburing.h>
#endif

namespace v2 {

namespace {

constexpr int kStatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

int StatOne(int dirFd, const std::string& name, unsigned mask, struct statx& out) {
  return ::statx(dirFd, name.c_str(), kStatFlags, mask, &out) == 0 ? 0 : errno;
}

}  // namespace

#ifdef VELLORY2_HAVE_LIBURING
struct StatBatch::Ring {
  struct io_uring ring {};
  unsigned depth = 0;
};
#else
struct StatBatch::Ring {};
#endif

StatBatch::StatBatch(unsigned depth) {
#ifdef VELLORY2_HAVE_LIBURING
  if (depth == 0) return;
  auto ring = std::make_unique<Ring>();
  if (::io_uring_queue_init(depth, &ring->ring, 0) != 0) return;
  ring->depth = depth;
  ring_ = std::move(ring);
#else
  (void)depth;
#endif
}

StatBatch::~StatBatch() {
#ifdef VELLORY2_HAVE_LIBURING
  if (ring_) ::io_uring_queue_exit(&ring_->ring);
#endif
}

void StatBatch::Stat(int dirFd, const std::vector<std::string>& names, unsigned mask, std::vector<struct statx>& out,
                     std::vector<int>& errors) {
  out.assign(names.size(), {});
  errors.assign(names.size(), 0);
  std::size_t done = 0;
#ifdef VELLORY2_HAVE_LIBURING
  // A batch of one saves nothing.
  while (ring_ && names.size() - done > 1) {
    io_uring& ring = ring_->ring;
    const std::size_t count = std::min<std::size_t>(ring_->depth, names.size() - done);
    for (std::size_t i = done; i < done + count; ++i) {
      io_uring_sqe* sqe = ::io_uring_get_sqe(&ring);
      ::io_uring_prep_statx(sqe, dirFd, names[i].c_str(), kStatFlags, mask, &out[i]);
      ::io_uring_sqe_set_data64(sqe, i);
    }
    const int submitted = ::io_uring_submit_and_wait(&ring, unsigned(count));
    bool unsupported = submitted < 0;
    // Every submitted request is reaped before the buffers are touched again:
    // the kernel writes into them until it answers.
    for (int seen = 0; seen < submitted; ++seen) {
      io_uring_cqe* cqe = nullptr;
      int r;
      do r = ::io_uring_wait_cqe(&ring, &cqe);
      while (r == -EINTR);
      if (r != 0) {
        unsupported = true;
        break;
      }
      const auto i = std::size_t(::io_uring_cqe_get_data64(cqe));
      const int err = cqe->res < 0 ? -cqe->res : 0;
      ::io_uring_cqe_seen(&ring, cqe);
      // A kernel without the operation says so; a request the ring could not
      // carry out is done here.
      if (err == EINVAL || err == EOPNOTSUPP || err == ENOSYS) unsupported = true;
      errors[i] = (err == EAGAIN || err == ECANCELED || err == EINTR) ? StatOne(dirFd, names[i], mask, out[i]) : err;
    }
    if (unsupported || std::size_t(submitted) < count) {
      // The chunk is stat'ed again one by one, and a ring that failed once is
      // not trusted again.
      ::io_uring_queue_exit(&ring);
      ring_.reset();
      break;
    }
    done += count;
  }
#endif
  for (std::size_t i = done; i < names.size(); ++i) errors[i] = StatOne(dirFd, names[i], mask, out[i]);
}

StatBatchPool::Lease StatBatchPool::Take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<StatBatch> batch = std::move(free_.back());
      free_.pop_back();
      return Lease(*this, std::move(batch));
    }
  }
  return Lease(*this, std::make_unique<StatBatch>(depth_));
}

void StatBatchPool::Return(std::unique_ptr<StatBatch> batch) {
  if (!batch) return;
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(std::move(batch));
}

}  // namespace v2
