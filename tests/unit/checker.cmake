# The settings checker, run as the program the user runs (natively; the
# Windows build of it is started by the end-to-end tests).
if(NOT KVARNEL_WINDOWS)
  add_executable(settings_check_tests ${CMAKE_CURRENT_LIST_DIR}/settings_check_test.cpp)
  target_include_directories(settings_check_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(settings_check_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(settings_check_tests PRIVATE KVARNEL_CHECK_PATH="$<TARGET_FILE:kvarnel-check>"
    KVARNEL_CHECK_CASES="${CMAKE_CURRENT_LIST_DIR}/check_cases.txt")
  add_dependencies(settings_check_tests kvarnel-check)
  kvarnel_add_test(settings_check_tests LABELS unit)
endif()

# The checker's report: written as the file is read.
add_executable(check_report_tests ${CMAKE_CURRENT_LIST_DIR}/check_report_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/check_zones_test.cpp)
target_link_libraries(check_report_tests PRIVATE kvarnel_settings_check GTest::gtest_main)
kvarnel_add_test(check_report_tests LABELS unit)

# The checker's height warning, with a measurer that answers as told.
add_executable(settings_check_height_tests ${CMAKE_CURRENT_LIST_DIR}/settings_check_height_test.cpp)
target_include_directories(settings_check_height_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(settings_check_height_tests PRIVATE kvarnel_settings_check GTest::gtest_main)
kvarnel_add_test(settings_check_height_tests LABELS unit)

# Terminal cells of a character, from the generated Unicode table.
add_executable(terminal_cells_tests ${CMAKE_CURRENT_LIST_DIR}/terminal_cells_test.cpp)
target_link_libraries(terminal_cells_tests PRIVATE kvarnel_settings_check GTest::gtest_main)
kvarnel_add_test(terminal_cells_tests LABELS unit)

# Every message of the checker's table is listed in the settings reference
# (natively: the table is the same in every build).
if(NOT KVARNEL_WINDOWS)
  add_executable(messages_documented_tests ${PROJECT_SOURCE_DIR}/tests/docs/messages_documented_test.cpp)
  target_link_libraries(messages_documented_tests PRIVATE kvarnel_check_messages GTest::gtest_main)
  target_compile_definitions(messages_documented_tests PRIVATE
    KVARNEL_SETTINGS_DOC="${PROJECT_SOURCE_DIR}/docs/settings.md")
  kvarnel_add_test(messages_documented_tests LABELS unit)
endif()

# The words of the rejection box for a rejected line.
add_executable(rejection_tests ${CMAKE_CURRENT_LIST_DIR}/rejection_test.cpp)
target_link_libraries(rejection_tests PRIVATE kvarnel_check_messages kvarnel_shared GTest::gtest_main)
kvarnel_add_test(rejection_tests LABELS unit)
