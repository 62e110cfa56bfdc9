// SPDX-License-Identifier: MIT
// The dendrogram of one dimension of a clustering, laid out in the unit
// square: one line record per merge, coloured by cluster below a cut
// height, and a flag at the leaf slot where each such cluster begins. The
// orientation (which axis carries the heights) is left to the subclasses.
#ifndef HEATCLUST_DENDROGRAM_DENDROGRAM_H_
#define HEATCLUST_DENDROGRAM_DENDROGRAM_H_

#include <map>
#include <vector>

#include "dendrogram/cluster.h"
#include "interface/export.h"
#include "views/matrix2d.h"
#include "views/records.h"
#include "views/vector.h"

// Lives for one host call: built over views of the caller's buffers, then
// init, then process once, then destroyed through its concrete type (the
// destructor is deliberately not virtual).
//
// The views must agree on the merge count m: mergeMatrix and lineMatrix
// have m rows, heights m entries, leafOrder and clusterLimits m + 1; the
// line matrix's buffer holds 16 columns. Every lookup of a cluster by key
// is a find-or-insert, so a key that names no cluster (out of range,
// already merged, formed later) reads as a zero record.
class HEATCLUST_API Dendrogram {
 public:
  Dendrogram(R::Matrix2D<double> mergeView, R::Vector<double> heightView, R::Vector<int> orderView,
             R::Matrix2D<double>& lineView, R::Vector<double>& limitView);
  ~Dendrogram();

  // Clears the cluster limits, normalises the heights and places the leaves.
  void init();
  // Walks the merges in order, writing every line record, and colours and
  // flags the clusters that exist at `cut` (in the units of the heights).
  void process(double const& cut);
  // Replaces the members `first` and `second` by the cluster `newKey`
  // formed from them at normalised height `height`; a and b are the
  // members' points, lower first.
  void MergeTwoClusters(int const& newKey, int const& first, int const& second,
                        double const& height, R::Point2D_T<double> const& a,
                        R::Point2D_T<double> const& b);
  // Writes line record `recordNumber` (1-based, 1 to m): the three lines'
  // twelve coordinates, the colour's red, green and blue, and alpha 1.
  void AddLinesToMatrix(int const& recordNumber, std::vector<R::Line_T<double>> const& lines,
                        R::Color_T<double> const& color);
  // Paints the line records of each cluster in the map with its own colour
  // of a rainbow palette with one colour per record of the map.
  void AssignColorToMergedClusters();
  // Flags the first leaf slot of each cluster in the map.
  void ActivateMergedClustersLimit();

  // The orientation, in this slot order.
  // The point of a leaf at leaf-axis coordinate t and height 0.
  virtual R::Point2D_T<double> GetInitalClusterPosition(double const& t) = 0;
  // Whether b lies strictly higher than a.
  virtual bool IsLowestPoint(R::Point2D_T<double> const& a, R::Point2D_T<double> const& b) = 0;
  // The risers from a and from b up to height h, then the bar joining them.
  virtual std::vector<R::Line_T<double>> GetMergeLines(double const& h,
                                                       R::Point2D_T<double> const& a,
                                                       R::Point2D_T<double> const& b) = 0;
  // Whether p lies strictly above height h.
  virtual bool IsPointAboveHeight(double const& h, R::Point2D_T<double> const& p) = 0;
  // The point of the cluster formed from a and b at height h.
  virtual R::Point2D_T<double> GetNewClusterCenter(double const& h, R::Point2D_T<double> const& a,
                                                   R::Point2D_T<double> const& b) = 0;

 protected:
  R::Matrix2D<double> mergeMatrix;
  R::Matrix2D<double> lineMatrix;
  R::Vector<int> leafOrder;
  R::Vector<double> heights;
  R::Vector<double> clusterLimits;
  std::vector<double> normalizedHeights;
  std::map<int, Cluster> clusters;
  int leafCount;
};

#endif  // HEATCLUST_DENDROGRAM_DENDROGRAM_H_
