// What the benchmark prints: tables whose columns line up (the first column and words to the
// left, figures to the right), numbers with a fixed count of decimals, and the goals with verdicts.
#pragma once

#include <string>
#include <vector>

namespace bench {

class Table {
 public:
  Table(std::string title, std::vector<std::string> headings);
  void Row(std::vector<std::string> cells);
  void Print() const;

 private:
  std::string title_;
  std::vector<std::vector<std::string>> rows_;  // the headings first
};

std::string Fixed(double value, int decimals);
std::string Count(long long value);

struct Goal {
  std::string what;
  bool met;
  std::string detail;  // the figure the verdict rests on, and what costs the time when missed
};

void PrintGoals(const std::vector<Goal>& goals);

}  // namespace bench
