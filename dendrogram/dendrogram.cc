// SPDX-License-Identifier: MIT
#include "dendrogram/dendrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "dendrogram/internal/member_key.h"
#include "palette/palette.h"

namespace {

constexpr R::Color_T<double> kBlack{0.0, 0.0, 0.0, 1.0};

// The line matrix's colour columns; 12 to 15 follow the twelve coordinates.
constexpr int kRedColumn = 12;
constexpr int kGreenColumn = 13;
constexpr int kBlueColumn = 14;
constexpr int kAlphaColumn = 15;

// A height quotient that overflowed, or a height that was NaN or infinite
// to begin with, would reach the host's drawing as a non-finite coordinate.
// An infinity keeps its side of every finite cut as the largest finite real
// of its sign; a NaN, which lies on no side, is drawn at the leaves' level.
double DrawableHeight(double h) {
  if (std::isnan(h)) return 0.0;
  if (std::isinf(h)) {
    return h > 0.0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
  }
  return h;
}

// A merge count doubles when both members of a merge are the same cluster,
// so it saturates instead of overflowing.
int MergeCountOf(int first, int second) {
  const std::int64_t sum = static_cast<std::int64_t>(first) + second + 1;
  return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

// What heights and the cut are divided by: the last height, or 1 when it
// is not positive and finite (or there is no merge). Agl gives every merge
// of identical leaves height 0, so a last height of 0 is a real case; the
// heights are then drawn as they are.
double NormalizingHeight(const R::Vector<double>& heights) {
  if (heights.size < 1) return 1.0;
  const double last = heights[heights.size - 1];
  return last > 0.0 && last <= std::numeric_limits<double>::max() ? last : 1.0;
}

void PaintRecord(const R::Matrix2D<double>& lineMatrix, int row, R::Color_T<double> const& color) {
  lineMatrix(row, kRedColumn) = color.red;
  lineMatrix(row, kGreenColumn) = color.green;
  lineMatrix(row, kBlueColumn) = color.blue;
  lineMatrix(row, kAlphaColumn) = 1.0;
}

}  // namespace

Dendrogram::Dendrogram(R::Matrix2D<double> mergeView, R::Vector<double> heightView,
                       R::Vector<int> orderView, R::Matrix2D<double>& lineView,
                       R::Vector<double>& limitView)
    : mergeMatrix(mergeView),
      lineMatrix(lineView),
      leafOrder(orderView),
      heights(heightView),
      clusterLimits(limitView),
      normalizedHeights(static_cast<std::size_t>(std::max(heightView.size, 0)), 0.0),
      // Saturated: a view of INT_MAX heights has no 32-bit leaf count.
      leafCount(heightView.size < std::numeric_limits<int>::max()
                    ? heightView.size + 1
                    : std::numeric_limits<int>::max()) {}

Dendrogram::~Dendrogram() = default;

void Dendrogram::init() {
  for (int k = 0; k < clusterLimits.size; ++k) clusterLimits[k] = 0.0;

  const double last = NormalizingHeight(heights);
  for (std::size_t i = 0; i < normalizedHeights.size(); ++i) {
    normalizedHeights[i] = DrawableHeight(heights[static_cast<int>(i)] / last);
  }

  // The leaves sit at the centres of n equal cells of [0, 1].
  const int n = leafCount;
  const double half = (1.0 / n) * 0.5;
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / static_cast<double>(n) + half;
    Cluster& leaf = clusters[heatclust::LeafKey(leafOrder[k])];
    leaf.position = GetInitalClusterPosition(t);
    leaf.color = kBlack;
    leaf.firstSlot = k;
    leaf.lastSlot = k;
  }
}

