# The settings file's line parser: decoding, classification, values, fonts.
add_executable(line_parser_tests ${CMAKE_CURRENT_LIST_DIR}/line_parser_test.cpp)
target_link_libraries(line_parser_tests PRIVATE kvarnel_settings_import kvarnel_shared GTest::gtest_main)
kvarnel_add_test(line_parser_tests LABELS unit)

# The settings file read as lines: encodings, line ends, the bounded buffer.
add_executable(line_reader_tests ${CMAKE_CURRENT_LIST_DIR}/line_reader_test.cpp)
target_link_libraries(line_reader_tests PRIVATE kvarnel_settings_import kvarnel_shared GTest::gtest_main)
kvarnel_add_test(line_reader_tests LABELS unit)

# Every message of the checker's table is listed in the settings reference
# (natively: the table is the same in every build).
if(NOT KVARNEL_WINDOWS)
  add_executable(messages_documented_tests ${PROJECT_SOURCE_DIR}/tests/docs/messages_documented_test.cpp)
  target_link_libraries(messages_documented_tests PRIVATE kvarnel_settings_import GTest::gtest_main)
  target_compile_definitions(messages_documented_tests PRIVATE
    KVARNEL_SETTINGS_DOC="${PROJECT_SOURCE_DIR}/docs/settings.md")
  kvarnel_add_test(messages_documented_tests LABELS unit)
endif()

# The words of the rejection box for a rejected line.
add_executable(rejection_tests ${CMAKE_CURRENT_LIST_DIR}/rejection_test.cpp)
target_link_libraries(rejection_tests PRIVATE kvarnel_settings_import kvarnel_shared GTest::gtest_main)
kvarnel_add_test(rejection_tests LABELS unit)
