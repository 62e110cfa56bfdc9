// SPDX-License-Identifier: MIT
#include "cli/view/branch_colours.h"

#include <cstddef>
#include <map>

#include "cli/view/colors/qualitative.h"

namespace heatclust::cli {
namespace {

// The category palette is Okabe-Ito's eight, then Tol's muted nine; the
// sets are its two parts, as in the Python and R packages. The okabe-ito
// set leaves out the eighth, black, the colour of branches no cluster owns,
// so that no cluster looks uncoloured.
constexpr std::size_t kOkabeItoColours = 8;
constexpr std::size_t kOkabeItoBranchColours = 7;
constexpr Rgb kUncoloured{0, 0, 0};

std::size_t At(int k) { return static_cast<std::size_t>(k); }

// The leaf number (1-based) of one leaf under each merge.
std::vector<int> LeafUnder(const Hierarchy& tree) {
  std::vector<int> leaf(At(tree.merges()));
  for (int t = 0; t < tree.merges(); ++t) {
    const int member = tree.first[At(t)];
    leaf[At(t)] = member < 0 ? -member : leaf[At(member - 1)];
  }
  return leaf;
}

std::vector<Rgb> ByCluster(const Hierarchy& tree, BranchSet set, int first_cluster) {
  std::vector<Rgb> colours(At(tree.merges()));
  const std::vector<Rgb> palette = BranchSetColours(set);
  const std::vector<int> leaf = LeafUnder(tree);
  for (int t = 0; t < tree.merges(); ++t) {
    const Rgb library = FromUnit(tree.line(t, 12), tree.line(t, 13), tree.line(t, 14));
    if (palette.empty() || library == kUncoloured) {
      colours[At(t)] = library;
      continue;
    }
    const int cluster = first_cluster + tree.membership[At(leaf[At(t)] - 1)];
    colours[At(t)] = palette[At(cluster - 1) % palette.size()];
  }
  return colours;
}

// Each merge's shared category (an index into the track's values), -1
// where its leaves differ or one has none.
std::vector<Rgb> ByTrack(const Hierarchy& tree, const AnnotationTrack& track,
                         const std::vector<int>* leaves) {
  std::map<std::string, int> ids;
  const auto leaf_value = [&](int own) {
    const int leaf = leaves != nullptr ? (*leaves)[At(own - 1)] : own;
    const std::string& text = track.text[At(leaf - 1)];
    if (text.empty()) return -1;
    return ids.emplace(text, leaf - 1).first->second;
  };
  std::vector<int> shared(At(tree.merges()));
  const auto value_of = [&](int member) {
    return member < 0 ? leaf_value(-member) : shared[At(member - 1)];
  };
  std::vector<Rgb> colours(At(tree.merges()), kUncoloured);
  for (int t = 0; t < tree.merges(); ++t) {
    const int a = value_of(tree.first[At(t)]);
    const int b = value_of(tree.second[At(t)]);
    shared[At(t)] = a == b ? a : -1;
    if (shared[At(t)] >= 0) colours[At(t)] = track.colour[At(shared[At(t)])];
  }
  return colours;
}

}  // namespace

std::optional<BranchSet> BranchSetNamed(const std::string& name) {
  for (const BranchSet set : {BranchSet::kOkabeIto, BranchSet::kTolMuted, BranchSet::kRainbow}) {
    if (name == BranchSetName(set)) return set;
  }
  return std::nullopt;
}

const char* BranchSetName(BranchSet set) {
  switch (set) {
    case BranchSet::kTolMuted:
      return "tol-muted";
    case BranchSet::kRainbow:
      return "rainbow";
    case BranchSet::kOkabeIto:
      break;
  }
  return "okabe-ito";
}

std::vector<Rgb> BranchSetColours(BranchSet set) {
  const auto* begin = kCategoryPalette.begin();
  switch (set) {
    case BranchSet::kTolMuted:
      return {begin + kOkabeItoColours, kCategoryPalette.end()};
    case BranchSet::kRainbow:
      return {};
    case BranchSet::kOkabeIto:
      break;
  }
  return {begin, begin + kOkabeItoBranchColours};
}

const AnnotationTrack* ColouringTrack(const BranchColouring& colouring,
                                      const Annotations& annotations) {
  if (colouring.track.empty()) return nullptr;
  for (const AnnotationTrack& track : annotations.tracks) {
    if (track.name == colouring.track) return &track;
  }
  return nullptr;
}

std::vector<Rgb> MergeColours(const Hierarchy& tree, const BranchColouring& colouring,
                              const Annotations& annotations, const std::vector<int>* leaves,
                              int first_cluster) {
  const AnnotationTrack* track = ColouringTrack(colouring, annotations);
  return track != nullptr ? ByTrack(tree, *track, leaves)
                          : ByCluster(tree, colouring.set, first_cluster);
}

}  // namespace heatclust::cli
