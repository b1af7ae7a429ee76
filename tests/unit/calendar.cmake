# The calendar's portable rules: grid dates, geometry, titles, placement and
# the layout arithmetic of its controls.
add_executable(calendar_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/calendar_grid_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar_layout_test.cpp)
target_link_libraries(calendar_unit_tests PRIVATE kvarnel_calendar GTest::gtest_main)
kvarnel_add_test(calendar_unit_tests LABELS unit)
