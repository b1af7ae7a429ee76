# The clock inside Explorer, under Wine: the loader and font cache against the
# registry, and the painter against a window that plays the notification area.
add_executable(clock_settings_win_tests ${CMAKE_CURRENT_LIST_DIR}/clock_settings_test.cpp)
target_include_directories(clock_settings_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(clock_settings_win_tests PRIVATE
  kvarnel_clock_render_win kvarnel_clock_settings_win GTest::gtest_main shlwapi)
kvarnel_add_test(clock_settings_win_tests LABELS win)

add_executable(clock_painter_win_tests ${CMAKE_CURRENT_LIST_DIR}/clock_painter_test.cpp)
target_include_directories(clock_painter_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(clock_painter_win_tests PRIVATE
  kvarnel_clock_render_win kvarnel_clock_settings_win GTest::gtest_main shlwapi)
kvarnel_add_test(clock_painter_win_tests LABELS win)

# The clock window procedure with the library's own takeover and release,
# built into the test program together with the test's stand-in windows.
add_executable(clock_window_win_tests ${CMAKE_CURRENT_LIST_DIR}/clock_window_test.cpp
  ${PROJECT_SOURCE_DIR}/hook/hook_win.cpp ${PROJECT_SOURCE_DIR}/hook/clock_window_win.cpp)
target_include_directories(clock_window_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(clock_window_win_tests PRIVATE KVARNEL_HOOK_FILE="clock_window_win_tests.exe")
target_link_libraries(clock_window_win_tests PRIVATE
  kvarnel_clock_render_win kvarnel_clock_settings_win GTest::gtest_main shlwapi)
kvarnel_add_test(clock_window_win_tests LABELS win)

# The same with every allocation failing in turn (the program replaces the
# global operator new, so it stands alone).
add_executable(clock_no_memory_win_tests ${CMAKE_CURRENT_LIST_DIR}/clock_no_memory_test.cpp
  ${PROJECT_SOURCE_DIR}/hook/hook_win.cpp ${PROJECT_SOURCE_DIR}/hook/clock_window_win.cpp)
target_include_directories(clock_no_memory_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(clock_no_memory_win_tests PRIVATE KVARNEL_HOOK_FILE="clock_no_memory_win_tests.exe")
target_link_libraries(clock_no_memory_win_tests PRIVATE
  kvarnel_clock_render_win kvarnel_clock_settings_win GTest::gtest_main shlwapi)
kvarnel_add_test(clock_no_memory_win_tests LABELS win)
