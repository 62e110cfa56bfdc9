// SPDX-License-Identifier: MIT
// Numbers as text: the shortest form that reads back, and the printf-like
// formats users give for numbers in cells, checked and applied without
// ever handing user text to printf.
#ifndef HEATCLUST_CLI_BASE_NUMBER_FORMAT_H_
#define HEATCLUST_CLI_BASE_NUMBER_FORMAT_H_

#include <string>
#include <string_view>

namespace heatclust::cli {

// The shortest text that reads back to the same double.
std::string ShortestText(double value);

// Six significant digits, as printf's %g writes them: for notes and
// messages, where a reader wants the magnitude, not every digit.
std::string SignificantText(double value);

// One conversion %[flags][width][.precision]type with flags from "-+ 0",
// width 0 to 99, precision 0 to 40 and type f, F, e, E, g or G, with any
// text around it ("%%" for a percent sign). It formats as C's printf does.
class NumberFormat {
 public:
  // Throws InputError naming what is wrong with `text`.
  static NumberFormat Parse(std::string_view text);

  std::string Format(double value) const;

 private:
  NumberFormat() = default;
  std::string prefix_;
  std::string suffix_;
  bool left_ = false;
  bool plus_ = false;
  bool space_ = false;
  bool zeros_ = false;
  int width_ = 0;
  int precision_ = 6;
  char type_ = 'f';
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_BASE_NUMBER_FORMAT_H_
