// SPDX-License-Identifier: MIT
// heatclust: draws the clustered heat map of a numeric table as SVG, PNG,
// PDF or an interactive page, and writes the clustering behind it on request.
#include "cli/app/tool.h"

int main(int argc, char** argv) { return heatclust::cli::RunTool(argc, argv); }
