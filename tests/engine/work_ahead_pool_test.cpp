#include "engine/work_ahead_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace v2::test {
namespace {

using Pool = WorkAheadPool<std::string>;

// Only a hang takes this long: a slow machine never comes near it.
constexpr auto kHangLimit = std::chrono::minutes(2);

Pool::Request Echo(const std::string& key) {
  return {key, [key] { return "read " + key; }};
}

TEST(WorkAheadPoolTest, EachKeyGivesItsOwnReadWhetherQueuedOrNot) {
  Pool pool(2, 8);
  // Nothing queued: the read runs on the caller's thread.
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id ranOn;
  EXPECT_EQ(pool.Take("x",
                      [&] {
                        ranOn = std::this_thread::get_id();
                        return std::string("inline");
                      }),
            "inline");
  EXPECT_EQ(ranOn, here);

  std::vector<Pool::Request> requests;
  for (int i = 0; i < 6; ++i) requests.push_back(Echo("k" + std::to_string(i)));
  EXPECT_EQ(pool.Ahead(std::move(requests)), 6u);
  EXPECT_EQ(pool.Ahead({Echo("k0")}), 1u) << "a known key counts as queued";
  // Taken in another order than queued, each key still gets its own result,
  // from a worker or, when none has started it yet, from here.
  for (int i : {3, 0, 5, 1, 4, 2}) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(pool.Take(key, Echo(key).job), "read " + key);
  }
  EXPECT_EQ(pool.Held(), 0u) << "a taken read is no longer held";
}

TEST(WorkAheadPoolTest, TheWindowBoundsWhatIsHeld) {
  Pool pool(1, 3);
  std::vector<Pool::Request> requests;
  for (const char* key : {"a", "b", "c", "d", "e"}) requests.push_back(Echo(key));
  EXPECT_EQ(pool.Ahead(std::move(requests)), 3u);
  EXPECT_EQ(pool.Held(), 3u);
  EXPECT_EQ(pool.Ahead({Echo("d")}), 0u);
  // A read past the window runs when taken.
  EXPECT_EQ(pool.Take("d", [] { return std::string("here"); }), "here");
  EXPECT_EQ(pool.Take("a", Echo("a").job), "read a");
  EXPECT_EQ(pool.Ahead({Echo("d")}), 1u) << "a taken read frees its place";
}

TEST(WorkAheadPoolTest, EndingWaitsForARunningRead) {
  std::mutex m;
  std::condition_variable cv;
  bool started = false, release = false;
  std::atomic<bool> finished{false};
  std::thread releaser;
  {
    Pool pool(1, 8);
    pool.Ahead({{"slow",
                 [&] {
                   std::unique_lock<std::mutex> lock(m);
                   started = true;
                   cv.notify_all();
                   cv.wait(lock, [&] { return release; });
                   finished = true;
                   return std::string();
                 }},
                Echo("queued")});
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return started; });
    releaser = std::thread([&] {
      std::lock_guard<std::mutex> inner(m);
      release = true;
      cv.notify_all();
    });
  }
  // The read's job refers to this frame: the pool may not end before it.
  EXPECT_TRUE(finished.load());
  releaser.join();
}

// Holds a worker inside a job until released, so a test decides what is
// queued while it runs.
class Gate {
 public:
  Pool::Job Job(std::string result) {
    return [this, result] {
      std::unique_lock<std::mutex> lock(m_);
      entered_ = true;
      cv_.notify_all();
      cv_.wait(lock, [&] { return open_; });
      return result;
    };
  }
  void AwaitEntered() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return entered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool entered_ = false, open_ = false;
};

