# When the running program reads its settings file again.
add_executable(settings_watch_tests ${CMAKE_CURRENT_LIST_DIR}/settings_watch_test.cpp)
target_link_libraries(settings_watch_tests PRIVATE kvarnel_controller GTest::gtest_main)
kvarnel_add_test(settings_watch_tests LABELS unit)

# The command line and the choice of the settings file.
add_executable(command_line_tests ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_choice_test.cpp)
target_link_libraries(command_line_tests PRIVATE kvarnel_controller GTest::gtest_main)
kvarnel_add_test(command_line_tests LABELS unit)
