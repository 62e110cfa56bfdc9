// The cell colours: blue through white to red, symmetric about 0 for
// z-scores and about the middle of the range otherwise.
#ifndef HEATCLUST_CLI_PICTURE_INTERNAL_COLOUR_SCALE_H_
#define HEATCLUST_CLI_PICTURE_INTERNAL_COLOUR_SCALE_H_

#include <vector>

#include "cli/options.h"
#include "cli/picture/picture.h"

namespace heatclust::cli {

// 0 for 0 and below (and NaN), 255 for 1 and above, else round(255 c).
std::uint8_t Channel(double component);

Rgb FromUnit(double red, double green, double blue);

class ColourScale {
 public:
  // The scale for `values` as they were scaled; missing ones (NaN) are
  // left out of its range and drawn in the missing colour.
  ColourScale(const std::vector<double>& values, Scaling scaling);

  double low() const { return centre_ - half_; }
  double high() const { return centre_ + half_; }
  Rgb operator()(double value) const;
  // Evenly spaced colours from low() to high(), for the legend.
  std::vector<Rgb> Stops(int count) const;

 private:
  double centre_ = 0;
  double half_ = 1;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_INTERNAL_COLOUR_SCALE_H_
