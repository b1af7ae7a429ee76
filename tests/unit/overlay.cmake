# Where a clock window of our own stands over a taskbar, and when it stands aside.
add_executable(overlay_unit_tests ${CMAKE_CURRENT_LIST_DIR}/overlay_layout_test.cpp)
target_link_libraries(overlay_unit_tests PRIVATE kvarnel_overlay GTest::gtest_main)
kvarnel_add_test(overlay_unit_tests LABELS unit)
