// SPDX-License-Identifier: MIT
#include "distributed/internal/closest_reduction.h"

#include <cstddef>

namespace heatclust::distributed {
namespace {

// Builds the MPI datatype and operator that reduce arrays of pairs, element by element, to the
// least value, ties going to the lower first position. A negative first marks an empty offer,
// which loses to a real one, so a rank without a candidate can still join the collective call.
bool Closer(const ClosestPair& x, const ClosestPair& y) {
  if (x.first < 0) return false;
  if (y.first < 0) return true;
  return x.value < y.value || (x.value == y.value && x.first < y.first);
}

// The operation's signature is MPI's.
void KeepCloser(void* in, void* inout, int* count, MPI_Datatype* /*type*/) {
  const auto* offered = static_cast<const ClosestPair*>(in);
  auto* kept = static_cast<ClosestPair*>(inout);
  for (int i = 0; i < *count; ++i) {
    if (Closer(offered[i], kept[i])) kept[i] = offered[i];
  }
}

}  // namespace

ClosestReduction::ClosestReduction() {
  const int lengths[3] = {1, 1, 1};
  const MPI_Aint offsets[3] = {offsetof(ClosestPair, value), offsetof(ClosestPair, first),
                               offsetof(ClosestPair, second)};
  MPI_Datatype fields[3] = {MPI_DOUBLE, MPI_INT, MPI_INT};
  MPI_Datatype packed = MPI_DATATYPE_NULL;
  MPI_Type_create_struct(3, lengths, offsets, fields, &packed);
  // The extent must equal sizeof(ClosestPair), tail padding included, or ReduceEach would find
  // pairs[1] and later elements at the wrong offset.
  MPI_Type_create_resized(packed, 0, sizeof(ClosestPair), &type_);
  MPI_Type_free(&packed);
  MPI_Type_commit(&type_);
  // The 1 declares the operation commutative, leaving MPI free to reorder the offers.
  MPI_Op_create(&KeepCloser, 1, &op_);
}

ClosestReduction::~ClosestReduction() {
  MPI_Op_free(&op_);
  MPI_Type_free(&type_);
}

ClosestPair ClosestReduction::Reduce(const ClosestPair& mine, MPI_Comm comm) const {
  ClosestPair result = mine;
  MPI_Allreduce(&mine, &result, 1, type_, op_, comm);
  return result;
}

void ClosestReduction::ReduceEach(ClosestPair* pairs, int count, MPI_Comm comm) const {
  MPI_Allreduce(MPI_IN_PLACE, pairs, count, type_, op_, comm);
}

}  // namespace heatclust::distributed
