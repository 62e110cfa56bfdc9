// SPDX-License-Identifier: MIT
#include "agglomerative/internal/hclust_literal.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "agglomerative/extract.h"
#include "agglomerative/internal/hclust_linkage.h"
#include "agglomerative/internal/hclust_member_order.h"
#include "agglomerative/internal/height.h"

namespace heatclust {
namespace {

// Clusters by brute force on a full symmetric matrix, so the input stays untouched. Each of the n
// - 1 rounds scans the active pairs, records the closest one as a link, and rewrites row and
// column b through Update, which turns the runtime method code into a template instance. The
// collected links then yield the leaf order.
double Update(int method, double dI, double dJ, double dIJ, double si, double sj, double sk) {
  switch (method) {
    case kHclustSingle:
      return HclustUpdate<kHclustSingle>(dI, dJ, dIJ, si, sj, sk);
    case kHclustComplete:
      return HclustUpdate<kHclustComplete>(dI, dJ, dIJ, si, sj, sk);
    case kHclustAverage:
      return HclustUpdate<kHclustAverage>(dI, dJ, dIJ, si, sj, sk);
    case kHclustMcquitty:
      return HclustUpdate<kHclustMcquitty>(dI, dJ, dIJ, si, sj, sk);
    case kHclustMedian:
      return HclustUpdate<kHclustMedian>(dI, dJ, dIJ, si, sj, sk);
    case kHclustCentroid:
      return HclustUpdate<kHclustCentroid>(dI, dJ, dIJ, si, sj, sk);
    default:
      // Ward.D2 lands here too, its values having been squared when the matrix was filled.
      return HclustUpdate<kHclustWardD>(dI, dJ, dIJ, si, sj, sk);
  }
}

}  // namespace

void HclustLiteral(int n, int method, const double* dist, int* merge, double* height, int* order) {
  const std::size_t k = static_cast<std::size_t>(n);
  std::vector<double> d(k * k, 0.0);
  for (std::size_t i = 0, at = 0; i < k; ++i) {
    for (std::size_t j = i + 1; j < k; ++j, ++at) {
      const double v = method == kHclustWardD2 ? dist[at] * dist[at] : dist[at];
      d[i * k + j] = v;
      d[j * k + i] = v;
    }
  }
  std::vector<char> active(k, 1);
  std::vector<int> member(k);
  std::vector<double> size(k, 1.0);
  std::vector<Link> links(k, Link{0, 0});
  // Items are negative and merged clusters take their positive merge number, so the sign tells
  // them apart.
  for (int p = 0; p < n; ++p) member[p] = -(p + 1);
  for (int r = 1; r < n; ++r) {
    // Strictly smaller values only: ties go to the first pair in scan
    // order, and NaN, +infinity and the largest double never qualify.
    double best = std::numeric_limits<double>::max();
    int a = -1;
    int b = -1;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n && active[p]; ++q) {
        if (active[q] && d[p * k + q] < best) {
          best = d[p * k + q];
          a = p;
          b = q;
        }
      }
    }
    if (a < 0) {
      best = kForcedDistance;
      // Walking down leaves the two lowest active positions: with 1, 4 and 6 active, a ends at 1
      // and b at 4.
      for (int p = n - 1; p >= 0; --p) {
        if (!active[p]) continue;
        b = a;
        a = p;
      }
    }
    const int x = member[a];
    const int y = member[b];
    links[r] = InROrder(x, y);
    merge[r - 1] = links[r].first;
    merge[n - 1 + r - 1] = links[r].second;
    height[r - 1] = method == kHclustWardD2 ? std::sqrt(best) : best;
    // After a forced merge this is the stored value, possibly NaN, not the height in best.
    const double dAB = d[a * k + b];
    for (int l = 0; l < n; ++l) {
      if (!active[l] || l == a || l == b) continue;
      // Sizes must still be those before the merge, so size[b] grows only after this loop.
      const double v = Update(method, d[a * k + l], d[b * k + l], dAB, size[a], size[b], size[l]);
      d[b * k + l] = v;
      d[l * k + b] = v;
    }
    // Row a goes stale from here; clearing the flag keeps later scans and updates off it.
    active[a] = 0;
    member[b] = r;
    size[b] = size[a] + size[b];
  }
  Extract(links.data(), order, n - 1);
}

}  // namespace heatclust
