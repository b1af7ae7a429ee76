# Kvarnel's own clock windows in one process with a taskbar of the test's
# own: what they hold over many reloads and taskbar rebuilds.
add_executable(overlay_win_tests ${CMAKE_CURRENT_LIST_DIR}/overlay_windows_test.cpp)
target_include_directories(overlay_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(overlay_win_tests PRIVATE kvarnel_overlay_win kvarnel_probes GTest::gtest_main)
kvarnel_add_test(overlay_win_tests LABELS win)
