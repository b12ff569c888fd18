#pragma once
// Local time as the program sees it. Everything that stamps a time (date
// texts, the log, the tracking file, the monitor) takes a Clock, so tests can
// set the time instead of sleeping.

#include <cstdint>
#include <optional>

namespace v2 {

struct LocalTime {
  int year = 1980;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 1;  // 1 Monday ... 7 Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
  // Milliseconds from an arbitrary start; only differences mean anything.
  virtual std::int64_t TickMs() const = 0;
  // The same in nanoseconds, for what is over within a millisecond.
  virtual std::int64_t TickNs() const { return TickMs() * 1'000'000; }
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
  std::int64_t TickMs() const override;
  std::int64_t TickNs() const override;
};

// A clock that stands still until a test moves it.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime now = {}) : now_(now) {}
  LocalTime Now() const override { return now_; }
  std::int64_t TickMs() const override { return tickNs_ / 1'000'000; }
  std::int64_t TickNs() const override { return tickNs_; }
  void Set(const LocalTime& now) { now_ = now; }
  void Advance(std::int64_t ms) { tickNs_ += ms * 1'000'000; }
  void AdvanceNs(std::int64_t ns) { tickNs_ += ns; }

 private:
  LocalTime now_;
  std::int64_t tickNs_ = 0;
};

// A local time as seconds since 1970 in UTC (the zone's daylight saving
// rules applied); nothing for a date or time that does not exist.
std::optional<std::int64_t> LocalToUtcSeconds(const LocalTime& local);
// Seconds since 1970 in UTC as local time.
LocalTime UtcSecondsToLocal(std::int64_t utcSeconds);
// Day of week (1 Monday ... 7 Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);

}  // namespace v2
