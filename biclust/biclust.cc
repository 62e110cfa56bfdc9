// SPDX-License-Identifier: MIT
#include "biclust/biclust.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "biclust/internal/biclust_fast.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The group-average rule: the new value is the mean of the two old ones,
// weighted by the row counts of the clusters they belong to. The counts are
// summed in 64 bits so that records a caller made up cannot overflow them;
// any sum of real row counts is exact either way.
double GroupAverage(int na, double da, int nb, double db) {
  return (static_cast<double>(na) * da + static_cast<double>(nb) * db) /
         static_cast<double>(static_cast<long long>(na) + nb);
}

// A merged count that does not fit an int (only possible with counts that
// a caller made up) stays at the nearest int.
int AddCounts(int na, int nb) {
  const long long sum = static_cast<long long>(na) + nb;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

double FindDistance(const DistanceMap& distances, int a, int b) {
  const auto found = distances.find(getFormatedPair(a, b));
  return found == distances.end() ? kNaN : found->second;
}

}  // namespace

std::pair<int, int> getFormatedPair(const int& a, const int& b) {
  return a <= b ? std::make_pair(a, b) : std::make_pair(b, a);
}

void recalculateDistance(ClusterMap& /*clusters*/, DistanceMap& /*distances*/,
                         const std::pair<int, int>& /*pair*/) {}

BiClust::BiClust() = default;

void BiClust::process(const R::Matrix2D<double>& matrix) {
  // Only the merges are computed; the run has nothing to give back.
  heatclust::BiClustFastMerges(matrix);
}

ClusterMap BiClust::initClusterData(const R::Matrix2D<double>& matrix) {
  ClusterMap clusters;
  for (int i = 0; i < matrix.rows; ++i) {
    ax::Cluster record;
    record.count = 1;
    record.id = -(i + 1);
    record.members.push_back(record.id);
    for (int j = 0; j < matrix.cols; ++j) record.center.push_back(matrix(i, j));
    clusters.emplace(record.id, std::move(record));
  }
  return clusters;
}

DistanceMap BiClust::initDistanceMatrix(ClusterMap& clusters) {
  DistanceMap distances;
  const int n = static_cast<int>(clusters.size());
  for (int d = 1; d < n; ++d) {
    const auto row_d = clusters.find(-d);
    if (row_d == clusters.end()) continue;
    const std::vector<double>& center_d = row_d->second.center;
    for (int j = d + 1; j <= n; ++j) {
      const auto row_j = clusters.find(-j);
      if (row_j == clusters.end()) continue;
      const std::vector<double>& center_j = row_j->second.center;
      double sum = 0.0;
      for (std::size_t k = 0; k < center_d.size(); ++k) {
        const double diff = k < center_j.size() ? center_d[k] - center_j[k] : kNaN;
        sum += diff * diff;
      }
      distances[getFormatedPair(-j, -d)] = std::sqrt(sum);
    }
  }
  return distances;
}

std::pair<int, int> BiClust::getNextMergeVectorsIndex(const ClusterMap& /*clusters*/,
                                                      const DistanceMap& distances) {
  if (distances.empty()) return {0, 0};
  auto candidate = distances.begin();
  for (auto entry = std::next(candidate); entry != distances.end(); ++entry) {
    // Ordered comparison: false whenever either side is NaN.
    if (candidate->second > entry->second) candidate = entry;
  }
  return candidate->first;
}

void BiClust::calculateDistances(const ClusterMap& clusters, DistanceMap& distances,
                                 const std::pair<int, int>& pair, const int& merged) {
  const int a = pair.first;
  const int b = pair.second;
  const auto record_a = clusters.find(a);
  const auto record_b = clusters.find(b);
  if (a == b || record_a == clusters.end() || record_b == clusters.end()) return;
  const int na = record_a->second.count;
  const int nb = record_b->second.count;

  for (const auto& [key, record] : clusters) {
    const int t = record.id;
    if (t == a || t == b) continue;
    const double da = FindDistance(distances, a, t);
    const double db = FindDistance(distances, b, t);
    distances[getFormatedPair(t, merged)] = GroupAverage(na, da, nb, db);
  }

  // Collected first, so that nothing is erased while the map is walked.
  std::vector<std::pair<int, int>> stale;
  for (const auto& [key, distance] : distances) {
    if (key.first == a || key.first == b || key.second == a || key.second == b) {
      stale.push_back(key);
    }
  }
  for (const auto& key : stale) distances.erase(key);
}

void BiClust::mergeTwoCluster(ClusterMap& clusters, const std::pair<int, int>& pair,
                              const int& merged) {
  const int a = pair.first;
  const int b = pair.second;
  const auto record_a = clusters.find(a);
  const auto record_b = clusters.find(b);
  if (a == b || record_a == clusters.end() || record_b == clusters.end()) return;
  const ax::Cluster& A = record_a->second;
  const ax::Cluster& B = record_b->second;

  ax::Cluster joined;
  joined.center.reserve(A.center.size());
  for (std::size_t k = 0; k < A.center.size(); ++k) {
    const double vb = k < B.center.size() ? B.center[k] : kNaN;
    joined.center.push_back(GroupAverage(A.count, A.center[k], B.count, vb));
  }
  joined.count = AddCounts(A.count, B.count);
  joined.members = A.members;
  joined.members.insert(joined.members.end(), B.members.begin(), B.members.end());
  joined.id = merged;

  clusters[merged] = std::move(joined);
  clusters.erase(a);
  clusters.erase(b);
}
