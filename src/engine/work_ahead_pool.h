#pragma once
// A few worker threads that do the run's work ahead of it: the scan's
// directory reads, the copy step's small files. The run's thread queues the
// jobs it will ask for next and takes each result by its key when it gets
// there; a job nobody queued, or one no worker has started yet, runs on the
// caller's thread, so the run never waits behind a queue; while it waits
// for a running job, the run's thread does the next queued one. Jobs touch only
// what they are given; the engine's state stays on the run's thread. At most
// `window` jobs are queued, running or held at once, so memory stays bounded.
//
// A finished job may lead to more (a directory read to the reads of its
// subdirectories). These are queued at once, where there is room, so the
// workers need not wait for the run to reach the job they came from; the
// run claims them or drops them when it takes that job. Each job has a place
// in the run's order, and the workers take the earliest first: otherwise a
// read the run needs now would wait behind reads it needs much later.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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

// Where a job falls in the run's order, compared element by element: a
// directory's place in a depth-first walk is its parent's and its own index
// among its siblings.
using WorkOrder = std::vector<std::uint32_t>;

template <typename Result>
struct WorkRequest {
  WorkRequest(std::string k, std::function<Result()> j, WorkOrder o = {})
      : key(std::move(k)), job(std::move(j)), order(std::move(o)) {}
  std::string key;
  std::function<Result()> job;
  WorkOrder order;  // empty where the order does not matter
};

template <typename Result>
class WorkAheadPool {
 public:
  using Job = std::function<Result()>;
  using Order = WorkOrder;
  using Request = WorkRequest<Result>;
  // The jobs a finished one leads to. Runs on the workers as well: it may
  // only read what stays the same throughout the run.
  using FollowUps = std::function<std::vector<Request>(const Result&)>;
  // How much a finished job holds (a directory read: its entries).
  using Weigh = std::function<std::size_t(const Result&)>;
  struct FollowUpLimit {
    Weigh weigh;
    std::size_t most = SIZE_MAX;  // follow-ups are queued only while finished jobs hold less
  };

