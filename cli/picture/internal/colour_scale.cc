/*
 * Turns cell values into colours in two steps. The constructor reduces all values to a centre and
 * a half-width, and a value is then placed between -1 and 1 by these and blended from white
 * towards blue or red. The legend's stops go through the same blend, so they match the cells.
 */
#include "cli/picture/internal/colour_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cli/missing_colour.h"

namespace heatclust::cli {
namespace {

// Blue through white to red, for t from -1 to 1.
Rgb Diverging(double t) {
  // Negated so that NaN, which fails every comparison, also becomes -1.
  if (!(t > -1)) t = -1;
  if (t > 1) t = 1;
  const double white[3] = {0.97, 0.97, 0.97};
  const double red[3] = {0.70, 0.09, 0.17};
  const double blue[3] = {0.13, 0.40, 0.67};
  const double* end = t >= 0 ? red : blue;
  const double f = std::fabs(t);
  return FromUnit(white[0] + (end[0] - white[0]) * f, white[1] + (end[1] - white[1]) * f,
                  white[2] + (end[2] - white[2]) * f);
}

}  // namespace

std::uint8_t Channel(double component) {
  if (!(component > 0)) return 0;
  if (component >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(component * 255));
}

Rgb FromUnit(double red, double green, double blue) {
  return {Channel(red), Channel(green), Channel(blue)};
}

ColourScale::ColourScale(const std::vector<double>& values, Scaling scaling) {
  // Missing cells (NaN) have their own colour and no part in the range.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const double value : values) {
    if (std::isnan(value)) continue;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // With no values, or only NaN, low stays above high and the default centre 0 and half-width 1
  // remain.
  if (!(low <= high)) return;
  if (scaling == Scaling::kNone) {
    // Values from 2 to 10 give centre 6 and half-width 4, so 2 maps to -1 and 10 to 1.
    centre_ = low + (high - low) / 2;
    half_ = (high - low) / 2;
  } else {
    // The centre stays 0: values from -3 to 2 give a half-width of 3.
    half_ = std::max(std::fabs(low), std::fabs(high));
  }
  // Equal values give a half-width of 0, by which the call operator would divide.
  if (!(half_ > 0) || !std::isfinite(half_)) half_ = 1;
}

Rgb ColourScale::operator()(double value) const {
  if (std::isnan(value)) return {kMissingRed, kMissingGreen, kMissingBlue};
  return Diverging((value - centre_) / half_);
}

std::vector<Rgb> ColourScale::Stops(int count) const {
  std::vector<Rgb> stops;
  // A count of 5 gives -1, -0.5, 0, 0.5 and 1.
  for (int k = 0; k < count; ++k) stops.push_back(Diverging(-1 + 2.0 * k / (count - 1)));
  return stops;
}

}  // namespace heatclust::cli
