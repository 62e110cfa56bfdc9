// SPDX-License-Identifier: MIT
#include "distributed/internal/replicated_data.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace heatclust::distributed {
namespace {

// MPI counts are ints: a large matrix goes in pieces.
void BroadcastValues(double* values, std::size_t count, MPI_Comm comm) {
  // 2^26 doubles are 512 MiB a piece, and the count fits an int. A count of 2^26 + 5 takes two
  // broadcasts, of 2^26 and of 5 values; a count of 0 takes none. Every rank must pass the same
  // count, or the ranks would make different numbers of collective calls.
  constexpr std::size_t kPiece = std::size_t{1} << 26;
  for (std::size_t done = 0; done < count; done += kPiece) {
    const std::size_t piece = std::min(kPiece, count - done);
    MPI_Bcast(values + done, static_cast<int>(piece), MPI_DOUBLE, 0, comm);
  }
}

}  // namespace

int ReplicateData(double* data, std::size_t count, MPI_Comm comm, std::vector<double>& copy,
                  double** values) {
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(comm, &rank);
  MPI_Comm_size(comm, &ranks);
  bool failed = false;
  if (rank != 0) {
    try {
      copy.assign(count, 0.0);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const std::length_error&) {
      failed = true;
    }
  }
  // A rank that failed offers its own number and the others offer the size, so the minimum is the
  // lowest failed rank: with 4 ranks and failures on 2 and 3, min(4, 4, 2, 3) = 2. This has to be
  // settled before the broadcast, which a rank returning alone would leave the others waiting in.
  const int mine = failed ? rank : ranks;
  int first_failed = ranks;
  MPI_Allreduce(&mine, &first_failed, 1, MPI_INT, MPI_MIN, comm);
  if (first_failed < ranks) return first_failed;
  *values = rank == 0 ? data : copy.data();
  BroadcastValues(*values, count, comm);
  return ranks;
}

}  // namespace heatclust::distributed
