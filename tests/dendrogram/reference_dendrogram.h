// SPDX-License-Identifier: MIT
// The dendrogram as it was first written, kept as the reference for the
// faster list joining: its merge moves the first member's line records and
// copies the second's behind them, which takes quadratic time when a
// chain grows on the second member. Everything else is the library's own.
#ifndef HEATCLUST_TESTS_DENDROGRAM_REFERENCE_DENDROGRAM_H_
#define HEATCLUST_TESTS_DENDROGRAM_REFERENCE_DENDROGRAM_H_

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "dendrogram/internal/member_key.h"
#include "support/inspectable.h"

namespace heatclust::testing {

// Replays the merges in order over a map from member key to cluster, writing one black record per
// merge and colouring the clusters present once the cut is passed. ReferenceProcess colours before
// it merges, so the map still holds both members; ReferenceMerge then replaces them with the
// joined cluster. ReferenceDraw runs this on its own buffers, calling init first, and returns what
// was written.
template <class Orientation>
class ReferenceDendrogram : public Inspectable<Orientation> {
 public:
  using Inspectable<Orientation>::Inspectable;

  void ReferenceProcess(double cut) {
    // The cut gets the same divisor as the heights: cut 2 with last height 4 compares as 0.5.
    const double cutN = cut / Normalizing();
    bool cutPassed = false;
    bool recolorPending = false;
    const int merges =
        std::min(this->mergeMatrix.rows, static_cast<int>(this->normalizedHeights.size()));
    for (int i = 0; i < merges; ++i) {
      const int r = i + 1;
      const int k1 = heatclust::MemberKey(this->mergeMatrix(i, 0));
      const int k2 = heatclust::MemberKey(this->mergeMatrix(i, 1));
      // operator[] adds a record for an absent key, and a colouring in this same step then finds
      // it in the map.
      R::Point2D_T<double> a = this->clusters[k1].position;
      R::Point2D_T<double> b = this->clusters[k2].position;
      if (!this->IsLowestPoint(a, b)) std::swap(a, b);
      const double h = this->normalizedHeights[static_cast<std::size_t>(i)];
      const std::vector<R::Line_T<double>> lines = this->GetMergeLines(h, a, b);
      const bool above = this->IsPointAboveHeight(cutN, lines[2].end);
      this->AddLinesToMatrix(r, lines, {0.0, 0.0, 0.0, 1.0});
      if (above) {
        if (!cutPassed) {
          cutPassed = true;
          // Stays set until a second merge lies above the cut: with heights 1, 3, 2, 4 and cut
          // 2.5, merges 2 and 3 colour and merge 4 ends it.
          recolorPending = true;
          this->AssignColorToMergedClusters();
          this->ActivateMergedClustersLimit();
        } else {
          recolorPending = false;
        }
      } else if (recolorPending) {
        this->AssignColorToMergedClusters();
        this->ActivateMergedClustersLimit();
      }
      // The keys keep the matrix order even when a and b were swapped, so the order of the joined
      // list ignores position.
      ReferenceMerge(r, k1, k2, h, a, b);
    }
  }

 private:
  double Normalizing() const {
    if (this->heights.size < 1) return 1.0;
    const double last = this->heights[this->heights.size - 1];
    // NaN fails the first comparison and infinity the second, so both give 1.
    return last > 0.0 && last <= std::numeric_limits<double>::max() ? last : 1.0;
  }

  void ReferenceMerge(int newK, int firstK, int secondK, double height,
                      R::Point2D_T<double> const& a, R::Point2D_T<double> const& b) {
    Cluster& firstRec = this->clusters[firstK];
    Cluster& secondRec = this->clusters[secondK];
    Cluster& merged = this->clusters[newK];
    // Built apart from the map because newK can equal a member key in a malformed history; the
    // erasures below then remove the new cluster too.
    Cluster formed{};
    formed.position = this->GetNewClusterCenter(height, a, b);
    formed.color = {0.0, 0.0, 0.0, 1.0};
    formed.firstSlot = std::min(firstRec.firstSlot, secondRec.firstSlot);
    formed.lastSlot = std::max(firstRec.lastSlot, secondRec.lastSlot);
    formed.lineRecords = std::move(firstRec.lineRecords);
    // With equal keys the list has just been moved out, so its rows are kept once and not read
    // again.
    if (secondK != firstK) {
      formed.lineRecords.insert(formed.lineRecords.end(), secondRec.lineRecords.begin(),
                                secondRec.lineRecords.end());
    }
    if (newK >= 1 && newK <= this->lineMatrix.rows) formed.lineRecords.push_back(newK - 1);
    merged = std::move(formed);
    this->clusters.erase(firstK);
    this->clusters.erase(secondK);
  }
};

// The reference's drawing of a history, in buffers of exactly the
// documented sizes.
template <class Orientation>
Drawing ReferenceDraw(const History& history, double cut) {
  struct Run {
    explicit Run(History h)
        : history(std::move(h)),
          lines(static_cast<std::size_t>(16 * history.m), kUnwritten),
          limits(static_cast<std::size_t>(history.m + 1), kUnwritten),
          lineView{lines.data(), history.m, 16},
          limitView{limits.data(), history.m + 1} {}
    // Declaration order matters: history.m sizes the vectors, and the views point into them.
    History history;
    std::vector<double> lines;
    std::vector<double> limits;
    R::Matrix2D<double> lineView;
    R::Vector<double> limitView;
  } run(history);
  {
    ReferenceDendrogram<Orientation> dendrogram(
        R::Matrix2D<double>{run.history.merge.data(), run.history.m, 2},
        R::Vector<double>{run.history.heights.data(), run.history.m},
        R::Vector<int>{run.history.order.data(), run.history.m + 1}, run.lineView, run.limitView);
    dendrogram.init();
    dendrogram.ReferenceProcess(cut);
  }
  return Drawing{run.history.m, run.lines, run.limits};
}

}  // namespace heatclust::testing

#endif  // HEATCLUST_TESTS_DENDROGRAM_REFERENCE_DENDROGRAM_H_
