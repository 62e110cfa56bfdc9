// SPDX-License-Identifier: MIT
#include "cli/picture/layers/annotation_layers.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "cli/view/figure_colours.h"

namespace heatclust::cli {
namespace {

Text Label(double x, double y, std::string text, bool bold = false) {
  Text label;
  label.x = x;
  label.y = y;
  label.text = DisplayText(text);
  label.size = kTrackKeyFont;
  label.bold = bold;
  return label;
}

Box Swatch(double x, double y, double width, double height, Rgb fill) {
  Box box;
  box.x = x;
  box.y = y;
  box.width = width;
  box.height = height;
  box.fill = fill;
  return box;
}

// An SVG id from a track's name: letters, digits, '.', '-' and '_' kept,
// anything else '_', and a number after it when that id is taken.
std::string GroupId(const std::string& prefix, const std::string& name,
                    std::set<std::string>& taken) {
  std::string id = prefix;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    id += plain ? c : '_';
  }
  std::string unique = id;
  for (int k = 2; !taken.insert(unique).second; ++k) unique = id + "-" + std::to_string(k);
  return unique;
}

// One bar: a box per leaf slot, and the track's name beyond the map's end
// (above a row bar, to the right of a column bar).
SideBar TrackBar(const AnnotationTrack& track, const std::vector<int>& order, bool rows,
                 std::string id) {
  std::vector<Rgb> colours = ColoursInLeafOrder(track, order);
  SideBar bar;
  bar.id = std::move(id);
  bar.thickness = kTrackThickness;
  bar.draw = [colours = std::move(colours), name = track.name, rows](const Region& r,
                                                                     double name_at, Group& g) {
    g.crisp_edges = true;
    const double n = static_cast<double>(colours.size());
    for (std::size_t k = 0; k < colours.size(); ++k) {
      const double f = static_cast<double>(k);
      g.items.emplace_back(
          rows ? Swatch(r.x, r.y + f * r.height / n, r.width, r.height / n, colours[k])
               : Swatch(r.x + f * r.width / n, r.y, r.width / n, r.height, colours[k]));
    }
    Text label = Label(rows ? r.x + r.width / 2 + 3.5 : name_at,
                       rows ? name_at : r.y + r.height / 2 + 3.5, name);
    label.angle = rows ? 90 : 0;
    g.items.emplace_back(std::move(label));
  };
  return bar;
}

// The track's name, then a swatch and a label per entry; for a numeric
// track a ramp from its lowest to its highest value first.
LegendEntry TrackLegend(const AnnotationTrack& track, std::string id, const TextMeasure& measure) {
  const bool numeric = track.kind == TrackKind::kNumeric;
  const std::size_t first = numeric ? 2 : 0;
  const std::string range = numeric ? track.legend[0].label + " to " + track.legend[1].label : "";
  double width = measure.Width(DisplayText(track.name), kTrackKeyFont, true);
  if (numeric) width = std::max(width, kTrackKeyRamp + 4 + measure.Width(range, kTrackKeyFont));
  for (std::size_t k = first; k < track.legend.size(); ++k) {
    width = std::max(
        width, kTrackSwatch + 4 + measure.Width(DisplayText(track.legend[k].label), kTrackKeyFont));
  }
  LegendEntry entry;
  entry.id = std::move(id);
  entry.width = width;
  const std::size_t lines = 1 + (numeric ? 1 : 0) + track.legend.size() - first;
  entry.height = kTrackKeyLine * static_cast<double>(lines);
  entry.draw = [track, numeric, first, range](const Region& r, Group& g) {
    double y = r.y;
    g.items.emplace_back(Label(r.x, y + 10, track.name, true));
    y += kTrackKeyLine;
    if (numeric) {
      Ramp ramp{r.x, y, kTrackKeyRamp, kTrackSwatch, NumericTrackRamp(), kLegendOutline};
      g.items.emplace_back(std::move(ramp));
      g.items.emplace_back(Label(r.x + kTrackKeyRamp + 4, y + 9, range));
      y += kTrackKeyLine;
    }
    for (std::size_t k = first; k < track.legend.size(); ++k) {
      g.items.emplace_back(Swatch(r.x, y, kTrackSwatch, kTrackSwatch, track.legend[k].colour));
      g.items.emplace_back(Label(r.x + kTrackSwatch + 4, y + 9, track.legend[k].label));
      y += kTrackKeyLine;
    }
  };
  return entry;
}

}  // namespace

void AddAnnotationLayers(Drawing& drawing, const Annotations& rows, const Annotations& cols,
                         const std::vector<int>& row_order, const std::vector<int>& col_order,
                         const TextMeasure& measure) {
  std::set<std::string> taken;
  for (const AnnotationTrack& track : rows.tracks) {
    drawing.row_bars.push_back(
        TrackBar(track, row_order, true, GroupId("row-annotation-", track.name, taken)));
    drawing.legend_entries.push_back(
        TrackLegend(track, GroupId("row-annotation-legend-", track.name, taken), measure));
  }
  for (const AnnotationTrack& track : cols.tracks) {
    drawing.column_bars.push_back(
        TrackBar(track, col_order, false, GroupId("column-annotation-", track.name, taken)));
    drawing.legend_entries.push_back(
        TrackLegend(track, GroupId("column-annotation-legend-", track.name, taken), measure));
  }
}

}  // namespace heatclust::cli
