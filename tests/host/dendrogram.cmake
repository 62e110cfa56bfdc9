# Host tests of the dendrogram and rectangle entries, included from
# tests/host/CMakeLists.txt.
add_executable(dlopen_dendrogram ${CMAKE_CURRENT_LIST_DIR}/dlopen_dendrogram.c)
target_link_libraries(dlopen_dendrogram PRIVATE ${CMAKE_DL_LIBS})
target_include_directories(dlopen_dendrogram PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(dlopen_dendrogram PRIVATE -Wall -Wextra -ffp-contract=off)
add_test(NAME host_dlopen_dendrogram COMMAND dlopen_dendrogram $<TARGET_FILE:heatclust>)

heatclust_interpreter_test(host_ctypes_dendrogram python NEEDS numpy
  ${CMAKE_CURRENT_LIST_DIR}/test_dendrogram_ctypes.py $<TARGET_FILE:heatclust>)
