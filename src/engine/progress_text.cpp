/*
 * Builds progress and speed texts from byte counts and elapsed seconds. The two progress lines
 * share ScaledNumber, BytesPerSecond and Percent, while CopySpeedText has its own exponent form.
 */
#include "engine/progress_text.h"

#include "platform/text.h"

namespace v2 {

std::string ScaledNumber(double v) {
  struct Step {
    double from;
    double divisor;
    const char* format;
  };
  static constexpr Step kSteps[] = {
      {1e21, 1e24, "%.4gY"}, {1e18, 1e21, "%.4gZ"}, {1e15, 1e18, "%.4gE"}, {1e12, 1e15, "%.4gP"},
      {1e9, 1e9, "%.4gG"},   {1e6, 1e6, "%.4gM"},   {1e3, 1e3, "%.4gK"},
  };
  // Steps run from the largest threshold down, so the first one v reaches wins: 1500000 passes 1e6
  // and prints "1.5M". Below 1000 no suffix is added.
  for (const Step& step : kSteps)
    if (v >= step.from) return Format(step.format, v / step.divisor);
  return Format("%.4g", v);
}

double BytesPerSecond(std::uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
}

double Percent(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 100.0 : static_cast<double>(done) * 100.0 / static_cast<double>(total);
}

std::string FileProgressText(unsigned file, std::uint64_t done, std::uint64_t total, double seconds, bool move) {
  return Format("File %u: %.2lf%% %s in %.2lf Sec @ %sB/S", file, Percent(done, total), move ? "Movied" : "Copied",
                seconds, ScaledNumber(BytesPerSecond(done, seconds)).c_str());
}

std::string OverallProgressText(std::uint64_t done, std::uint64_t total, double seconds, bool move) {
  return Format("%s of %s Bytes (%.2lf%%) %s in %.2lf Sec @ %sB/S", ScaledNumber(double(done)).c_str(),
                ScaledNumber(double(total)).c_str(), Percent(done, total), move ? "Movied" : "Copied", seconds,
                ScaledNumber(BytesPerSecond(done, seconds)).c_str());
}

std::string CopySpeedText(double speed) {
  int exponent = 0;
  double mantissa = speed;
  if (mantissa > 0) {
    // 1500000 is divided six times to 1.5, giving " @ 1.50E6 B/S". The exponent stops at 9, so
    // from 1e10 up the mantissa stays at 10 or more. A speed of 0 skips both loops and prints " @
    // 0.00E0 B/S".
    while (mantissa >= 10.0 && exponent < 9) {
      mantissa /= 10.0;
      ++exponent;
    }
    // Speeds below 1 scale up: 0.25 gives mantissa 2.5 and exponent -1.
    while (mantissa < 1.0) {
      mantissa *= 10.0;
      --exponent;
    }
  }
  return Format(" @ %4.2lfE%d B/S", mantissa, exponent);
}

}  // namespace v2
