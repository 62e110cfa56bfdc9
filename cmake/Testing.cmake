# SPDX-License-Identifier: MIT
# Ways of registering tests shared by tests/ and fuzz/ (included before
# both when the tests are built). GoogleTest binaries have their own helper,
# heatclust_unit_test, in tests/CMakeLists.txt.

# heatclust_interpreter_test(<name> python|r [NEEDS <module,...>] <script> <args>...):
# a host test run by Debian's interpreter, skipped when it or a module is
# missing. The interpreters are not instrumented, so sanitizer runs pick the
# tests labelled "interpreter" to preload their runtimes.
function(heatclust_interpreter_test name kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NEEDS" "")
  set(needs "")
  if(arg_NEEDS)
    set(needs --needs ${arg_NEEDS})
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run_interpreter.sh ${kind} ${needs}
            ${arg_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS interpreter)
endfunction()

# heatclust_valgrind_test(<name> <program> <args>...): the program under
# valgrind's memcheck (invalid accesses, uninitialised reads, leaks), in an
# uninstrumented build with valgrind installed; nothing otherwise.
find_program(HEATCLUST_VALGRIND valgrind)
function(heatclust_valgrind_test name)
  if(HEATCLUST_VALGRIND AND NOT HEATCLUST_SANITIZE AND NOT HEATCLUST_FUZZ)
    add_test(NAME ${name}
      COMMAND ${HEATCLUST_VALGRIND} --error-exitcode=1 --leak-check=full
              --errors-for-leak-kinds=definite,indirect -q ${ARGN})
  endif()
endfunction()

# heatclust_kernel_test(<test> [<program target>]): the test, whose program
# is the target of the same name unless one is given, runs once more in a
# build with the portable vector kernels (scripts/test.sh's "portable
# kernels" stage, which builds the target kernel_tests and runs the tests
# labelled "kernels"). For tests that drive the vector kernels end to end
# against a literal reference.
add_custom_target(kernel_tests)
function(heatclust_kernel_test test)
  set(program ${test})
  if(ARGC GREATER 1)
    set(program ${ARGV1})
  endif()
  set_property(TEST ${test} APPEND PROPERTY LABELS kernels)
  add_dependencies(kernel_tests ${program})
endfunction()
