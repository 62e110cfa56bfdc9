// SPDX-License-Identifier: MIT
#include "cli/picture/layers/chosen_labels.h"

#include <cstddef>
#include <utility>

#include "cli/view/text.h"

namespace heatclust::cli {
namespace {

constexpr Rgb kLeaderGrey{0x77, 0x77, 0x77};

}  // namespace

void AddChosenLabels(Picture& picture, const ShownLabels& labels, bool rows, double start,
                     double cell, double length, double edge, double font,
                     std::vector<std::string>& notes) {
  std::vector<double> anchors;
  for (const int slot : labels.slots) anchors.push_back(start + (slot + 0.5) * cell);
  const LabelLayout layout = PlaceLabels(anchors, font * kLabelSpacing, start, start + length);
  if (!layout.fits) {
    font = layout.spacing / kLabelSpacing;
    notes.push_back(std::string("chosen ") + (rows ? "row" : "column") +
                    " labels made smaller to fit: " + std::to_string(labels.slots.size()) +
                    " of them along the map");
  }
  const std::string id = rows ? "row-labels" : "column-labels";
  Group leaders{id + "-leaders", {}, false};
  Group& texts = picture.Add(id);
  for (std::size_t k = 0; k < layout.labels.size(); ++k) {
    const PlacedLabel& placed = layout.labels[k];
    const double a = placed.anchor;
    const double p = placed.position;
    if (placed.leader) {
      // Out from the map's edge, then across to where the label went.
      Path line;
      line.kind = "leader";
      line.stroke = kLeaderGrey;
      line.stroke_width = 0.6;
      const double out = rows ? -1 : 1;
      const auto at = [&](double along, double across) {
        return rows ? Point{edge + out * across, along} : Point{along, edge + out * across};
      };
      line.from = {at(a, 0), at(a, 0.3 * kLeaderRoom)};
      line.to = {at(a, 0.3 * kLeaderRoom), at(p, kLeaderRoom - 2)};
      leaders.items.emplace_back(std::move(line));
    }
    Text label;
    label.text = labels.texts[k];
    label.size = font;
    label.anchor = Anchor::kEnd;
    if (rows) {
      label.x = edge - kLeaderRoom - 1;
      label.y = p + 0.35 * font;
    } else {
      label.angle = 90;
      label.x = p + 0.35 * font;
      label.y = edge + kLeaderRoom + 3;
    }
    texts.items.emplace_back(std::move(label));
  }
  picture.groups.push_back(std::move(leaders));
}

}  // namespace heatclust::cli
