# The clock worked hard and long, and fed hostile registry values and
# settings files: nothing grows, nothing crashes.
add_executable(endurance_e2e ${CMAKE_CURRENT_LIST_DIR}/endurance_test.cpp)
target_link_libraries(endurance_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(endurance_e2e Kvarnel standin_taskbar msg_spy)
# One shard a test: each works the clock for a long while on its own.
kvarnel_add_test(endurance_e2e LABELS e2e SHARDS 3)

add_executable(hostile_input_e2e ${CMAKE_CURRENT_LIST_DIR}/hostile_input_test.cpp)
target_link_libraries(hostile_input_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main advapi32)
add_dependencies(hostile_input_e2e Kvarnel standin_taskbar msg_spy)
kvarnel_add_test(hostile_input_e2e LABELS e2e)
