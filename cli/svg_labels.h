// The row and column labels in the SVG: every label, or only the chosen
// ones, spread apart with leader lines where they would overlap.
#ifndef HEATCLUST_CLI_SVG_LABELS_H_
#define HEATCLUST_CLI_SVG_LABELS_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/clustering.h"
#include "cli/extras_options.h"
#include "cli/label_selection.h"
#include "cli/svg_writer.h"

namespace heatclust::cli {

// The labels one side of the map shows: every label, the chosen ones, or
// none when they would be too small to read.
struct AxisLabels {
  std::vector<int> slots;          // leaf slots labelled, ascending
  std::vector<std::string> texts;  // the label of each, shortened
  double font = 0;
  bool leaders = false;  // chosen labels, placed off their rows with leader lines

  // How far the labels reach out from the map, leader lines included.
  double Depth() const;
};

// Every label when they are legible (or --label-font is given), the chosen
// ones when `chosen` is set, none otherwise (with a note); shortened to
// --label-chars, different labels kept different. `what` is "row" or
// "column".
AxisLabels ChooseAxisLabels(const std::vector<std::string>& names, const Hierarchy& tree,
                            const std::optional<LabelSelection>& chosen, double cell,
                            const ExtrasOptions& extras, const char* what, Drawing& drawing);

// Where each label's centre goes along its axis, which starts at `start`:
// at its row or column, or, for chosen labels, spread apart so that none
// overlaps another (smaller, with a note, when they cannot all fit).
std::vector<PlacedLabel> PlaceAxisLabels(AxisLabels& labels, double start, double cell,
                                         double length, Drawing& drawing, const char* what);

// Group `id` of the labels, text ending at `edge` (the map's left side for
// rows, its bottom for columns), and group `id`-leaders of their leader lines.
void WriteAxisLabels(std::ostream& out, const AxisLabels& labels,
                     const std::vector<PlacedLabel>& placed, bool rows, double edge,
                     const char* id);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_SVG_LABELS_H_
