#pragma once

#include <string>
#include <vector>

#include "sample_stats.hpp"

namespace bench {

// A table printed as Markdown, so that it reads in a terminal and pastes into a README.
class ResultsTable {
 public:
  explicit ResultsTable(std::vector<std::string> headings);
  void AddRow(std::vector<std::string> cells);
  std::string Markdown() const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

// "median [min..max]", or the one value when all samples agree.
std::string FormatSummary(const Summary& summary, int decimals);

// "≤ 1.05": a target ratio.
std::string FormatLimit(double limit);

// "yes" or "no" for a median ratio against its limit.
std::string FormatVerdict(double median_ratio, double limit);

}  // namespace bench
