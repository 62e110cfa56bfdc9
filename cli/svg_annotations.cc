/*
 * Draws annotation tracks as bars of coloured rectangles and explains them in a legend.
 * TrackBandDepth tells the caller how much room to reserve, and WriteTrackBand later fills it
 * using the same pitch, track width plus gap, so the two have to change together.
 * WriteAnnotationLegend works down the page, advancing y after each row it writes, and hands back
 * the final y so that the picture can be made tall enough.
 */
#include "cli/svg_annotations.h"

#include <cstddef>
#include <string>

#include "cli/colors/colormap.h"
#include "cli/svg_writer.h"

namespace heatclust::cli {
namespace {

constexpr double kEntryHeight = 14;
constexpr double kSwatch = 10;

void WriteRect(std::ostream& out, double x, double y, double w, double h, const Rgb& fill) {
  out << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" width=\"" << SvgNumber(w)
      << "\" height=\"" << SvgNumber(h) << "\" fill=\"" << HexColour(fill) << "\"/>\n";
}

}  // namespace

double TrackBandDepth(const Annotations& annotations) {
  // Zero, not a lone gap, so a map without tracks keeps its layout unchanged.
  if (annotations.tracks.empty()) return 0;
  // One gap more than there are tracks, which leaves a gap on both sides of the band: 2 tracks
  // take 2 * 14 + 2 = 30.
  return static_cast<double>(annotations.tracks.size()) * (kTrackWidth + kTrackGap) + kTrackGap;
}

void WriteTrackBand(std::ostream& out, const Annotations& annotations,
                    const std::vector<int>& order, const TrackBand& band) {
  if (annotations.tracks.empty()) return;
  out << "<g id=\"" << (band.rows ? "row-annotations" : "column-annotations")
      << "\" shape-rendering=\"crispEdges\">\n";
  for (std::size_t t = 0; t < annotations.tracks.size(); ++t) {
    const AnnotationTrack& track = annotations.tracks[t];
    const double across = band.across + static_cast<double>(t) * (kTrackWidth + kTrackGap);
    out << "<g class=\"track\" data-track=\"" << XmlEscape(track.name) << "\">\n";
    const std::vector<Rgb> colours = ColoursInLeafOrder(track, order);
    for (std::size_t slot = 0; slot < colours.size(); ++slot) {
      // Slots touch without a gap, so each bar lines up with its row or column of cells, provided
      // band.cell is the map's own cell size.
      const double along = band.along + static_cast<double>(slot) * band.cell;
      if (band.rows) {
        WriteRect(out, across, along, kTrackWidth, band.cell, colours[slot]);
      } else {
        WriteRect(out, along, across, band.cell, kTrackWidth, colours[slot]);
      }
    }
    // The name beside the band's end: above a row track, right of a column one.
    const double middle = across + kTrackWidth / 2 + 3.5;
    // The 3.5 in `middle` is 0.35 of the font size 10: it moves the baseline off the track's
    // centre line so that the glyphs look centred on it.
    if (band.rows) {
      // Rotating by -90 about the text's own start makes the name run upwards, away from the first
      // slot.
      const double y = band.along - 3;
      out << "<text font-size=\"10\" x=\"" << SvgNumber(middle) << "\" y=\"" << SvgNumber(y)
          << "\" transform=\"rotate(-90 " << SvgNumber(middle) << ' ' << SvgNumber(y) << ")\">";
    } else {
      out << "<text font-size=\"10\" x=\"" << SvgNumber(band.along + band.length + 3) << "\" y=\""
          << SvgNumber(middle) << "\">";
    }
    out << XmlEscape(track.name) << "</text>\n</g>\n";
  }
  out << "</g>\n";
}

double WriteAnnotationLegend(std::ostream& out, const std::vector<const Annotations*>& sets,
                             double x, double y) {
  bool any = false;
  for (const Annotations* set : sets) any = any || !set->tracks.empty();
  // y comes back unchanged, so a legend with nothing in it adds no height.
  if (!any) return y;
  const ColorMap viridis = *ColorMap::Find("viridis");
  out << "<g id=\"annotation-legend\" font-size=\"10\">\n"
      << "<defs><linearGradient id=\"track-gradient\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">";
  // Nine stops, 0 to 1 in steps of 1/8. The gradient is defined once and every numeric track's bar
  // refers to it by id.
  for (int k = 0; k <= 8; ++k) {
    out << "<stop offset=\"" << SvgNumber(k / 8.0) << "\" stop-color=\""
        << HexColour(viridis.At(k / 8.0)) << "\"/>";
  }
  out << "</linearGradient></defs>\n";
  for (const Annotations* set : sets) {
    for (const AnnotationTrack& track : set->tracks) {
      out << "<text class=\"track-name\" x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y + 10)
          << "\" font-weight=\"bold\">" << XmlEscape(track.name) << "</text>\n";
      y += kEntryHeight;
      std::size_t first = 0;
      // A numeric track needs at least two legend entries: the first two hold the labels of the
      // lowest and highest value.
      if (track.kind == TrackKind::kNumeric) {
        // A bar from the lowest value to the highest, then any missing entry.
        const double bar = kAnnotationLegendWidth - 70;
        out << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" width=\""
            << SvgNumber(bar) << "\" height=\"" << SvgNumber(kSwatch)
            << "\" fill=\"url(#track-gradient)\"/>\n";
        out << "<text class=\"entry\" x=\"" << SvgNumber(x + bar + 4) << "\" y=\""
            << SvgNumber(y + 9) << "\">"
            << XmlEscape(track.legend[0].label + " to " + track.legend[1].label) << "</text>\n";
        y += kEntryHeight;
        // Those two are already written beside the bar, so only entries from the third on get a
        // swatch.
        first = 2;
      }
      for (std::size_t k = first; k < track.legend.size(); ++k) {
        WriteRect(out, x, y, kSwatch, kSwatch, track.legend[k].colour);
        out << "<text class=\"entry\" x=\"" << SvgNumber(x + kSwatch + 4) << "\" y=\""
            << SvgNumber(y + 9) << "\">" << XmlEscape(track.legend[k].label) << "</text>\n";
        y += kEntryHeight;
      }
      // Half a row separates tracks. A track with 3 swatches moves y by 14 + 3 * 14 + 7 = 63.
      y += kEntryHeight / 2;
    }
  }
  out << "</g>\n";
  return y;
}

}  // namespace heatclust::cli
