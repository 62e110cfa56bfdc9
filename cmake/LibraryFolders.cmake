# The library's subsystem folders: the one list that the build (each
# folder's CMakeLists.txt adds its sources), the installation (each folder's
# public headers) and the checks read. The checks get it from the build
# folder's library_folders.txt, one folder a line.
set(HEATCLUST_LIBRARY_FOLDERS interface views agglomerative palette dendrogram rectangles biclust)
string(JOIN "\n" _heatclust_folder_lines ${HEATCLUST_LIBRARY_FOLDERS})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/library_folders.txt
  CONTENT "${_heatclust_folder_lines}\n" @ONLY)
unset(_heatclust_folder_lines)
