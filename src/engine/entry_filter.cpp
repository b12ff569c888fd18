/*
 * Decides whether an entry survives the date, time, size and attribute filters, and matches names
 * against the exclude specs. PassesFilters returns true at once unless filtersActive is set.
 * Otherwise it tests date and time, then size, then the four attribute masks in turn, failing on
 * the first mismatch.
 */
#include "engine/entry_filter.h"

#include "platform/case_lookup.h"
#include "platform/name_match.h"

namespace v2 {

namespace {

bool PassesDateTime(const EngineEntry& e, const EngineOptions& o) {
  // Seconds are masked off, so the entry is compared at minute precision.
  const std::uint32_t d = e.date, t = TimeWithoutSeconds(e.time);
  const bool sinceDateSet = o.sinceDate != kDosDateMin, sinceTimeSet = o.sinceTime != 0;
  const bool upToDateSet = o.upToDate != kDosDateMax, upToTimeSet = o.upToTime != kDosTimeEndOfDay;
  // When both a date and a time are given at one end, that end is a single instant: date and time
  // are packed into one value (date high, time low) and compared together, so a lower point of
  // 2020-05-01 10:00 admits 2020-05-02 08:00.
  const bool lowerPoint = sinceDateSet && sinceTimeSet, upperPoint = upToDateSet && upToTimeSet;
  const std::uint32_t point = (d << 16) | t;
  const std::uint32_t lower = (std::uint32_t(o.sinceDate) << 16) | o.sinceTime;
  const std::uint32_t upper = (std::uint32_t(o.upToDate) << 16) | o.upToTime;
  if (lowerPoint && upperPoint) return lower <= point && point <= upper;
  if (lowerPoint) {
    if (point < lower) return false;
    // With only a lower point, the other end is a date bound or a time-of-day bound on its own.
    return upToDateSet ? d <= o.upToDate : t <= o.upToTime;
  }
  if (upperPoint) {
    if (point > upper) return false;
    return sinceDateSet ? d >= o.sinceDate : t >= o.sinceTime;
  }
  // Otherwise date and time are independent ranges: /T 9:00 with /-T 17:00 passes entries of any
  // date made during those hours.
  return o.sinceDate <= d && d <= o.upToDate && o.sinceTime <= t && t <= o.upToTime;
}

}  // namespace

ExcludeMatcher::ExcludeMatcher(const ExcludeList& excludes) {
  for (const std::string& spec : excludes.Specs()) {
    if (v2::HasWildcards(spec))
      patterns_.push_back(spec);
    else
      plain_.insert(FoldedName(spec));
  }
}

bool ExcludeMatcher::Matches(std::string_view name) const {
  // Plain names are looked up case-folded in the hash set before any wildcard spec is tried.
  if (!plain_.empty() && plain_.count(FoldedName(name))) return true;
  for (const std::string& pattern : patterns_)
    if (MatchesSpec(pattern, name)) return true;
  return false;
}

bool PassesFilters(const EngineEntry& e, const EngineOptions& o) {
  if (!o.filtersActive) return true;
  if (!PassesDateTime(e, o)) return false;
  if (e.size < o.minSize || e.size > o.maxSize) return false;
  const std::uint32_t a = e.attributes;
  // mustNotHaveAll rejects only an entry holding every one of its bits; mustNotHaveAny rejects any
  // overlap.
  if (o.mustNotHaveAll != 0 && (a & o.mustNotHaveAll) == o.mustNotHaveAll) return false;
  if (a & o.mustNotHaveAny) return false;
  if ((a & o.mustHaveAll) != o.mustHaveAll) return false;
  // An empty mustHaveAny would reject everything, hence the zero check.
  if (o.mustHaveAny != 0 && (a & o.mustHaveAny) == 0) return false;
  return true;
}

}  // namespace v2
