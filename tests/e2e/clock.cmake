# The configured clock in the stand-in taskbar.
add_executable(clock_e2e ${CMAKE_CURRENT_LIST_DIR}/clock_test.cpp)
target_link_libraries(clock_e2e PRIVATE kvarnel_e2e_rig kvarnel_shared_win GTest::gtest_main)
add_dependencies(clock_e2e Kvarnel standin_taskbar msg_spy)
kvarnel_add_test(clock_e2e LABELS e2e)