// A directory read leads to the reads of its subdirectories: here the read
// of "a/b" leads to those of "a/b/0" and "a/b/1", down to three levels,
// each placed in the order as a walk would place it ({5}, {5, 0}, ...).
Pool::FollowUps Subdirectories(std::atomic<int>* runs = nullptr) {
  return [runs](const std::string& result) {
    std::vector<Pool::Request> next;
    if (result.rfind("read ", 0) != 0) return next;
    const std::string key = result.substr(5);
    if (std::count(key.begin(), key.end(), '/') >= 2) return next;
    WorkOrder order{5};
    for (char c : key)
      if (c >= '0' && c <= '9') order.push_back(static_cast<std::uint32_t>(c - '0'));
    for (std::uint32_t i = 0; i < 2; ++i) {
      const std::string child = key + "/" + std::to_string(i);
      WorkOrder childOrder = order;
      childOrder.push_back(i);
      next.push_back({child,
                      [child, runs] {
                        if (runs != nullptr) ++*runs;
                        return "read " + child;
                      },
                      childOrder});
    }
    return next;
  };
}

// Holds every worker in a job of its own, queued after everything else:
// once all of them are in, every job queued before has ended (on a worker,
// or taken), and so has every job a worker was running.
class WorkersIdle {
 public:
  WorkersIdle(Pool& pool, unsigned workers) : pool_(pool), workers_(workers) {
    std::vector<Pool::Request> requests;
    for (unsigned i = 0; i < workers; ++i)
      requests.push_back({"idle" + std::to_string(i), [this] { return Enter(); }, {~0u}});
    EXPECT_EQ(pool_.Ahead(std::move(requests)), workers);
  }
  // False when the workers did not all come within the hang limit.
  bool Await() {
    std::unique_lock<std::mutex> lock(m_);
    const bool all = cv_.wait_for(lock, kHangLimit, [&] { return entered_ == workers_; });
    lock.unlock();
    for (unsigned i = 0; i < workers_; ++i) pool_.Take("idle" + std::to_string(i), [] { return std::string(); });
    return all;
  }

 private:
  std::string Enter() {
    std::unique_lock<std::mutex> lock(m_);
    ++entered_;
    cv_.notify_all();
    cv_.wait_for(lock, kHangLimit, [&] { return entered_ == workers_; });
    return "idle";
  }

  Pool& pool_;
  const unsigned workers_;
  std::mutex m_;
  std::condition_variable cv_;
  unsigned entered_ = 0;
};

TEST(WorkAheadPoolTest, FollowUpsAreQueuedAndHandedToWhoeverTakesTheirOrigin) {
  Pool pool(2, 16, Subdirectories());
  std::vector<std::string> followed;
  // Run here, as nothing queued it: its follow-ups are queued all the same.
  EXPECT_EQ(pool.Take("a", Echo("a").job, &followed), "read a");
  EXPECT_EQ(followed, (std::vector<std::string>{"a/0", "a/1"}));
  for (const std::string& key : followed) {
    std::vector<std::string> below;
    EXPECT_TRUE(pool.Claim(key));
    // Done by a worker or, not started yet, here: its follow-ups come along.
    EXPECT_EQ(pool.Take(key, Echo(key).job, &below), "read " + key);
    EXPECT_EQ(below, (std::vector<std::string>{key + "/0", key + "/1"}));
    for (const std::string& leaf : below) EXPECT_EQ(pool.Take(leaf, Echo(leaf).job), "read " + leaf);
  }
  EXPECT_EQ(pool.Held(), 0u);
}

TEST(WorkAheadPoolTest, WhatTheRunWillNotTakeIsDroppedWithAllItLedTo) {
  std::atomic<int> runs{0};
  {
    Pool pool(2, 64, Subdirectories(&runs));
    std::vector<std::string> followed;
    pool.Take("a", Echo("a").job, &followed);
    ASSERT_EQ(followed.size(), 2u);
    pool.Discard("a/0");  // queued, running or done: gone, with a/0/0 and a/0/1
    pool.Discard("a/1");
    // A Take without a place for the follow-ups drops them too.
    EXPECT_EQ(pool.Take("b", Echo("b").job), "read b");
    // Drops of running jobs take effect when they end.
    WorkersIdle idle(pool, 2);
    ASSERT_TRUE(idle.Await());
    EXPECT_EQ(pool.Held(), 0u);
  }
  EXPECT_LE(runs.load(), 6) << "nothing below a dropped read is read again";
}

