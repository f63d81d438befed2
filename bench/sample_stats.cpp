/*
 * Reduces repeated measurements to median, min and max, and divides paired runs.
 */
#include "sample_stats.hpp"

#include <algorithm>

namespace bench {

Summary Summarise(std::vector<double> samples) {
  Summary summary;
  // No samples give zeros throughout.
  if (samples.empty()) return summary;
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
  summary.median =
      samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
  summary.min = samples.front();
  summary.max = samples.back();
  return summary;
}

std::vector<double> PairRatios(const std::vector<double>& numerators,
                               const std::vector<double>& denominators) {
  std::vector<double> ratios;
  // Stops at the shorter list; a zero denominator gives 0, which keeps the later ratios in their
  // places.
  for (std::size_t i = 0; i < numerators.size() && i < denominators.size(); ++i) {
    ratios.push_back(denominators[i] == 0 ? 0 : numerators[i] / denominators[i]);
  }
  return ratios;
}

}  // namespace bench
