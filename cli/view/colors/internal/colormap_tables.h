// SPDX-License-Identifier: MIT
// The stops of the named colour maps, generated into colormap_tables.cc.
#ifndef HEATCLUST_CLI_VIEW_COLORS_INTERNAL_COLORMAP_TABLES_H_
#define HEATCLUST_CLI_VIEW_COLORS_INTERNAL_COLORMAP_TABLES_H_

namespace heatclust::cli {

enum class ColorMapKind { kSequential, kDiverging };

namespace internal {

struct ColorMapTable {
  const char* name;
  ColorMapKind kind;
  const double (*stops)[3];  // red, green, blue in [0, 1], low values first
  int count;
};

extern const ColorMapTable kColorMapTables[];
extern const int kColorMapTableCount;

}  // namespace internal
}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_COLORS_INTERNAL_COLORMAP_TABLES_H_
