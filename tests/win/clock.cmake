# The clock inside Explorer, under Wine: the loader and font cache against the
# registry, the painter against a window that plays the notification area,
# and the clock window procedure with the library's own takeover and release.

# clock_win_test(<name> <source> [WITH_HOOK]): WITH_HOOK builds the hook's
# sources into the test program itself, which then plays the library's
# module (the hook names its module by file name).
function(clock_win_test name source)
  cmake_parse_arguments(ARG "WITH_HOOK" "" "" ${ARGN})
  set(sources ${CMAKE_CURRENT_LIST_DIR}/${source})
  if(ARG_WITH_HOOK)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/hook/hook_win.cpp ${PROJECT_SOURCE_DIR}/hook/clock_window_win.cpp)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_WITH_HOOK)
    target_compile_definitions(${name} PRIVATE KVARNEL_HOOK_FILE="${name}.exe")
  endif()
  target_link_libraries(${name} PRIVATE
    kvarnel_clock_render_win kvarnel_clock_settings_win GTest::gtest_main shlwapi)
  kvarnel_add_test(${name} LABELS win)
endfunction()

clock_win_test(clock_settings_win_tests clock_settings_test.cpp)
clock_win_test(clock_painter_win_tests clock_painter_test.cpp)
clock_win_test(clock_window_win_tests clock_window_test.cpp WITH_HOOK)
# Every allocation failing in turn: the program replaces the global operator
# new, so it stands alone.
clock_win_test(clock_no_memory_win_tests clock_no_memory_test.cpp WITH_HOOK)
# Fonts at a scaled screen's DPI: the program sets LogPixels in its own
# prefix and runs itself again.
clock_win_test(clock_dpi_win_tests clock_dpi_test.cpp WITH_HOOK)
