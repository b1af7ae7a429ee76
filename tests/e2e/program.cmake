# Kvarnel.exe as its users start it: the settings file it chooses, its
# command line, start with Windows and its menu, run from copies of our
# binaries in folders of their own.
add_executable(program_e2e ${CMAKE_CURRENT_LIST_DIR}/program_test.cpp)
target_link_libraries(program_e2e PRIVATE kvarnel_e2e_rig shell32 GTest::gtest_main)
add_dependencies(program_e2e Kvarnel KvarnelCheck standin_taskbar msg_spy command_stub)
kvarnel_add_test(program_e2e LABELS e2e)

# Kvarnel's menu in the calendar and what each of its commands starts.
add_executable(menu_e2e ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp)
target_link_libraries(menu_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(menu_e2e Kvarnel KvarnelCheck standin_taskbar msg_spy command_stub)
kvarnel_add_test(menu_e2e LABELS e2e)
