# When the running program reads its settings file again.
add_executable(settings_watch_tests ${CMAKE_CURRENT_LIST_DIR}/settings_watch_test.cpp)
target_link_libraries(settings_watch_tests PRIVATE kvarnel_controller GTest::gtest_main)
kvarnel_add_test(settings_watch_tests LABELS unit)
