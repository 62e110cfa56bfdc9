/*
 * Picks the labels for one side of the map, places them along the axis and writes them as SVG
 * text. The calls have an order: ChooseAxisLabels, PlaceAxisLabels, then Depth and
 * WriteAxisLabels, because placing can shrink the font that the last two read. Slots, texts and
 * placed labels are matched by index, so none of them may be reordered or filtered alone.
 */
#include "cli/svg_labels.h"

#include <algorithm>
#include <cstddef>

#include "cli/svg_writer.h"

namespace heatclust::cli {
namespace {

constexpr double kLeader = 16;         // room for leader lines beside chosen labels
constexpr double kChosenFont = 9;      // chosen labels are never smaller by default
constexpr double kLabelSpacing = 1.2;  // a label's extent along its axis, in font sizes

}  // namespace

double AxisLabels::Depth() const {
  std::size_t longest = 0;
  // Counted in characters, not bytes, so accented names do not widen the margin.
  for (const auto& text : texts) longest = std::max(longest, Utf8Length(text));
  if (texts.empty()) return 0;
  // An estimate from the average glyph width: 10 characters at font 10 give 60 + 6 = 66, or 82
  // with leader lines.
  return static_cast<double>(longest) * kCharWidth * font + kGap + (leaders ? kLeader : 0);
}

AxisLabels ChooseAxisLabels(const std::vector<std::string>& names, const Hierarchy& tree,
                            const std::optional<LabelSelection>& chosen, double cell,
                            const ExtrasOptions& extras, const char* what, Drawing& drawing) {
  AxisLabels labels;
  // A cell of 18 gives 14.4, capped to 12; a cell of 10 gives 8; a cell of 5 gives 4, which is
  // below kMinFont.
  const double automatic = std::min(kMaxFont, 0.8 * cell);
  if (chosen) {
    labels.slots = SlotsOfPositions(chosen->positions, tree.order);
    // Chosen labels can move apart along the axis, so their font may exceed what one cell would
    // hold. A font given in the options wins over both limits.
    labels.font = extras.label_font > 0 ? extras.label_font : std::max(automatic, kChosenFont);
    labels.leaders = true;
  } else if (extras.label_font > 0 || automatic >= kMinFont) {
    for (int slot = 0; slot < tree.leaves; ++slot) labels.slots.push_back(slot);
    labels.font = extras.label_font > 0 ? extras.label_font : automatic;
  } else {
    drawing.notes.push_back(std::string(what) + " labels left out: " + std::to_string(tree.leaves) +
                            " " + what + "s are too many to label legibly");
    // Slots and texts are still empty here, which makes Depth return 0 and WriteAxisLabels write
    // nothing.
    return labels;
  }
  std::vector<std::string> full;
  for (const int slot : labels.slots) {
    // tree.order holds 1-based leaf numbers: with order 3, 1, 2, slot 0 shows names[2].
    full.push_back(names[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(slot)] - 1)]);
  }
  labels.texts = ShortenDistinct(full, extras.label_chars);
  return labels;
}

std::vector<PlacedLabel> PlaceAxisLabels(AxisLabels& labels, double start, double cell,
                                         double length, Drawing& drawing, const char* what) {
  std::vector<double> anchors;
  // The centre of the slot: start 100, cell 10 and slot 2 give 125.
  for (const int slot : labels.slots) anchors.push_back(start + (slot + 0.5) * cell);
  if (!labels.leaders) {
    std::vector<PlacedLabel> placed;
    for (const double anchor : anchors) placed.push_back({anchor, anchor, false});
    return placed;
  }
  // Each label asks for 1.2 font sizes along the axis, so 10.8 at font 9.
  const LabelLayout layout =
      PlaceLabels(anchors, labels.font * kLabelSpacing, start, start + length);
  if (!layout.fits) {
    // The font follows from the spacing that was possible: a spacing of 6 gives font 5. Changing
    // `labels` itself is what lets Depth and WriteAxisLabels see the smaller size.
    labels.font = layout.spacing / kLabelSpacing;
    drawing.notes.push_back(std::string("chosen ") + what + " labels shrunk to fit: " +
                            std::to_string(labels.slots.size()) + " labels on the map's side");
  }
  return layout.labels;
}

void WriteAxisLabels(std::ostream& out, const AxisLabels& labels,
                     const std::vector<PlacedLabel>& placed, bool rows, double edge,
                     const char* id) {
  if (labels.texts.empty()) return;
  const double offset = labels.leaders ? kLeader : 0;
  if (labels.leaders) {
    out << "<g id=\"" << id
        << "-leaders\" fill=\"none\" stroke=\"#777777\" stroke-width=\"0.6\">\n";
    for (const PlacedLabel& label : placed) {
      // From the map's edge outwards, then across to where the label went.
      const double a = label.anchor;
      const double p = label.position;
      out << "<path class=\"leader\" d=\"";
      // The line stays level for 4.8, then slants to the label's position and stops 14 from the
      // edge. The text ends 19 from it, so 5 stay clear between them.
      if (rows) {
        out << 'M' << SvgNumber(edge) << ' ' << SvgNumber(a) << 'L'
            << SvgNumber(edge - 0.3 * kLeader) << ' ' << SvgNumber(a) << 'L'
            << SvgNumber(edge - kLeader + 2) << ' ' << SvgNumber(p);
      } else {
        out << 'M' << SvgNumber(a) << ' ' << SvgNumber(edge) << 'L' << SvgNumber(a) << ' '
            << SvgNumber(edge + 0.3 * kLeader) << 'L' << SvgNumber(p) << ' '
            << SvgNumber(edge + kLeader - 2);
      }
      out << "\"/>\n";
    }
    out << "</g>\n";
  }
  out << "<g id=\"" << id << "\" font-size=\"" << SvgNumber(labels.font)
      << "\" text-anchor=\"end\">\n";
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const std::string text = XmlEscape(labels.texts[k]);
    if (rows) {
      out << "<text x=\"" << SvgNumber(edge - 3 - offset) << "\" y=\""
          << SvgNumber(placed[k].position + 0.35 * labels.font) << "\">" << text << "</text>\n";
    } else {
      // The text is turned by -90 and anchored at its end, so it reads upwards and finishes just
      // below the map. After the turn the baseline correction acts on x instead of y.
      const double x = placed[k].position + 0.35 * labels.font;
      const double y = edge + kGap - 3 + offset;
      out << "<text x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y)
          << "\" transform=\"rotate(-90 " << SvgNumber(x) << ' ' << SvgNumber(y) << ")\">" << text
          << "</text>\n";
    }
  }
  out << "</g>\n";
}

}  // namespace heatclust::cli
