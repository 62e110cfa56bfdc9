// SPDX-License-Identifier: MIT
// Labels for chosen rows or columns only (--label-rows, --label-cols): the
// names asked for, and where their labels go along the axis.
#ifndef HEATCLUST_CLI_VIEW_LABEL_SELECTION_H_
#define HEATCLUST_CLI_VIEW_LABEL_SELECTION_H_

#include <string>
#include <vector>

namespace heatclust::cli {

// "NAME,NAME,..." or "@FILE" with one name a line (blank lines skipped, a
// CR before the line end dropped; "@-" reads standard input). Throws
// InputError for an empty name in a list, an unreadable file or one with
// no name. `option` names the option in messages.
std::vector<std::string> ParseNameList(const std::string& option, const std::string& value);

struct LabelSelection {
  std::vector<int> positions;  // 0-based rows (or columns), ascending, each once
  std::string note;            // names that matched nothing, or ""
};

// The positions whose label is one of `names` (every position with that
// label when labels repeat). Unknown names follow CheckUnknownNames.
LabelSelection SelectLabels(const std::vector<std::string>& names,
                            const std::vector<std::string>& labels, const std::string& source,
                            const std::string& what);

// The leaf slots (0-based) of `positions` under `order` (1-based leaf
// numbers per slot), ascending.
std::vector<int> SlotsOfPositions(const std::vector<int>& positions, const std::vector<int>& order);

struct PlacedLabel {
  double anchor;    // where the label's row or column is
  double position;  // the centre of its label
  bool leader;      // moved off its anchor by more than a tenth of its extent
};

struct LabelLayout {
  std::vector<PlacedLabel> labels;  // in the order of the anchors
  double spacing;                   // label extent used: `extent`, or less when they cannot fit
  bool fits;                        // false: labels were packed closer than `extent`
};

// Places labels of the given extent (their height along the axis) as near
// their ascending `anchors` as they can be without overlapping, within
// [start, end]: the placement that minimises the sum of squared moves (pool
// adjacent violators on anchor - i * extent, then the block shifted into
// the axis). Labels that cannot all fit are packed edge to edge at the
// extent the axis allows.
LabelLayout PlaceLabels(const std::vector<double>& anchors, double extent, double start,
                        double end);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_LABEL_SELECTION_H_
