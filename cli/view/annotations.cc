// SPDX-License-Identifier: MIT
#include "cli/view/annotations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>

#include "cli/base/input_error.h"
#include "cli/base/name_match.h"
#include "cli/base/number_format.h"
#include "cli/base/printable.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/colors/qualitative.h"

namespace heatclust::cli {
namespace {

// `source` is already printable (see extras.cc); names from the file are
// quoted with their control bytes escaped, as the matrix's messages do.
std::string Where(const std::string& source, int line) {
  return source + ":" + std::to_string(line);
}

// Each label position's row of the file, -1 where none names it.
std::vector<int> MatchRows(const std::vector<TextRecord>& records, const std::string& source,
                           const std::vector<std::string>& labels, const std::string& what,
                           std::string& note) {
  // A label can occur at several positions, so the index returns a list of positions for a name,
  // and one file row may annotate more than one of them.
  const LabelIndex index(labels);
  std::vector<int> row_of(labels.size(), -1);
  std::vector<std::string> unknown;
  std::map<std::string, int> seen;
  // Record 0 is the header, so data starts at 1. Reading fields[0] and fields[t] unchecked relies
  // on CheckShape having run first.
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::string& name = records[r].fields[0];
    const auto [previous, fresh] = seen.emplace(name, records[r].line);
    if (!fresh) {
      throw InputError(Where(source, records[r].line) + ": " + Quoted(name) +
                       " is annotated twice (first on line " + std::to_string(previous->second) +
                       ")");
    }
    const std::vector<int>& positions = index.Find(name);
    // Unknown names are collected rather than rejected one by one, because the check after the
    // loop weighs them against the number of data rows.
    if (positions.empty()) unknown.push_back(name);
    for (const int position : positions)
      row_of[static_cast<std::size_t>(position)] = static_cast<int>(r);
  }
  note = CheckUnknownNames(unknown, records.size() - 1, source, what);
  return row_of;
}

// The checks run in dependency order: front() is only read once the file is known to hold a
// record. Everything after this call may index any record by any header column.
void CheckShape(const std::vector<TextRecord>& records, const std::string& source) {
  if (records.empty()) throw InputError(source + ": empty annotation file");
  const std::size_t width = records.front().fields.size();
  if (width < 2) {
    throw InputError(Where(source, records.front().line) +
                     ": the header names no track (expected: name, then one column a track)");
  }
  if (records.size() < 2) throw InputError(source + ": a header but no annotated names");
  // Track names must be unique because given colours are looked up by track name. The loop starts
  // at 1, so the heading of the name column may equal a track's name.
  std::set<std::string> tracks;
  for (std::size_t t = 1; t < width; ++t) {
    if (!tracks.insert(records.front().fields[t]).second) {
      throw InputError(Where(source, records.front().line) + ": track " +
                       Quoted(records.front().fields[t]) + " named twice");
    }
  }
  for (const TextRecord& record : records) {
    if (record.fields.size() != width) {
      throw InputError(Where(source, record.line) + ": expected " + std::to_string(width) +
                       " fields, found " + std::to_string(record.fields.size()) + " (ragged row)");
    }
  }
}

// Missing values are skipped, and one unparsable value settles the answer: "1", "", "2.5" is
// numeric, "1", "x" is not. A track with no values at all returns false and so becomes a
// categorical track without categories.
bool IsNumericTrack(const std::vector<std::string>& values) {
  bool any = false;
  for (const auto& value : values) {
    if (value.empty()) continue;
    if (!ParseNumberField(value)) return false;
    any = true;
  }
  return any;
}

// Requires a track that IsNumericTrack accepted: the dereferenced parse below depends on each
// non-empty text being a number, and the fit on there being at least one.
void ColourNumeric(AnnotationTrack& track) {
  // Missing positions stay NaN, which keeps the indices aligned with the labels while the fit
  // ignores them.
  std::vector<double> numbers(track.text.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < track.text.size(); ++i) {
    if (!track.text[i].empty()) numbers[i] = *ParseNumberField(track.text[i]);
  }
  ScaleOptions full_range;
  // With the robust percentiles off, the limits are the track's true minimum and maximum, so the
  // two legend entries name real extremes and no value is clipped.
  full_range.robust = false;
  const ColorScale scale = FitColorScale(numbers, full_range, ColorMapKind::kSequential, false);
  const ColorMap viridis = *ColorMap::Find("viridis");
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Positions skipped here keep the kMissingColour that BuildAnnotations filled in beforehand.
    if (!std::isnan(numbers[i])) track.colour[i] = ToRgb(viridis.At(scale.Position(numbers[i])));
  }
  // Six significant digits shorten the legend text only, so 1234567 reads 1.23457e+06; the colours
  // come from the unrounded values.
  const NumberFormat six_digits = NumberFormat::Parse("%.6g");
  track.legend.push_back({six_digits.Format(scale.vmin), ToRgb(viridis.At(0))});
  track.legend.push_back({six_digits.Format(scale.vmax), ToRgb(viridis.At(1))});
}

