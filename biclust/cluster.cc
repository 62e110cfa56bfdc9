// SPDX-License-Identifier: MIT
#include "biclust/cluster.h"

// Defined out of line so that the destructor is one exported symbol that
// direct callers and the library share.
ax::Cluster::~Cluster() = default;
