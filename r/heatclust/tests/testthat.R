library(testthat)
library(heatclust)

test_check("heatclust")
