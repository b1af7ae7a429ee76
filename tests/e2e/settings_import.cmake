# Kvarnel.exe with a settings file against the stand-in taskbar: a rejected
# line ends the start before the hook; no file leaves the settings key alone.
add_executable(settings_import_e2e ${CMAKE_CURRENT_LIST_DIR}/settings_import_test.cpp)
target_link_libraries(settings_import_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(settings_import_e2e Kvarnel KvarnelCheck standin_taskbar msg_spy)
kvarnel_add_test(settings_import_e2e LABELS e2e)
# Every settings file under examples/ (the ones the documentation shows) is
# imported through the real program; the test finds them through Wine's Z:
# drive.
target_compile_definitions(settings_import_e2e PRIVATE KVARNEL_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
  KVARNEL_CHECK_CASES="${PROJECT_SOURCE_DIR}/tests/unit/check_cases.txt")
# The ANSI case once more with Wine started under a Russian locale, whose
# ANSI code page is 1251; the programs the test starts inherit it.
add_test(NAME settings_import_e2e_cp1251
         COMMAND ${CMAKE_COMMAND} -E env LC_ALL=ru_RU.UTF-8 KVARNEL_EXPECT_ACP=1251
                 bash ${KVARNEL_TEST_VERDICT} ${KVARNEL_WINE_RUN}
                 --prefix ${CMAKE_BINARY_DIR}/wine/settings_import_e2e_cp1251
                 $<TARGET_FILE:settings_import_e2e> --gtest_filter=*Ansi*)
set_tests_properties(settings_import_e2e_cp1251 PROPERTIES LABELS e2e TIMEOUT 900)
