# SPDX-License-Identifier: MIT
# `cmake --install`: the shared library with its SONAME links, the headers
# under <prefix>/include/heatclust/<folder>/ (they include one another as
# "interface/export.h", "views/matrix2d.h", ...), the command-line tool, a
# CMake package (find_package(heatclust) -> heatclust::heatclust), a
# pkg-config file (heatclust.pc) and the licenses. Each rule belongs to the
# component of the Debian package that carries it (cmake/Package.cmake):
# runtime (libheatclust0), development (libheatclust-dev), tool (heatclust).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(HEATCLUST_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/heatclust)

install(TARGETS heatclust EXPORT heatclustTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

foreach(folder IN LISTS HEATCLUST_LIBRARY_FOLDERS)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    # Only the public headers: what sits in a folder's internal/ is the
    # implementation, which a consumer cannot link against.
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/heatclust/${folder}
      COMPONENT development
      FILES_MATCHING PATTERN "*.h"
      PATTERN "internal" EXCLUDE)
  endif()
endforeach()

if(TARGET heatclust_cli)
  set_target_properties(heatclust_cli PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS heatclust_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()

install(EXPORT heatclustTargets NAMESPACE heatclust:: DESTINATION ${HEATCLUST_INSTALL_CMAKEDIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/heatclustConfig.cmake.in
  ${PROJECT_BINARY_DIR}/heatclustConfig.cmake
  INSTALL_DESTINATION ${HEATCLUST_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/heatclustConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/heatclustConfig.cmake
              ${PROJECT_BINARY_DIR}/heatclustConfigVersion.cmake
  DESTINATION ${HEATCLUST_INSTALL_CMAKEDIR} COMPONENT development)

# The .pc file finds its prefix from where it lies, so the tree may be
# installed under any --prefix.
file(RELATIVE_PATH HEATCLUST_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/heatclust.pc.in ${PROJECT_BINARY_DIR}/heatclust.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/heatclust.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# The licenses: MIT for the project, and the colour-map tables' own, which
# the tool carries (docs/licenses.md).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/LICENSES/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/LICENSES
  COMPONENT tool)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
