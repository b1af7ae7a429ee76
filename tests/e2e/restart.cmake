# Explorer restarts while Kvarnel runs (the settings file's restart option).
add_executable(restart_e2e ${CMAKE_CURRENT_LIST_DIR}/restart_test.cpp)
target_link_libraries(restart_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(restart_e2e Kvarnel standin_taskbar msg_spy)
# Its tests mostly wait for the program and for Wine: two shards side by side.
kvarnel_add_test(restart_e2e LABELS e2e SHARDS 2)
