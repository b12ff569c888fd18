#pragma once
// A few worker threads that do the run's work ahead of it: the scan's
// directory reads, the copy step's small files. The run's thread queues the
// jobs it will ask for next and takes each result by its key when it gets
// there; a job nobody queued, or one no worker has started yet, runs on the
// caller's thread, so the run never waits behind a queue. Jobs touch only
// what they are given; the engine's state stays on the run's thread. At most
// `window` jobs are queued, running or held at once, so memory stays bounded.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace v2 {

template <typename Result>
class WorkAheadPool {
 public:
  using Job = std::function<Result()>;
  struct Request {
    std::string key;
    Job job;
  };

  WorkAheadPool(unsigned workers, std::size_t window) : workers_(std::max(1u, workers)), window_(window) {}
  WorkAheadPool(const WorkAheadPool&) = delete;
  WorkAheadPool& operator=(const WorkAheadPool&) = delete;
  // Queued reads are dropped; running ones finish first.
  ~WorkAheadPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Queues reads, most urgent first, ahead of every read queued before
  // (the walk goes depth first: what it adds now it wants first). Keys
  // already known are left as they are; reads past the window are not
  // queued. Returns how many of `requests` are queued or known.
  std::size_t Ahead(std::vector<Request> requests) {
    std::size_t accepted = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::string> added;
      for (Request& r : requests) {
        if (slots_.count(r.key) == 0) {
          if (slots_.size() >= window_) break;
          slots_.emplace(r.key, Slot{State::kQueued, std::move(r.job), std::nullopt});
          added.push_back(std::move(r.key));
        }
        ++accepted;
      }
      if (added.empty()) return accepted;
      queue_.insert(queue_.begin(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
      StartWorkers();
    }
    work_.notify_all();
    return accepted;
  }

  // The result of the read under `key`: a finished one, else the running
  // one waited for, else `job` run here.
  Result Take(const std::string& key, const Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end() || it->second.state == State::kQueued) {
      if (it != slots_.end()) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), key));
        slots_.erase(it);
      }
      lock.unlock();
      return job();
    }
    done_.wait(lock, [&] { return it->second.state == State::kDone; });
    Result result = std::move(*it->second.result);
    slots_.erase(it);
    return result;
  }

  // Reads queued, running or held.
  std::size_t Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
  }

 private:
  enum class State { kQueued, kRunning, kDone };
  struct Slot {
    State state;
    Job job;
    std::optional<Result> result;
  };

  // Under the lock.
  void StartWorkers() {
    while (threads_.size() < workers_ && threads_.size() < queue_.size()) threads_.emplace_back([this] { Loop(); });
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const std::string key = std::move(queue_.front());
      queue_.pop_front();
      Slot& slot = slots_.at(key);  // a slot stays until its result is taken
      slot.state = State::kRunning;
      Job job = std::move(slot.job);
      lock.unlock();
      Result result = job();
      lock.lock();
      slot.result.emplace(std::move(result));
      slot.state = State::kDone;
      done_.notify_all();
    }
  }

  const unsigned workers_;
  const std::size_t window_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::unordered_map<std::string, Slot> slots_;
  std::deque<std::string> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace v2
