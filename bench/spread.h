// Medians and spreads of timed rounds. This machine is shared and its load
// varies, so a side-by-side figure is the median of rounds that interleave
// the two sides, with its spread, never a mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace zorvik::bench {

struct Spread {
  double median = 0, low = 0, high = 0, min = 0, max = 0;  // low, high: quartiles
};

inline double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return {};
  return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75), values.front(), values.back()};
}

// "12.3 (quartiles 11.9-12.8, range 11.2-15.0)"
inline std::string Describe(const Spread& s, const char* format = "%.1f") {
  const std::string f(format);
  const std::string pattern = f + " (quartiles " + f + "-" + f + ", range " + f + "-" + f + ")";
  char text[160];
  std::snprintf(text, sizeof text, pattern.c_str(), s.median, s.low, s.high, s.min, s.max);
  return text;
}

// The ratio of the two sides' medians, and the spread of the ratios of the
// rounds taken one by one.
inline void PrintComparison(const char* what, const char* unit, const char* ours, const std::vector<double>& mine,
                            const char* theirs, const std::vector<double>& other, const char* format = "%.1f") {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < mine.size() && i < other.size(); ++i)
    if (other[i] > 0) ratios.push_back(mine[i] / other[i]);
  const Spread a = SpreadOf(mine), b = SpreadOf(other), r = SpreadOf(ratios);
  std::printf("%s, %s, median of %zu interleaved rounds:\n", what, unit, mine.size());
  std::printf("  %-10s %s\n", ours, Describe(a, format).c_str());
  std::printf("  %-10s %s\n", theirs, Describe(b, format).c_str());
  std::printf("  ratio      %.2f (round by round: %s)\n", b.median > 0 ? a.median / b.median : 0,
              Describe(r, "%.2f").c_str());
}

}  // namespace zorvik::bench
