# The shared registry accessors and the hook library's exports, under Wine.
add_executable(registry_win_tests ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp)
target_link_libraries(registry_win_tests PRIVATE kvarnel_shared_win GTest::gtest_main advapi32)
kvarnel_add_test(registry_win_tests LABELS win)

add_executable(hook_win_tests ${CMAKE_CURRENT_LIST_DIR}/hook_test.cpp)
target_include_directories(hook_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(hook_win_tests PRIVATE kvarnel_hook kvarnel_shared GTest::gtest_main user32)
kvarnel_add_test(hook_win_tests LABELS win)
