# Clock windows of our own over the stand-in's taskbars without a classic
# clock: Windows 11's, and a second monitor's.
add_executable(overlay_e2e ${CMAKE_CURRENT_LIST_DIR}/overlay_test.cpp)
target_link_libraries(overlay_e2e PRIVATE kvarnel_e2e_rig kvarnel_shared_win GTest::gtest_main)
add_dependencies(overlay_e2e Kvarnel standin_taskbar msg_spy command_stub)
kvarnel_add_test(overlay_e2e LABELS e2e)
