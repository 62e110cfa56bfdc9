// Draws the clustered heat map as an SVG document: the cells in leaf order
// under a diverging colour scale with its legend, the column dendrogram
// above, the row dendrogram at the right, the cluster rectangles, and the
// row and column labels.
#ifndef HEATCLUST_CLI_SVG_WRITER_H_
#define HEATCLUST_CLI_SVG_WRITER_H_

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "cli/clustering.h"
#include "cli/extras.h"
#include "cli/options.h"
#include "cli/table.h"

namespace heatclust::cli {

// Layout shared by the SVG's parts, in px.
inline constexpr double kGap = 6;
inline constexpr double kMaxFont = 12;
inline constexpr double kMinFont = 6;      // smaller labels are not drawn
inline constexpr double kCharWidth = 0.6;  // average glyph width, in font sizes

// A coordinate with two decimals.
std::string SvgNumber(double value);

// Characters (UTF-8 code points) in `text`.
std::size_t Utf8Length(const std::string& text);

struct Drawing {
  std::string title;
  std::vector<std::string> notes;  // shown under the picture
  PictureExtras extras;            // the colour scale and the chosen labels
};

// Writes the document; appends to `drawing.notes` what it leaves out (labels
// too many to be legible).
void WriteSvg(std::ostream& out, const Table& table, const Clustering& clustering,
              const Options& options, Drawing& drawing);

// Text made safe for XML: markup characters escaped, control characters and
// bytes that are not UTF-8 replaced by '?'.
std::string XmlEscape(const std::string& text);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_SVG_WRITER_H_
