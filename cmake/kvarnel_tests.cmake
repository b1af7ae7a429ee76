# Test helpers shared by every tree.
#
# Windows test programs run under Wine through scripts/wine-run.sh, one Wine
# process per test program, each in a Wine prefix of its own so that programs
# that need the single-instance windows, the taskbar or the registry can run
# side by side.

set(KVARNEL_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
# A test program passes only when it exits with 0 and googletest's summary
# says that every test ran and passed (see the script).
set(KVARNEL_TEST_VERDICT ${CMAKE_SOURCE_DIR}/scripts/test-verdict.sh)

function(kvarnel_add_gtest_library)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()

# kvarnel_add_test(<target> [LABELS l...] [SERIAL])
function(kvarnel_add_test target)
  cmake_parse_arguments(ARG "SERIAL" "" "LABELS" ${ARGN})
  if(KVARNEL_WINDOWS)
    add_test(NAME ${target}
             COMMAND bash ${KVARNEL_TEST_VERDICT}
                     ${KVARNEL_WINE_RUN} --prefix ${CMAKE_BINARY_DIR}/wine/${target}
                     $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${target} COMMAND bash ${KVARNEL_TEST_VERDICT} $<TARGET_FILE:${target}>)
  endif()
  if(ARG_LABELS)
    set_tests_properties(${target} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if(ARG_SERIAL)
    set_tests_properties(${target} PROPERTIES RUN_SERIAL ON)
  endif()
  set_tests_properties(${target} PROPERTIES TIMEOUT 900)
endfunction()
