// Printing the tables and the goals.
#include "bench/commands/report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace bench {

// Collects rows of text and lays them out only when printed, since a column's width and alignment
// depend on all its cells. The headings become row 0 and fix the number of columns. Fixed and
// Count make the cells; PrintGoals lists verdicts separately.
Table::Table(std::string title, std::vector<std::string> headings) : title_(std::move(title)) {
  rows_.push_back(std::move(headings));
}

// Short rows gain empty cells and long ones are cut, so Print can index every row by column.
void Table::Row(std::vector<std::string> cells) {
  cells.resize(rows_.front().size());
  rows_.push_back(std::move(cells));
}

void Table::Print() const {
  const size_t columns = rows_.front().size();
  std::vector<size_t> widths(columns, 0);
  std::vector<bool> figures(columns, true);  // right-aligned; words go to the left
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t c = 0; c < columns; ++c) {
      const std::string& cell = rows_[r][c];
      widths[c] = std::max(widths[c], cell.size());
      // Headings and empty cells have no say. The first character decides, so "1.25x" and "12 of
      // 64" count as figures.
      if (r > 0 && !cell.empty() && !std::isdigit(static_cast<unsigned char>(cell[0]))) {
        figures[c] = false;
      }
    }
  }
  std::printf("\n%s\n", title_.c_str());
  for (size_t r = 0; r < rows_.size(); ++r) {
    std::string line;
    for (size_t c = 0; c < columns; ++c) {
      const std::string& cell = rows_[r][c];
      const std::string pad(widths[c] - cell.size(), ' ');
      line += c == 0 || !figures[c] ? "  " + cell + pad : "  " + pad + cell;
    }
    // Taken before trailing blanks go, so the rule spans the full width: columns of 5 and 3 give
    // 12, less the indent 10 dashes.
    const size_t length = line.size();
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", line.c_str());
    if (r == 0) std::printf("  %s\n", std::string(length - 2, '-').c_str());
  }
  std::fflush(stdout);
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Count(long long value) { return std::to_string(value); }

void PrintGoals(const std::vector<Goal>& goals) {
  std::printf("\nGoals\n");
  for (const Goal& goal : goals) {
    std::printf("  %-7s %s\n", goal.met ? "met" : "MISSED", goal.what.c_str());
    if (!goal.detail.empty()) std::printf("          %s\n", goal.detail.c_str());
  }
}

}  // namespace bench
