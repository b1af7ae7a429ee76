# The calendar that a left click on the stand-in's clock toggles.
add_executable(calendar_e2e ${CMAKE_CURRENT_LIST_DIR}/calendar_test.cpp)
target_link_libraries(calendar_e2e PRIVATE kvarnel_e2e_rig kvarnel_shared_win GTest::gtest_main)
add_dependencies(calendar_e2e Kvarnel standin_taskbar msg_spy)
kvarnel_add_test(calendar_e2e LABELS e2e)
