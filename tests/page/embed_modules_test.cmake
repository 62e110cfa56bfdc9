# SPDX-License-Identifier: MIT
# cmake -DEMBED=cli/page/embed_assets.cmake -DWORK=dir -P embed_modules_test.cmake
# The build's joining of the page's modules: what it refuses, with the
# reason, and that what it joins keeps each module's own names its own.
cmake_minimum_required(VERSION 3.16)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/page.html" "<script><!--heatclust:script--></script>")

# embed(<result> <output> <module files>...): runs the embedding.
function(embed result output)
  list(JOIN ARGN "|" modules)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WORK}/out.cc -DASSETS=${WORK}/page.html
                          "-DMODULES=${modules}" -P ${EMBED}
                  RESULT_VARIABLE code ERROR_VARIABLE error)
  # CMake wraps its messages at blanks.
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${error}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/a.js" "// a\nconst hidden = 1;\nexport function twice(x) { return 2 * x + hidden - 1; }\nexport const LIMIT = 3;\n")
file(WRITE "${WORK}/b.js" "// b\nimport {LIMIT, twice} from './a.js';\nconst hidden = 2;\nexport class Box { size() { return twice(LIMIT) + hidden; } }\n")
set(cases
  "a.js,b.js|"
  "b.js,a.js|imports ./a.js, which is not given before it"
  "a.js,missing_name.js|which ./a.js does not export"
  "a.js,multiline.js|on one line"
  "a.js,default.js|is not taken"
  "a.js,again.js|which a module before it exports too")
file(WRITE "${WORK}/missing_name.js" "// m\nimport {thrice} from './a.js';\n")
file(WRITE "${WORK}/multiline.js" "// m\nimport {\n  twice} from './a.js';\n")
file(WRITE "${WORK}/default.js" "// d\nexport default function f() {}\n")
file(WRITE "${WORK}/again.js" "// g\nexport function twice() {}\n")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 order)
  list(GET parts 1 expected)
  string(REPLACE "," ";" order "${order}")
  set(files "")
  foreach(name IN LISTS order)
    list(APPEND files "${WORK}/${name}")
  endforeach()
  embed(code error ${files})
  if(expected STREQUAL "")
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${case}: refused:\n${error}")
    endif()
    file(READ "${WORK}/out.cc" generated)
    # Both modules' private `hidden` stay apart; only the exports are shared.
    foreach(part "const {twice, LIMIT} = (() => {" "const {Box} = (() => {" "return {Box};")
      string(FIND "${generated}" "${part}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${case}: the script lacks '${part}':\n${generated}")
      endif()
    endforeach()
    if(generated MATCHES "\nimport |\nexport ")
      message(FATAL_ERROR "${case}: an import or export is left:\n${generated}")
    endif()
  elseif(code EQUAL 0 OR NOT error MATCHES "${expected}")
    message(FATAL_ERROR "${case}: expected a refusal saying '${expected}', got ${code}:\n${error}")
  endif()
endforeach()