// Categories without a given colour take the palette's in turn; past its
// end they repeat, which `note` then says.
void ColourCategories(AnnotationTrack& track, const CategoryColours& given, std::string& note) {
  // The set removes duplicates and sorts, so colours and legend order depend on which categories
  // occur and not on the order of the rows.
  std::set<std::string> categories;
  for (const auto& value : track.text) {
    if (!value.empty()) categories.insert(value);
  }
  std::map<std::string, Rgb> colour_of;
  std::size_t unassigned = 0;
  for (const auto& category : categories) {
    const auto found = given.find({track.name, category});
    // The counter advances only when the palette is used. With categories A, B, C and a colour
    // given for B, A takes palette colour 0 and C takes 1, so a given colour uses up no palette
    // entry.
    colour_of[category] = found != given.end() ? found->second : CategoryColour(unassigned++);
    track.legend.push_back({category, colour_of[category]});
  }
  // Only categories that drew on the palette count here; a track with many categories that all
  // have given colours produces no note.
  if (unassigned > kCategoryPalette.size()) {
    note = "track '" + track.name + "': " + std::to_string(unassigned) +
           " categories share the palette's " + std::to_string(kCategoryPalette.size()) +
           " colours, which repeat in turn";
  }
  for (std::size_t i = 0; i < track.text.size(); ++i) {
    if (!track.text[i].empty()) track.colour[i] = colour_of[track.text[i]];
  }
}

}  // namespace

Annotations BuildAnnotations(const std::vector<TextRecord>& records, const std::string& source,
                             const std::vector<std::string>& labels, const std::string& what,
                             const CategoryColours& given) {
  // The shape check comes first because the matching and the loops below index fields without
  // testing bounds.
  CheckShape(records, source);
  Annotations annotations;
  // The match depends only on names, so one lookup serves every track of the file.
  const std::vector<int> row_of = MatchRows(records, source, labels, what, annotations.note);
  const std::size_t width = records.front().fields.size();
  for (std::size_t t = 1; t < width; ++t) {
    AnnotationTrack track;
    track.name = records.front().fields[t];
    // Both vectors get one element per label up front; the colouring functions then overwrite only
    // the positions that have a value.
    track.colour.assign(labels.size(), kMissingColour);
    track.text.assign(labels.size(), "");
    bool missing = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const int r = row_of[i];
      // The test for -1 must precede the cast to an unsigned index. A label the file does not name
      // and a cell marked missing end up the same: empty text and the missing colour.
      if (r >= 0 && !IsMissingField(records[static_cast<std::size_t>(r)].fields[t])) {
        track.text[i] = records[static_cast<std::size_t>(r)].fields[t];
      } else {
        missing = true;
      }
    }
    // The kind is judged from the texts matched to labels, so a value on a row whose name matches
    // no label cannot turn a numeric track categorical.
    track.kind = IsNumericTrack(track.text) ? TrackKind::kNumeric : TrackKind::kCategorical;
    if (track.kind == TrackKind::kNumeric) {
      ColourNumeric(track);
    } else {
      std::string note;
      ColourCategories(track, given, note);
      if (!note.empty()) annotations.colour_notes.push_back(note);
    }
    // Added after the colouring functions have filled the legend, which is what keeps this entry
    // last.
    if (missing) track.legend.push_back({"missing", kMissingColour});
    annotations.tracks.push_back(std::move(track));
  }
  return annotations;
}

