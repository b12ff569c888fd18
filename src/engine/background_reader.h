#pragma once
// One worker thread that runs one job at a time beside the engine: the scan
// reads a reference directory here while it reads the source directory, so
// the two trees are read side by side. A job touches only what it is given
// and hands its result back through the future; the engine's state stays on
// its own thread.

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace v2 {

template <typename Result>
class BackgroundReader {
 public:
  BackgroundReader() = default;
  BackgroundReader(const BackgroundReader&) = delete;
  BackgroundReader& operator=(const BackgroundReader&) = delete;
  ~BackgroundReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // Starts a job; the caller takes its result before it submits the next.
  std::future<Result> Submit(std::function<Result()> job) {
    std::packaged_task<Result()> task(std::move(job));
    std::future<Result> result = task.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = std::move(task);
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    wake_.notify_one();
    return result;
  }

 private:
  void Loop() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return task_.has_value() || stop_; });
      if (!task_) return;
      std::packaged_task<Result()> task = std::move(*task_);
      task_.reset();
      lock.unlock();
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::packaged_task<Result()>> task_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace v2
