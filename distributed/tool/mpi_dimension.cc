// SPDX-License-Identifier: MIT
// heatclust-mpi's clusterings (own_dimension.h): a dimension on its own,
// measured and clustered on every rank together, each holding its share of
// the triangle, and the two-way agglomeration, each rank holding its share
// of both triangles. A dimension with a distance file is clustered on rank
// 0, which holds its triangle already.
#include <mpi.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/clustering/dimension_clustering.h"
#include "cli/clustering/own_dimension.h"
#include "distributed/heatclust_mpi.h"
#include "distributed/tool/jobs.h"

namespace heatclust::cli {
namespace {

int Ranks() {
  int ranks = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  return ranks;
}

void RefuseOptimalOrder(const ClusteringRequest& request) {
  if (request.optimal_order) {
    throw InputError(
        "--optimal-order needs every dissimilarity of a dimension on one machine; heatclust-mpi "
        "shares them out: run heatclust for it");
  }
}

// The ranks' answer, as the tool reports it.
void CheckStatus(int status, const std::string& what) {
  if (status > 0) {
    throw std::runtime_error("out of memory on rank " + std::to_string(status - 1) +
                             " for its share of the " + what +
                             " dissimilarities: run on more ranks or machines");
  }
  if (status != 0) throw std::logic_error("the ranks refused the clustering of the " + what);
}

}  // namespace

// Each rank holds its share of every triangle it clusters.
double StoredShare(const ClusteringRequest& /*request*/) { return 1.0 / Ranks(); }

void ClusterOnItsOwn(const Table& table, const ClusteringRequest& request, bool rows,
                     Hierarchy& h) {
  const DimensionRequest& d = rows ? request.row : request.col;
  if (!d.tree) return KeepInputOrder(h);
  RefuseOptimalOrder(request);
  const char* what = rows ? "rows" : "columns";
  if (!d.distances_path.empty()) {
    Distances distances = DimensionDistances(table, rows, d, request.threads);
    return ClusterDimension(h, distances, request, what);
  }
  const std::vector<double> transposed = rows ? std::vector<double>() : Transposed(table);
  const double* items = rows ? table.values.data() : transposed.data();
  const int n = h.leaves;
  std::vector<int> merge(2 * static_cast<std::size_t>(n - 1));
  std::vector<double> height(static_cast<std::size_t>(n - 1));
  h.order.assign(static_cast<std::size_t>(n), 0);

  distributed::Job job;
  job.kind = distributed::kJobCluster;
  job.dims[0] = n;
  job.dims[1] = rows ? table.cols : table.rows;
  job.metric = d.metric_code;
  job.linkage = request.linkage_code;
  job.threads = request.threads;
  distributed::AnnounceJob(job);
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  int status = 0;
  ClusterRowsMpi(job.dims, items, &job.metric, &job.linkage, merge.data(), height.data(),
                 h.order.data(), &job.threads, &world, &status);
  CheckStatus(status, std::string(what) + "'");
  TakeTree(h, merge, height, what);
}

void AgglomerateBothWays(const ClusteringRequest& request, const int* dims, double* data,
                         int* dimension, int* merge, double* height, double* distance,
                         int* row_order, int* col_order) {
  RefuseOptimalOrder(request);
  distributed::Job job;
  job.kind = distributed::kJobTwoWay;
  job.dims[0] = dims[0];
  job.dims[1] = dims[1];
  job.linkage = request.method_code;
  job.threads = request.threads;
  distributed::AnnounceJob(job);
  const MPI_Fint world = MPI_Comm_c2f(MPI_COMM_WORLD);
  int status = 0;
  AglDistancesMpi(dimension, &job.linkage, merge, height, distance, job.dims, row_order, col_order,
                  data, &job.threads, &world, &status);
  CheckStatus(status, "rows' and columns'");
}

}  // namespace heatclust::cli