namespace {

// A colour file's first line is a header only when it clearly is one: its
// third field names the column (colour, color, colours or colors, in any
// case). Anything else there that is not a colour is a mistake to report,
// not a line to skip ("red", "ff0000").
bool IsColourHeader(const TextRecord& record) {
  if (record.fields.size() != 3) return false;
  std::string name = record.fields[2];
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Dropping one trailing s after lowercasing folds the plurals into the two singular spellings:
  // "Colours" becomes "colours", then "colour".
  if (!name.empty() && name.back() == 's') name.pop_back();
  return name == "colour" || name == "color";
}

}  // namespace

CategoryColours ReadCategoryColours(const std::vector<TextRecord>& records,
                                    const std::string& source) {
  CategoryColours colours;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const TextRecord& record = records[r];
    const bool colour_field = record.fields.size() == 3 && ParseHexColour(record.fields[2]);
    // The header test has to come before the colour test, since a header's third field is no hex
    // colour and would be reported as an error. On any later line the same text is an error.
    if (r == 0 && IsColourHeader(record)) continue;
    if (!colour_field) {
      throw InputError(Where(source, record.line) +
                       ": expected track, category and a colour #rrggbb, not " +
                       Quoted(record.fields.size() == 3 ? record.fields[2] : "") +
                       " (a header line's third field is colour or color)");
    }
    const auto key = std::make_pair(record.fields[0], record.fields[1]);
    // emplace refuses an existing key, so a repeated track and category pair is reported even when
    // both lines give the same colour.
    if (!colours.emplace(key, *ParseHexColour(record.fields[2])).second) {
      throw InputError(Where(source, record.line) + ": a second colour for " +
                       Quoted(record.fields[1]) + " of track " + Quoted(record.fields[0]));
    }
  }
  return colours;
}

void CheckColoursUsed(const CategoryColours& given,
                      const std::vector<const Annotations*>& annotations,
                      const std::string& source) {
  for (const auto& [key, colour] : given) {
    bool used = false;
    for (const Annotations* set : annotations) {
      for (const AnnotationTrack& track : set->tracks) {
        // Numeric tracks are passed over because they never consult the given colours: an entry
        // for category "3" of a numeric track counts as unused.
        if (track.name != key.first || track.kind != TrackKind::kCategorical) continue;
        used =
            used || std::find(track.text.begin(), track.text.end(), key.second) != track.text.end();
      }
    }
    if (!used) {
      // The first unused entry in key order ends the check, so one error is reported at a time.
      throw InputError(Printable(source) + ": no categorical track " + Quoted(key.first) +
                       " has a category " + Quoted(key.second) + " to give a colour");
    }
  }
}

std::vector<Rgb> ColoursInLeafOrder(const AnnotationTrack& track, const std::vector<int>& order) {
  std::vector<Rgb> colours;
  colours.reserve(order.size());
  // Leaves count from 1 and colours from 0: an order of 3, 1, 2 reads elements 2, 0, 1.
  for (const int leaf : order) colours.push_back(track.colour[static_cast<std::size_t>(leaf - 1)]);
  return colours;
}

std::vector<Rgb> NumericTrackRamp() {
  const ColorMap viridis = *ColorMap::Find("viridis");
  std::vector<Rgb> stops;
  // Nine stops at steps of 0.125, with both ends included, so the ramp starts and finishes on the
  // same colours as a numeric track's two legend entries.
  for (int k = 0; k <= 8; ++k) stops.push_back(ToRgb(viridis.At(k / 8.0)));
  return stops;
}

}  // namespace heatclust::cli
