# SPDX-License-Identifier: MIT
# Host tests of the dendrogram and rectangle entries, included from
# tests/host/CMakeLists.txt.
heatclust_c_host(dlopen_dendrogram)
heatclust_interpreter_test(host_ctypes_dendrogram python NEEDS numpy
  ${CMAKE_CURRENT_LIST_DIR}/test_dendrogram_ctypes.py $<TARGET_FILE:heatclust>)
