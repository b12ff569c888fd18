#pragma once
// Fitting texts into controls, without the toolkit: the width is measured
// through a function the caller hands in.

#include <functional>
#include <string>
#include <string_view>

namespace v2 {

// Shortens `text` (at most 259 characters are kept) in its middle until
// `measure` finds it no wider than `width`: each step puts "..." in place of
// the five characters at the middle, and it stops when half the length less
// one falls below 4. True when the text was shortened. Never cuts inside a
// UTF-8 sequence.
bool ShortenToFit(std::string& text, int width, const std::function<int(std::string_view)>& measure);

}  // namespace v2
