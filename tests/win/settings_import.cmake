# The import of Kvarnel.ini into the settings key, against Wine's registry.
add_executable(settings_import_win_tests ${CMAKE_CURRENT_LIST_DIR}/settings_import_test.cpp)
target_link_libraries(settings_import_win_tests PRIVATE
  kvarnel_settings_import_win kvarnel_shared_win GTest::gtest_main user32 advapi32)
kvarnel_add_test(settings_import_win_tests LABELS win)
