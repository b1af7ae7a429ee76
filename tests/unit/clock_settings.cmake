# The clock's stored line and font values and the font request rules.
add_executable(clock_settings_unit_tests ${CMAKE_CURRENT_LIST_DIR}/clock_values_test.cpp)
target_link_libraries(clock_settings_unit_tests PRIVATE kvarnel_clock_settings GTest::gtest_main)
kvarnel_add_test(clock_settings_unit_tests LABELS unit)
