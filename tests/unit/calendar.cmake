# The calendar's portable rules: grid dates, geometry and titles
# (month_grid), placement, and the layout arithmetic of its controls
# (resizer_layout).
add_executable(calendar_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/month_grid_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resizer_layout_test.cpp)
target_link_libraries(calendar_unit_tests PRIVATE kvarnel_calendar GTest::gtest_main)
kvarnel_add_test(calendar_unit_tests LABELS unit)
