// SPDX-License-Identifier: MIT
// A dendrogram built over buffers of its own, with its working state open
// to the tests.
#ifndef HEATCLUST_TESTS_SUPPORT_INSPECTABLE_H_
#define HEATCLUST_TESTS_SUPPORT_INSPECTABLE_H_

#include <utility>
#include <vector>

#include "dendrogram/column_dendrogram.h"
#include "dendrogram/row_dendrogram.h"
#include "support/dendrogram_run.h"

namespace heatclust::testing {

template <class Orientation>
class Inspectable : public Orientation {
 public:
  using Orientation::clusters;
  using Orientation::leafCount;
  using Orientation::normalizedHeights;
  using Orientation::Orientation;
};

// Owns the history and exactly sized output buffers; the dendrogram sees
// them through views, as the entries build them.
template <class Orientation>
struct Direct {
  explicit Direct(History history)
      : h(std::move(history)),
        lines(static_cast<std::size_t>(16 * h.m), kUnwritten),
        limits(static_cast<std::size_t>(h.m + 1), kUnwritten),
        lineView{lines.data(), h.m, 16},
        limitView{limits.data(), h.m + 1},
        dendrogram(R::Matrix2D<double>{h.merge.data(), h.m, 2},
                   R::Vector<double>{h.heights.data(), h.m},
                   R::Vector<int>{h.order.data(), h.m + 1}, lineView, limitView) {}

  Drawing Output() const { return Drawing{h.m, lines, limits}; }

  History h;
  std::vector<double> lines;
  std::vector<double> limits;
  R::Matrix2D<double> lineView;
  R::Vector<double> limitView;
  Inspectable<Orientation> dendrogram;
};

}  // namespace heatclust::testing

#endif  // HEATCLUST_TESTS_SUPPORT_INSPECTABLE_H_
