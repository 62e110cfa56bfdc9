# SPDX-License-Identifier: MIT
# Debian packages with CPack (`cpack -G DEB` in a build configured with
# CMAKE_INSTALL_PREFIX=/usr, which scripts/package_deb.sh does), one per
# install component:
#   libheatclust0     runtime      the shared library with its SONAME link
#   libheatclust-dev  development  headers, the libheatclust.so link, the
#                                  CMake package and heatclust.pc
#   heatclust         tool         the command-line tool
# Each carries /usr/share/doc/<package>/copyright, which a component
# install alone adds, so a plain `cmake --install` leaves them out.
set(CPACK_PACKAGE_NAME heatclust)
set(CPACK_PACKAGE_VENDOR "the heatclust developers")
set(CPACK_PACKAGE_CONTACT "the heatclust developers <heatclust@localhost.invalid>")
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it before each
# package's own synopsis (the first line of its description below).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
if(NOT TARGET heatclust_cli)
  set(CPACK_COMPONENTS_ALL runtime development)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost.invalid/heatclust")
# The packages' dependencies on the C++ runtime, cairo, pango and zlib come
# from dpkg-shlibdeps; the library's own package is found among the ones
# built here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")

set(HEATCLUST_DEB_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libheatclust${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader's cache is refreshed by dpkg's ldconfig trigger, as Debian's
# own library packages do.
file(WRITE ${PROJECT_BINARY_DIR}/deb-runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/deb-runtime/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
 "heatclust library: exact clustering for clustered heat maps
libheatclust computes what a clustered heat map shows: the two-way or
one-dimension agglomerative clustering of a matrix's rows and columns
(R's hclust methods), leaf orders, dendrogram line matrices, cuts, colour
limits and cluster rectangles, with the same bits on every machine. Hosts
call its C interface with pointers to buffers they own.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libheatclust-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libheatclust${PROJECT_VERSION_MAJOR} (= ${HEATCLUST_DEB_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
 "heatclust library: development files
The C header interface/heatclust.h and the library's public C++ headers,
the CMake package (find_package(heatclust) gives heatclust::heatclust) and
the pkg-config file heatclust.pc.")
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME heatclust)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION science)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS
  "libheatclust${PROJECT_VERSION_MAJOR} (= ${HEATCLUST_DEB_VERSION})")
set(CPACK_DEBIAN_TOOL_DESCRIPTION
 "clustered heat maps from the command line
heatclust reads a numeric matrix (CSV, TSV), clusters its rows and columns
and draws the clustered heat map as SVG, PNG, PDF or an interactive page,
with the clustering as JSON, CSV, Newick or CDT/GTR/ATR.")

# The Debian copyright files, in the machine-readable format.
foreach(component IN ITEMS runtime development tool)
  string(TOUPPER ${component} upper)
  set(HEATCLUST_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright-${component})
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit)
  string(REGEX REPLACE "\n\n" "\n .\n" mit "${mit}")
  string(REGEX REPLACE "\n([^ ])" "\n \\1" mit "${mit}")
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: heatclust

Files: *
Copyright: 2026-2027 the heatclust developers
License: MIT
 ${mit}")
  if(component STREQUAL "tool")
    string(APPEND text "
Files: cli/view/colors/colormap_tables.cc
Copyright: viridis, magma: Nathaniel J. Smith, Stefan van der Walt, Eric Firing;
 cividis: 2012- Matplotlib Development Team (table by Jamie R. Nunez,
 Christopher R. Anderton, Ryan S. Renslow); greys, rdbu, rdylbu: 2002 Cynthia
 Brewer, Mark Harrower, and The Pennsylvania State University
License: CC0-1.0 AND LicenseRef-Matplotlib AND LicenseRef-ColorBrewer
 The texts are in /usr/share/doc/heatclust/LICENSES/ (CC0-1.0.txt,
 LicenseRef-Matplotlib.txt, LicenseRef-ColorBrewer.txt). This product
 includes color specifications and designs developed by Cynthia Brewer
 (http://colorbrewer.org/).
")
  endif()
  file(WRITE ${HEATCLUST_COPYRIGHT} "${text}")
  install(FILES ${HEATCLUST_COPYRIGHT} RENAME copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
