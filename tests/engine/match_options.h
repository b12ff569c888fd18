#pragma once
// Options with match flags named by letters: S same, D different size,
// N newer, O older, X non-matching.

#include <string_view>

#include "engine/engine_options.h"

namespace v2::test {

inline EngineOptions MatchOptions(std::string_view which) {
  EngineOptions o;
  o.matchSame = which.find('S') != std::string_view::npos;
  o.matchDiffSize = which.find('D') != std::string_view::npos;
  o.matchNewer = which.find('N') != std::string_view::npos;
  o.matchOlder = which.find('O') != std::string_view::npos;
  o.nonMatching = which.find('X') != std::string_view::npos;
  o.referenceCompare = true;
  return o;
}

}  // namespace v2::test
