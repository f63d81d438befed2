#pragma once

#include <vector>

namespace bench {

struct Summary {
  double median = 0;
  double min = 0;
  double max = 0;
};

Summary Summarise(std::vector<double> samples);

// Element by element: numerators[i] / denominators[i], for paired runs.
std::vector<double> PairRatios(const std::vector<double>& numerators,
                               const std::vector<double>& denominators);

}  // namespace bench
