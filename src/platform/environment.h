#pragma once
// Reading the process environment.

#include <optional>
#include <string>

namespace v2 {

// The value of an environment variable, when it is set (possibly empty).
std::optional<std::string> EnvironmentValue(const std::string& name);

}  // namespace v2
