# The clock's portable rules: line formats, measurement arithmetic, the size
# reply and the time-refresh decision.
add_executable(clock_render_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/line_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time_refresh_test.cpp)
target_link_libraries(clock_render_unit_tests PRIVATE kvarnel_clock_render GTest::gtest_main)
kvarnel_add_test(clock_render_unit_tests LABELS unit)
