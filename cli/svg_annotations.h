// The annotation tracks in the SVG: a band of bars beside the rows and one
// above the columns, in leaf order, and a legend for every track.
#ifndef HEATCLUST_CLI_SVG_ANNOTATIONS_H_
#define HEATCLUST_CLI_SVG_ANNOTATIONS_H_

#include <ostream>
#include <vector>

#include "cli/annotations.h"

namespace heatclust::cli {

inline constexpr double kTrackWidth = 12;  // across the bars of one track
inline constexpr double kTrackGap = 2;
inline constexpr double kAnnotationLegendWidth = 170;

// How much room the tracks take across their band (0 without tracks).
double TrackBandDepth(const Annotations& annotations);

// Where a band goes: its first leaf slot's edge along the axis, the cell
// size along it, and the band's own start across it.
struct TrackBand {
  bool rows;      // bars of rows (stacked down the map's side) or of columns
  double along;   // where slot 0 begins along the axis
  double cell;    // extent of one slot
  double across;  // where the first track begins across the axis
  double length;  // the map's extent along the axis
};

// Group `row-annotations` or `column-annotations`: a group per track
// (class "track", data-track its name) of one rectangle per leaf slot in
// leaf order (`order`: 1-based leaf numbers), and the track's name.
void WriteTrackBand(std::ostream& out, const Annotations& annotations,
                    const std::vector<int>& order, const TrackBand& band);

// Group `annotation-legend` at (x, y): each track's name, then a swatch and
// a label per entry (a gradient for a numeric track). Returns the y below it.
double WriteAnnotationLegend(std::ostream& out, const std::vector<const Annotations*>& sets,
                             double x, double y);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_SVG_ANNOTATIONS_H_
