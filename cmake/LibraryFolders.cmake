# SPDX-License-Identifier: MIT
# HEATCLUST_LIBRARY_FOLDERS: the library's subsystem folders, read from
# cmake/library_folders.txt, the list that scripts read too.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/library_folders.txt HEATCLUST_LIBRARY_FOLDERS
  REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/library_folders.txt)
