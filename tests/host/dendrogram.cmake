# Host tests of the dendrogram and rectangle entries, included from
# tests/host/CMakeLists.txt.
add_executable(dlopen_dendrogram ${CMAKE_CURRENT_LIST_DIR}/dlopen_dendrogram.c)
target_link_libraries(dlopen_dendrogram PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(dlopen_dendrogram PRIVATE -Wall -Wextra -ffp-contract=off)
add_test(NAME host_dlopen_dendrogram COMMAND dlopen_dendrogram $<TARGET_FILE:heatclust>)

add_test(NAME host_ctypes_dendrogram
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_host_test.sh python
          ${CMAKE_CURRENT_LIST_DIR}/test_dendrogram_ctypes.py $<TARGET_FILE:heatclust>)
set_tests_properties(host_ctypes_dendrogram PROPERTIES SKIP_RETURN_CODE 77)
