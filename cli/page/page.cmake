# SPDX-License-Identifier: MIT
# The interactive page (-o map.html): its writer, and its HTML, CSS and
# JavaScript sources embedded into the tool at build time.
find_package(ZLIB REQUIRED)
set(HEATCLUST_PAGE_ASSETS
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/page.html
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/page.css)
# The script's ES modules, each after those it imports; the last one starts
# the page. The build joins them into one script (embed_assets.cmake), so
# the page needs no bundler and stays one offline file.
set(HEATCLUST_PAGE_MODULES
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/values.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/trees.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/blocks.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/axis.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/layout.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/paint.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/layers.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/drawing.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/svg_context.js
  ${CMAKE_CURRENT_SOURCE_DIR}/page/assets/interaction.js)
string(REPLACE ";" "|" HEATCLUST_PAGE_ASSET_LIST "${HEATCLUST_PAGE_ASSETS}")
string(REPLACE ";" "|" HEATCLUST_PAGE_MODULE_LIST "${HEATCLUST_PAGE_MODULES}")
set(HEATCLUST_PAGE_ASSETS_CC ${CMAKE_CURRENT_BINARY_DIR}/page_assets.cc)
add_custom_command(
  OUTPUT ${HEATCLUST_PAGE_ASSETS_CC}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${HEATCLUST_PAGE_ASSETS_CC}
          "-DASSETS=${HEATCLUST_PAGE_ASSET_LIST}" "-DMODULES=${HEATCLUST_PAGE_MODULE_LIST}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/page/embed_assets.cmake
  DEPENDS ${HEATCLUST_PAGE_ASSETS} ${HEATCLUST_PAGE_MODULES}
          ${CMAKE_CURRENT_SOURCE_DIR}/page/embed_assets.cmake
  COMMENT "Embedding the page's HTML, CSS and JavaScript"
  VERBATIM)
heatclust_cli_library(heatclust_cli_page
  page/page_input_from_clustering.cc
  page/page_writer.cc
  page/value_encoding.cc
  page/zlib_stream.cc
  ${HEATCLUST_PAGE_ASSETS_CC})
target_link_libraries(heatclust_cli_page PUBLIC heatclust_cli_picture ZLIB::ZLIB)
