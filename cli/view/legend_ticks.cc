// SPDX-License-Identifier: MIT
#include "cli/view/legend_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace heatclust::cli {
namespace {

constexpr int kEnds = 99;  // formats an end of the range, not a round value

// `value`, a multiple of 10^exponent, with no more digits than that needs.
std::string TickText(double value, int exponent) {
  char buffer[48];
  if (exponent == kEnds || std::fabs(value) >= 1e6 || (value != 0 && std::fabs(value) < 1e-4)) {
    (void)std::snprintf(buffer, sizeof buffer, "%.3g", value);
  } else {
    const int decimals = std::max(0, -exponent);
    (void)std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  }
  std::string text = buffer;
  if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) text = "0";
  return text;
}

using Measure = std::function<double(const std::string&)>;

// Where `value` falls from low (0) to high (1); in halves when the range
// itself overflows (limits near the largest finite reals).
double Fraction(double value, double low, double high) {
  const double range = high - low;
  if (std::isfinite(range)) return (value - low) / range;
  return (value / 2 - low / 2) / (high / 2 - low / 2);
}

// The ticks with their labels placed, or none if the labels collide.
std::vector<Tick> Place(const std::vector<double>& values, const std::vector<std::string>& texts,
                        double low, double high, double span, double gap, const Measure& width) {
  std::vector<Tick> ticks;
  double previous_end = -gap;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double w = width(texts[k]);
    if (w > span) return {};
    const double position =
        high > low ? std::clamp(Fraction(values[k], low, high), 0.0, 1.0) * span : span / 2;
    const double centre = std::clamp(position, w / 2, span - w / 2);
    if (centre - w / 2 < previous_end + gap) return {};
    previous_end = centre + w / 2;
    ticks.push_back({position, centre, texts[k]});
  }
  return ticks;
}

// Multiples of `step` (1, 2 or 5 times 10^exponent) within [low, high],
// the ends included despite rounding in the divisions.
std::vector<double> Multiples(double low, double high, double step) {
  std::vector<double> values;
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  for (double k = first; k <= last && values.size() < 64; ++k) values.push_back(k * step);
  return values;
}

}  // namespace

std::vector<Tick> LegendTicks(double low, double high, double span, double gap,
                              const Measure& width) {
  if (!std::isfinite(low) || !std::isfinite(high) || !(high >= low)) return {};
  // One value for every cell: one tick, in the middle, reading it.
  if (high == low) return Place({low}, {TickText(low, kEnds)}, low, high, span, gap, width);
  const double range = high - low;
  const double magnitude =
      std::isfinite(range) ? std::log10(range) : std::log10(high / 2 - low / 2) + std::log10(2.0);
  const int top = static_cast<int>(std::floor(magnitude));
  // Steps from fine to coarse; the first whose ticks fit wins.
  for (int exponent = top - 2; exponent <= top + 1; ++exponent) {
    for (const double mantissa : {1.0, 2.0, 5.0}) {
      const double step = mantissa * std::pow(10.0, exponent);
      const std::vector<double> values = Multiples(low, high, step);
      if (values.size() < 2 || values.size() > 7) continue;
      std::vector<std::string> texts;
      for (const double value : values) texts.push_back(TickText(value, exponent));
      std::vector<Tick> ticks = Place(values, texts, low, high, span, gap, width);
      if (!ticks.empty()) return ticks;
    }
  }
  return Place({low, high}, {TickText(low, kEnds), TickText(high, kEnds)}, low, high, span, gap,
               width);
}

}  // namespace heatclust::cli
