# What a save survives: kills, refused writes, held files, folders that come
# and go, files too big.
add_executable(save_safety_e2e ${CMAKE_CURRENT_LIST_DIR}/save_safety_test.cpp)
target_link_libraries(save_safety_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main advapi32)
add_dependencies(save_safety_e2e Kvarnel standin_taskbar msg_spy)
# Its seven tests take 3 to 30 s each (the twenty kills of a 1,000-row import,
# in two tests, the longest) and mostly wait for the program's own times: a
# shard each, so that the program no longer sets the pace of the whole test
# command.
kvarnel_add_test(save_safety_e2e LABELS e2e SHARDS 7)
