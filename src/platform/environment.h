#pragma once
// Reading the process environment.

#include <optional>
#include <string>
#include <vector>

namespace v2 {

// The value of an environment variable, when it is set (possibly empty).
std::optional<std::string> EnvironmentValue(const std::string& name);

// The absolute directories of $PATH, in order (empty and relative entries left out).
std::vector<std::string> SearchPathDirectories();

}  // namespace v2
