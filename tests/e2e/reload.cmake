# Kvarnel.ini saved while Kvarnel runs.
add_executable(reload_e2e ${CMAKE_CURRENT_LIST_DIR}/reload_test.cpp)
target_link_libraries(reload_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(reload_e2e Kvarnel standin_taskbar msg_spy)
# Its tests mostly wait for the program and for Wine: two shards side by side.
kvarnel_add_test(reload_e2e LABELS e2e SHARDS 2)
