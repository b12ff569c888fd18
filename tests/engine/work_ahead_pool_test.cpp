#include "engine/work_ahead_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace v2::test {
namespace {

using Pool = WorkAheadPool<std::string>;

Pool::Request Echo(const std::string& key) {
  return {key, [key] { return "read " + key; }};
}

TEST(WorkAheadPoolTest, EachKeyGivesItsOwnReadWhetherQueuedOrNot) {
  Pool pool(2, 8);
  // Nothing queued: the read runs on the caller's thread.
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id ranOn;
  EXPECT_EQ(pool.Take("x", [&] {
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
    pool.Ahead({{"slow", [&] {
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

}  // namespace
}  // namespace v2::test
