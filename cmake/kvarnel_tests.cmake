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
  if(KVARNEL_WINDOWS)
    # Compiled into each program that links gtest_main: no program may end
    # while googletest's watcher thread is still starting (see the file).
    target_sources(gtest_main INTERFACE ${CMAKE_SOURCE_DIR}/tests/rig/settled_threads_win.cpp)
  endif()
endfunction()

# kvarnel_add_test(<target> [LABELS l...] [SERIAL] [SHARDS n])
# With SHARDS, the program's tests are split between n tests named
# <target>_1 to <target>_n (googletest's own sharding: each shard runs every
# n-th test), which run side by side: a program whose tests mostly wait for
# Wine then ends sooner, and each shard must run a test to pass.
function(kvarnel_add_test target)
  cmake_parse_arguments(ARG "SERIAL" "SHARDS" "LABELS" ${ARGN})
  if(NOT ARG_SHARDS)
    kvarnel_add_test_run(${target} ${target})
    set(names ${target})
  else()
    set(names "")
    foreach(shard RANGE 1 ${ARG_SHARDS})
      kvarnel_add_test_run(${target}_${shard} ${target})
      math(EXPR index "${shard} - 1")
      set_tests_properties(${target}_${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND names ${target}_${shard})
    endforeach()
  endif()
  foreach(name IN LISTS names)
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    if(ARG_SERIAL)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  endforeach()
endfunction()

# One test `name` that runs the program of `target`, under Wine in a prefix
# of its own in the Windows trees.
function(kvarnel_add_test_run name target)
  if(KVARNEL_WINDOWS)
    add_test(NAME ${name}
             COMMAND bash ${KVARNEL_TEST_VERDICT}
                     ${KVARNEL_WINE_RUN} --prefix ${CMAKE_BINARY_DIR}/wine/${name}
                     $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${name} COMMAND bash ${KVARNEL_TEST_VERDICT} $<TARGET_FILE:${target}>)
  endif()
endfunction()
