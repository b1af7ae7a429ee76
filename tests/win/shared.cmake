# The shared registry accessors and the hook library's exports, under Wine.
add_executable(registry_win_tests ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp)
target_link_libraries(registry_win_tests PRIVATE kvarnel_shared_win GTest::gtest_main advapi32)
kvarnel_add_test(registry_win_tests LABELS win)

add_executable(hook_win_tests ${CMAKE_CURRENT_LIST_DIR}/hook_test.cpp)
target_include_directories(hook_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(hook_win_tests PRIVATE kvarnel_hook kvarnel_shared GTest::gtest_main user32)
kvarnel_add_test(hook_win_tests LABELS win)

# The hook library loaded at run time, so that a test can see it unload.
add_executable(library_reference_win_tests ${CMAKE_CURRENT_LIST_DIR}/library_reference_test.cpp)
target_include_directories(library_reference_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(library_reference_win_tests PRIVATE KVARNEL_HOOK_FILE="${KVARNEL_HOOK_NAME}.dll")
target_link_libraries(library_reference_win_tests PRIVATE kvarnel_shared GTest::gtest_main user32)
add_dependencies(library_reference_win_tests kvarnel_hook)
kvarnel_add_test(library_reference_win_tests LABELS win)

# Other zones' wall clocks against Wine's own conversion, in every zone.
add_executable(time_zones_win_tests ${CMAKE_CURRENT_LIST_DIR}/time_zones_test.cpp)
target_include_directories(time_zones_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(time_zones_win_tests PRIVATE kvarnel_shared_win GTest::gtest_main advapi32)
kvarnel_add_test(time_zones_win_tests LABELS win)
