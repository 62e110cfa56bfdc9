// SPDX-License-Identifier: MIT
// Annotation tracks (--row-annotations, --col-annotations): a table whose
// first column names rows (or columns) of the matrix and whose other
// columns are tracks, each drawn as a bar of colours beside the heat map.
#ifndef HEATCLUST_CLI_VIEW_ANNOTATIONS_H_
#define HEATCLUST_CLI_VIEW_ANNOTATIONS_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/input/text_records.h"
#include "cli/view/colors/rgb.h"

namespace heatclust::cli {

enum class TrackKind { kCategorical, kNumeric };

struct KeyEntry {  // one swatch of a track's key
  std::string label;
  Rgb colour;
};

struct AnnotationTrack {
  std::string name;
  TrackKind kind = TrackKind::kCategorical;
  // Per row (or column) of the matrix, by 0-based position: its colour,
  // kMissingColour where the file has no value for it.
  std::vector<Rgb> colour;
  // Per position: the annotation as written in the file, "" where missing.
  std::vector<std::string> text;
  // Categorical: one entry per category, in ascending byte order; numeric:
  // the lowest and the highest value (the gradient between them is
  // viridis). Either way a "missing" entry last when a position has none.
  std::vector<KeyEntry> legend;
};

struct Annotations {
  std::vector<AnnotationTrack> tracks;
  std::string note;  // names in the file that match no row or column, or ""
  // One per categorical track whose categories outnumber the palette.
  std::vector<std::string> colour_notes;
};

// Colours given for categories: (track, category) -> colour.
using CategoryColours = std::map<std::pair<std::string, std::string>, Rgb>;

// Builds the tracks from the records of an annotation file (the first is
// its header: a name for the first column, then the tracks' names). A track
// is numeric when every value present is a finite number, categorical
// otherwise; empty cells, NA and NaN are missing. Categories take `given`
// colours where there are, else the category palette's colours in turn
// (repeating past its 17, with a note). Throws InputError
// for a file without a track or without rows, a ragged line, a name given
// twice (or a track name given twice), and when no name matches a label;
// names that match none are listed in the note.
Annotations BuildAnnotations(const std::vector<TextRecord>& records, const std::string& source,
                             const std::vector<std::string>& labels, const std::string& what,
                             const CategoryColours& given);

// Reads a colour file: lines "track,category,#rrggbb", an optional header.
CategoryColours ReadCategoryColours(const std::vector<TextRecord>& records,
                                    const std::string& source);

// Throws InputError naming a colour of `given` whose track or category is in
// none of `annotations` (a misspelt name would otherwise go unnoticed).
void CheckColoursUsed(const CategoryColours& given,
                      const std::vector<const Annotations*>& annotations,
                      const std::string& source);

// The gradient a numeric track's legend shows, low to high, evenly spaced.
std::vector<Rgb> NumericTrackRamp();

// A track's colours along the leaf order (`order`: 1-based leaf numbers).
std::vector<Rgb> ColoursInLeafOrder(const AnnotationTrack& track, const std::vector<int>& order);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_VIEW_ANNOTATIONS_H_
