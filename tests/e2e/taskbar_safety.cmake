# What Kvarnel must never cost Explorer's taskbar.
add_executable(taskbar_safety_e2e ${CMAKE_CURRENT_LIST_DIR}/taskbar_safety_test.cpp)
target_link_libraries(taskbar_safety_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(taskbar_safety_e2e Kvarnel standin_taskbar msg_spy)
kvarnel_add_test(taskbar_safety_e2e LABELS e2e)