void Dendrogram::process(double const& cut) {
  const double cutN = cut / NormalizingHeight(heights);
  // Three states: below (neither flag), just-passed (both), passed (only
  // cutPassed). While just-passed, every merge at or below the cut, which
  // only decreasing heights can bring, colours and flags again.
  bool cutPassed = false;
  bool recolorPending = false;
  const int merges = std::min(mergeMatrix.rows, static_cast<int>(normalizedHeights.size()));
  for (int i = 0; i < merges; ++i) {
    const int r = i + 1;
    const int k1 = heatclust::MemberKey(mergeMatrix(i, 0));
    const int k2 = heatclust::MemberKey(mergeMatrix(i, 1));
    R::Point2D_T<double> a = clusters[k1].position;
    R::Point2D_T<double> b = clusters[k2].position;
    // At equal heights (two leaves, say) the second member rises first.
    if (!IsLowestPoint(a, b)) std::swap(a, b);
    const double h = normalizedHeights[static_cast<std::size_t>(i)];
    const std::vector<R::Line_T<double>> lines = GetMergeLines(h, a, b);
    const bool above = IsPointAboveHeight(cutN, lines[2].end);
    AddLinesToMatrix(r, lines, kBlack);

    // The map still holds the partition before this merge, whose own
    // record is in no cluster yet and so keeps black.
    if (above) {
      if (!cutPassed) {
        cutPassed = true;
        recolorPending = true;
        AssignColorToMergedClusters();
        ActivateMergedClustersLimit();
      } else {
        recolorPending = false;
      }
    } else if (recolorPending) {
      AssignColorToMergedClusters();
      ActivateMergedClustersLimit();
    }

    MergeTwoClusters(r, k1, k2, h, a, b);
  }
}

void Dendrogram::MergeTwoClusters(int const& newKey, int const& first, int const& second,
                                  double const& height, R::Point2D_T<double> const& a,
                                  R::Point2D_T<double> const& b) {
  const int newK = newKey;
  const int firstK = first;
  const int secondK = second;
  // Map references stay valid across insertions; any two of the three may
  // be the same record, so the new record is built apart and stored last.
  Cluster& firstRec = clusters[firstK];
  Cluster& secondRec = clusters[secondK];
  Cluster& merged = clusters[newK];

  Cluster formed{};
  formed.position = GetNewClusterCenter(height, a, b);
  formed.color = kBlack;
  formed.mergeCount = MergeCountOf(firstRec.mergeCount, secondRec.mergeCount);
  formed.firstSlot = std::min(firstRec.firstSlot, secondRec.firstSlot);
  formed.lastSlot = std::max(firstRec.lastSlot, secondRec.lastSlot);
  // Both members are erased below, so their rows can be moved. The longer
  // list is kept and the shorter appended, so a row is copied only when its
  // list at least doubles: a chain grows in linear time whichever member it
  // is. The order within a list is free: every row is in at most one list,
  // and painting a cluster's rows gives each the same colour.
  // A cluster merged with itself contributes its rows once: painting a row
  // twice with one colour changes nothing, and doubling the list at every
  // such merge would grow it exponentially.
  const bool secondIsLonger =
      secondK != firstK && secondRec.lineRecords.size() > firstRec.lineRecords.size();
  Cluster& longer = secondIsLonger ? secondRec : firstRec;
  Cluster& shorter = secondIsLonger ? firstRec : secondRec;
  formed.lineRecords = std::move(longer.lineRecords);
  if (secondK != firstK) {
    formed.lineRecords.insert(formed.lineRecords.end(), shorter.lineRecords.begin(),
                              shorter.lineRecords.end());
  }
  if (newK >= 1 && newK <= lineMatrix.rows) formed.lineRecords.push_back(newK - 1);
  merged = std::move(formed);

  clusters.erase(firstK);
  clusters.erase(secondK);
}

void Dendrogram::AddLinesToMatrix(int const& recordNumber,
                                  std::vector<R::Line_T<double>> const& lines,
                                  R::Color_T<double> const& color) {
  const int row = static_cast<int>(static_cast<std::uint32_t>(recordNumber) - 1u);
  int column = 0;
  for (int l = 0; l < 3; ++l) {
    const R::Line_T<double>& line = lines[static_cast<std::size_t>(l)];
    lineMatrix(row, column++) = line.start.x;
    lineMatrix(row, column++) = line.start.y;
    lineMatrix(row, column++) = line.end.x;
    lineMatrix(row, column++) = line.end.y;
  }
  PaintRecord(lineMatrix, row, color);
}

void Dendrogram::AssignColorToMergedClusters() {
  const int count = static_cast<int>(clusters.size());
  const std::vector<R::Color_T<double>> palette = R::GetRainbowColors(count);
  // Leaves still unmerged take a colour each too, and paint nothing.
  std::size_t j = 0;
  for (const auto& entry : clusters) {
    for (const int row : entry.second.lineRecords) PaintRecord(lineMatrix, row, palette[j]);
    ++j;
  }
}

void Dendrogram::ActivateMergedClustersLimit() {
  for (const auto& entry : clusters) {
    const int slot = entry.second.firstSlot;
    if (slot >= 0 && slot < leafCount) clusterLimits[slot] = 1.0;
  }
}
