#pragma once
// The texts of the two progress lines of a file operation and the speed
// written after " Copied" in the counts line.

#include <cstdint>
#include <string>

namespace v2 {

// A byte count or speed in the scaled form: "%.4g" below 1000, then with
// K, M, G, P, E, Z, Y. The divisors above G are the engine's own and are
// kept as they are, so texts read the same as everywhere else.
std::string ScaledNumber(double value);

// Bytes per second; 0 when no time has passed.
double BytesPerSecond(std::uint64_t bytes, double seconds);
// done/total in percent; 100 when total is 0.
double Percent(std::uint64_t done, std::uint64_t total);

// "File 3: 50.00% Copied in 1.20 Sec @ 1.5MB/S" ("Movied" when moving).
std::string FileProgressText(unsigned file, std::uint64_t done, std::uint64_t total, double seconds, bool move);
// "1.5M of 3M Bytes (50.00%) Copied in 1.20 Sec @ 1.25MB/S".
std::string OverallProgressText(std::uint64_t done, std::uint64_t total, double seconds, bool move);

// " @ 1.50E6 B/S": the mantissa from 1 to below 10, the exponent at most 9.
std::string CopySpeedText(double bytesPerSecond);

}  // namespace v2
