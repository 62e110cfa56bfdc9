# SPDX-License-Identifier: MIT
library(testthat)
library(heatclust)

test_check("heatclust")
