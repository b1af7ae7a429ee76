# The import of Kvarnel.ini into the settings key, against Wine's registry.
add_executable(settings_import_win_tests ${CMAKE_CURRENT_LIST_DIR}/settings_import_test.cpp)
target_link_libraries(settings_import_win_tests PRIVATE
  kvarnel_settings_import_win kvarnel_check_messages kvarnel_shared_win GTest::gtest_main user32 advapi32)
kvarnel_add_test(settings_import_win_tests LABELS win)
# The ANSI case once more with Wine started under a Russian locale: its ANSI
# code page is then 1251.
add_test(NAME settings_import_win_tests_cp1251
         COMMAND ${CMAKE_COMMAND} -E env LC_ALL=ru_RU.UTF-8 KVARNEL_EXPECT_ACP=1251
                 bash ${KVARNEL_TEST_VERDICT} ${KVARNEL_WINE_RUN}
                 --prefix ${CMAKE_BINARY_DIR}/wine/settings_import_win_tests_cp1251
                 $<TARGET_FILE:settings_import_win_tests> --gtest_filter=*Ansi*)
set_tests_properties(settings_import_win_tests_cp1251 PROPERTIES LABELS win TIMEOUT 900)
# The import's staged write: refusals part-way, kills, unchanged files.
add_executable(staged_store_win_tests ${CMAKE_CURRENT_LIST_DIR}/staged_store_test.cpp)
target_link_libraries(staged_store_win_tests PRIVATE
  kvarnel_settings_import_win kvarnel_shared_win GTest::gtest_main user32 advapi32)
kvarnel_add_test(staged_store_win_tests LABELS win)