  WorkAheadPool(unsigned workers, std::size_t window, FollowUps followUps = {}, FollowUpLimit limit = {})
      : workers_(std::max(1u, workers)), window_(window), followUps_(std::move(followUps)), limit_(std::move(limit)) {}
  WorkAheadPool(const WorkAheadPool&) = delete;
  WorkAheadPool& operator=(const WorkAheadPool&) = delete;
  // Queued jobs are dropped; running ones finish first.
  ~WorkAheadPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Queues jobs, most urgent first. Among jobs of the same order the latest
  // queued goes first (the walk goes depth first: what it adds now it wants
  // first). Keys already known are left as they are; jobs past the window
  // are not queued, unless they can take the place of a queued follow-up
  // that comes later in the order. Returns how many of `requests` are
  // queued or known.
  std::size_t Ahead(std::vector<Request> requests) {
    std::size_t accepted = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      accepted = Queue(requests, nullptr);
    }
    work_.notify_all();
    return accepted;
  }

  // The result of the job under `key`: a finished one, else the running one
  // waited for, else `job` run here. `followed` gets the keys of the jobs it
  // led to; without it they are dropped.
  Result Take(const std::string& key, const Job& job, std::vector<std::string>* followed = nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end() || it->second.state == State::kQueued) {
      if (it != slots_.end()) {
        Unqueue(key);
        slots_.erase(it);
      }
      lock.unlock();
      Result result = job();
      if (!followUps_ || followed == nullptr) return result;
      std::vector<Request> next = followUps_(result);
      lock.lock();
      if (held_ < limit_.most) Queue(next, followed);
      lock.unlock();
      work_.notify_all();
      return result;
    }
    Slot& slot = it->second;  // stays put while others are added
    slot.dropped = false;     // wanted after all
    // Rather than wait, do the next job in the order, as a worker would.
    while (slot.state != State::kDone) {
      if (queue_.empty()) {
        done_.wait(lock, [&] { return slot.state == State::kDone || !queue_.empty(); });
      } else {
        RunFront(lock);
      }
    }
    Result result = std::move(*slot.result);
    std::vector<std::string> next = std::move(slot.followed);
    Erase(key);
    if (followed != nullptr) {
      followed->insert(followed->end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    } else {
      for (const std::string& k : next) Drop(k);
    }
    return result;
  }

  // Keeps the follow-up under `key` for the run, which will take it: it no
  // longer gives way to others. False when it is not held (any more).
  bool Claim(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = slots_.find(key);
    if (it == slots_.end()) return false;
    it->second.followUp = false;
    it->second.dropped = false;
    return true;
  }

  // Gives up the job under `key`, which the run will not take after all,
  // with the jobs it led to: a queued one never runs, a running one is
  // dropped when it ends.
  void Discard(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Drop(key);
  }

  // Jobs queued, running or held.
  std::size_t Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
  }

 private:
  enum class State { kQueued, kRunning, kDone };
  struct Slot {
    State state;
    Job job;
    Order order;
    bool followUp;  // queued by the pool, not yet claimed by the run
    std::optional<Result> result{};
    std::vector<std::string> followed{};  // the keys of the jobs it led to
    bool dropped = false;                 // discarded while running
    std::size_t weight = 0;               // what its result holds
  };

  // Under the lock.
  void Erase(const std::string& key) {
    const auto it = slots_.find(key);
    held_ -= it->second.weight;
    slots_.erase(it);
  }

  // Under the lock: queues `requests` (follow-ups when `followed` is given,
  // which gets the keys queued). Returns how many are queued or known.
  std::size_t Queue(std::vector<Request>& requests, std::vector<std::string>* followed) {
    std::size_t accepted = 0;
    std::vector<std::pair<const Request*, Slot*>> added;
    for (Request& r : requests) {
      if (stop_) break;
      const auto known = slots_.find(r.key);
      if (known != slots_.end()) {
        if (followed == nullptr) {  // the run wants it: no longer one to give way
          known->second.dropped = false;
          known->second.followUp = false;
        }
      } else {
        if (slots_.size() >= window_ && !MakeRoom(r.order)) break;
        const auto slot = slots_.emplace(r.key, Slot{State::kQueued, std::move(r.job), r.order, followed != nullptr});
        added.emplace_back(&r, &slot.first->second);
        if (followed != nullptr) followed->push_back(r.key);
      }
      ++accepted;
    }
    // Each goes ahead of the queued jobs of its order; the last first, so
    // that the batch keeps its own order.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      const Order& order = it->second->order;
      auto pos = queue_.begin();
      while (pos != queue_.end() && pos->second->order < order) ++pos;
      queue_.insert(pos, {it->first->key, it->second});
    }
    StartWorkers();
    return accepted;
  }

  // Under the lock: drops the queued follow-up latest in the order, if it
  // comes after `order`.
  bool MakeRoom(const Order& order) {
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
      const Slot& slot = *it->second;
      if (!(order < slot.order)) return false;
      if (!slot.followUp) continue;
      const std::string key = it->first;
      Drop(key);
      return true;
    }
    return false;
  }

  void Unqueue(const std::string& key) {
    const auto it = std::find_if(queue_.begin(), queue_.end(),
                                 [&](const std::pair<std::string, Slot*>& q) { return q.first == key; });
    if (it != queue_.end()) queue_.erase(it);
  }

  // Under the lock.
  void Drop(const std::string& key) {
    const auto it = slots_.find(key);
    if (it == slots_.end()) return;
    Slot& slot = it->second;
    if (slot.state == State::kRunning) {
      slot.dropped = true;  // its worker still writes to the slot
      return;
    }
    if (slot.state == State::kQueued) Unqueue(key);
    const std::vector<std::string> followed = std::move(slot.followed);
    Erase(key);
    for (const std::string& k : followed) Drop(k);
  }

  // Under the lock.
  void StartWorkers() {
    while (threads_.size() < workers_ && threads_.size() < queue_.size()) threads_.emplace_back([this] { Loop(); });
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      RunFront(lock);
    }
  }

  // Under the lock, which it lets go while the job runs: runs the first
  // queued job and keeps its result.
  void RunFront(std::unique_lock<std::mutex>& lock) {
    const std::string key = std::move(queue_.front().first);
    Slot& slot = *queue_.front().second;  // a slot stays until its result is taken
    queue_.pop_front();
    slot.state = State::kRunning;
    Job job = std::move(slot.job);
    lock.unlock();
    Result result = job();
    std::vector<Request> next = followUps_ ? followUps_(result) : std::vector<Request>();
    lock.lock();
    if (slot.dropped) {
      slots_.erase(key);
      return;
    }
    if (!next.empty() && held_ < limit_.most) Queue(next, &slot.followed);
    slot.weight = limit_.weigh ? limit_.weigh(result) : 0;
    held_ += slot.weight;
    slot.result.emplace(std::move(result));
    slot.state = State::kDone;
    done_.notify_all();
    if (!slot.followed.empty()) work_.notify_all();
  }

  const unsigned workers_;
  const std::size_t window_;
  const FollowUps followUps_;
  const FollowUpLimit limit_;
  std::size_t held_ = 0;  // the weight of the finished jobs not yet taken
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::unordered_map<std::string, Slot> slots_;
  // Earliest in the order first; a queued slot leaves the queue before the
  // map, so its address holds.
  std::deque<std::pair<std::string, Slot*>> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace v2
