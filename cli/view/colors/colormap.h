// SPDX-License-Identifier: MIT
// Named colour maps: a value's position on the scale, in [0, 1], to a colour.
#ifndef HEATCLUST_CLI_VIEW_COLORS_COLORMAP_H_
#define HEATCLUST_CLI_VIEW_COLORS_COLORMAP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/view/colors/internal/colormap_tables.h"
#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

// The map heat maps get unless --colormap names another: ColorBrewer's RdBu
// reversed, blue for low values and red for high ones.
inline constexpr std::string_view kDefaultColorMap = "rdbu_r";

class ColorMap {
 public:
  // A name of Names(), in any case, optionally with "_r" for the map
  // reversed; nullopt for any other name.
  static std::optional<ColorMap> Find(std::string_view name);
  // The base names, in the order the help lists them.
  static std::vector<std::string> Names();

  const std::string& name() const { return name_; }
  ColorMapKind kind() const { return table_->kind; }
  int stop_count() const { return table_->count; }
  // Stop i of the map as used: the published table, reversed for "_r".
  UnitRgb stop(int i) const;
  // Linear between neighbouring stops, stop 0 at 0 and the last at 1;
  // positions outside [0, 1] take the end colours, and so does NaN (the
  // first): callers draw missing values in their own colour.
  UnitRgb At(double position) const;

 private:
  ColorMap(const internal::ColorMapTable* table, bool reversed, std::string name)
      : table_(table), reversed_(reversed), name_(std::move(name)) {}
  const internal::ColorMapTable* table_;
  bool reversed_;
  std::string name_;
};

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLORS_COLORMAP_H_
