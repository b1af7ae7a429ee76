# The clock's portable loader rules: the font requests and the row spacing.
add_executable(clock_settings_unit_tests
  ${CMAKE_CURRENT_LIST_DIR}/font_request_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_spacing_test.cpp)
target_link_libraries(clock_settings_unit_tests PRIVATE kvarnel_clock_settings GTest::gtest_main)
kvarnel_add_test(clock_settings_unit_tests LABELS unit)
