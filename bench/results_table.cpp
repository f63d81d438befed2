/*
 * Collects cells as text and lays them out as an aligned Markdown table, and formats the figures
 * that go into them. Row 0 holds the headings and fixes the number of columns; Markdown measures
 * all rows before it writes the first.
 */
#include "results_table.hpp"

#include <cstdio>
#include <utility>

namespace bench {
namespace {

std::string FormatNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Width in characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    // "≤" is three bytes, of which only the first is counted.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

// width must be at least the text's own width, or the unsigned subtraction wraps round; Markdown
// ensures this by taking the column's maximum.
std::string PadTo(const std::string& text, std::size_t width) {
  return text + std::string(width - DisplayWidth(text), ' ');
}

}  // namespace

ResultsTable::ResultsTable(std::vector<std::string> headings) {
  rows_.push_back(std::move(headings));
}

void ResultsTable::AddRow(std::vector<std::string> cells) {
  // Missing cells become empty and surplus ones are dropped, so Markdown can index each row by
  // column.
  cells.resize(rows_.front().size());
  rows_.push_back(std::move(cells));
}

std::string ResultsTable::Markdown() const {
  // Starting at 3 keeps at least three dashes under each heading.
  std::vector<std::size_t> widths(rows_.front().size(), 3);
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (DisplayWidth(row[i]) > widths[i]) widths[i] = DisplayWidth(row[i]);
    }
  }
  std::string text;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    text += "|";
    for (std::size_t i = 0; i < widths.size(); ++i) {
      text += ' ';
      text += PadTo(rows_[r][i], widths[i]);
      text += " |";
    }
    text += "\n";
    if (r != 0) continue;
    text += "|";
    // The 2 stands for the spaces on both sides of a cell.
    for (const std::size_t width : widths) text += std::string(width + 2, '-') + "|";
    text += "\n";
  }
  return text;
}

std::string FormatSummary(const Summary& summary, int decimals) {
  std::string median = FormatNumber(summary.median, decimals);
  const std::string low = FormatNumber(summary.min, decimals);
  const std::string high = FormatNumber(summary.max, decimals);
  // Compares the rounded texts: 16.2 and 16.4 without decimals are both "16" and show no range.
  if (low == high) return median;
  return median + " [" + low + ".." + high + "]";
}

std::string FormatLimit(double limit) {
  char text[32];
  std::snprintf(text, sizeof text, "≤ %g", limit);
  return text;
}

std::string FormatVerdict(double median_ratio, double limit) {
  // A ratio equal to the limit still meets it.
  return median_ratio <= limit ? "yes" : "no";
}

}  // namespace bench
