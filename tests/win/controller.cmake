# The controller's message loop and its watch of the settings file's folder.
add_executable(settings_watch_win_tests ${CMAKE_CURRENT_LIST_DIR}/settings_watch_test.cpp)
target_include_directories(settings_watch_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(settings_watch_win_tests PRIVATE kvarnel_controller_win GTest::gtest_main)
kvarnel_add_test(settings_watch_win_tests LABELS win)