TEST(WorkAheadPoolTest, WorkersTakeTheEarliestInTheOrderFirst) {
  Pool pool(1, 16);
  Gate gate;
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> ran;
  const auto job = [&](std::string key) -> Pool::Job {
    return [&, key] {
      std::lock_guard<std::mutex> lock(m);
      ran.push_back(key);
      cv.notify_all();
      return key;
    };
  };
  pool.Ahead({{"busy", gate.Job("busy"), {0}}});
  gate.AwaitEntered();
  // Queued in one order, wanted in another: {1} before {1,0} before {2};
  // a batch of one order keeps its own order.
  pool.Ahead({{"late", job("late"), {2}}, {"deep", job("deep"), {1, 0}}});
  pool.Ahead({{"first", job("first"), {1}}, {"deep2", job("deep2"), {1, 0}}});
  gate.Open();
  // The worker alone runs them: a Take now would run the rest here.
  {
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, kHangLimit, [&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "deep2", "deep", "late"}));
  }
  for (const char* key : {"busy", "late", "deep", "first", "deep2"}) pool.Take(key, job("here"));
}

TEST(WorkAheadPoolTest, AFollowUpGivesWayToAnEarlierReadWhenTheWindowIsFull) {
  Pool pool(1, 3, Subdirectories());
  Gate gate;
  pool.Ahead({{"busy", gate.Job("busy"), {0}}});
  gate.AwaitEntered();
  // "a" at {5} leads to a/0 and a/1 at {5}: with "busy" the window is full.
  std::vector<std::string> followed;
  pool.Take("a", Echo("a").job, &followed);
  ASSERT_EQ(followed.size(), 2u);
  EXPECT_EQ(pool.Held(), 3u);
  // What the run asks for itself makes room by dropping the queued
  // follow-up latest in the order, and only one that comes later.
  EXPECT_EQ(pool.Ahead({{"early", [] { return std::string("early"); }, {1}}}), 1u);
  EXPECT_EQ(pool.Held(), 3u);
  EXPECT_EQ(pool.Ahead({{"later", [] { return std::string("later"); }, {9}}}), 0u);
  int kept = 0;
  for (const std::string& key : followed) kept += pool.Claim(key) ? 1 : 0;
  EXPECT_EQ(kept, 1);
  gate.Open();
}

TEST(WorkAheadPoolTest, FollowUpsStopWhileFinishedReadsHoldTheirMost) {
  // Each result weighs 1; follow-ups only while none is held. One worker:
  // a/0 finishes first and leads to a/0/0 and a/0/1; a/1 then finds a/0
  // held and leads to nothing.
  Pool pool(1, 64, Subdirectories(), {[](const std::string&) { return std::size_t{1}; }, 1});
  std::vector<std::string> followed;
  pool.Take("a", Echo("a").job, &followed);  // a result taken is not held
  ASSERT_EQ(followed.size(), 2u);
  // a/0 and the two reads it led to, and a/1, are done once the worker is idle.
  WorkersIdle idle(pool, 1);
  ASSERT_TRUE(idle.Await());
  EXPECT_EQ(pool.Held(), 4u);
  std::vector<std::string> below;
  pool.Take("a/1", Echo("a/1").job, &below);
  EXPECT_TRUE(below.empty());
}

TEST(WorkAheadPoolTest, TheRunDoesQueuedWorkRatherThanWaitForARunningJob) {
  Pool pool(1, 8);
  Gate gate;
  pool.Ahead({{"slow", gate.Job("slow"), {0}}});
  gate.AwaitEntered();
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id ranOn;
  pool.Ahead({{"next",
               [&] {
                 ranOn = std::this_thread::get_id();
                 gate.Open();  // the worker's job ends only after this one ran
                 return std::string("next");
               },
               {1}}});
  // Should the run only wait, the worker is let go after the hang limit and
  // does "next".
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::thread fallback([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, kHangLimit, [&] { return finished; });
    gate.Open();
  });
  EXPECT_EQ(pool.Take("slow", Echo("slow").job), "slow");
  EXPECT_EQ(pool.Take("next", Echo("next").job), "next");
  EXPECT_EQ(ranOn, here);
  {
    std::lock_guard<std::mutex> lock(m);
    finished = true;
  }
  cv.notify_all();
  fallback.join();
}

}  // namespace
}  // namespace v2::test
