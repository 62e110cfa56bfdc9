# SPDX-License-Identifier: MIT
# heatclust_version_script(<export list> <output map>)
#
# Turns the export list (one name a line: a plain C name, or a demangled C++
# signature as c++filt prints it) into a GNU ld version script that makes
# exactly those symbols global and every other symbol local.
function(heatclust_version_script list_file map_file)
  file(STRINGS ${list_file} lines REGEX "^[^#]")
  set(c_names "")
  set(cxx_names "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "\\(")
      string(APPEND cxx_names "      \"${line}\";\n")
    else()
      string(APPEND c_names "    ${line};\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${map_file} CONTENT
"{
  global:
${c_names}    extern \"C++\" {
${cxx_names}    };
  local: *;
};
" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
endfunction()
