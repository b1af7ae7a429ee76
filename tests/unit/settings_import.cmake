# The settings file's line parser: decoding, classification, values, fonts.
add_executable(line_parser_tests ${CMAKE_CURRENT_LIST_DIR}/line_parser_test.cpp)
target_link_libraries(line_parser_tests PRIVATE kvarnel_settings_import kvarnel_shared GTest::gtest_main)
kvarnel_add_test(line_parser_tests LABELS unit)

# The settings file read as lines: encodings, line ends, the bounded buffer.
add_executable(line_reader_tests ${CMAKE_CURRENT_LIST_DIR}/line_reader_test.cpp)
target_link_libraries(line_reader_tests PRIVATE kvarnel_settings_import kvarnel_shared GTest::gtest_main)
kvarnel_add_test(line_reader_tests LABELS unit)
