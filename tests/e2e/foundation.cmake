# The end-to-end rig and the controller/hook tests against the stand-in taskbar.
add_library(kvarnel_e2e_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/rig_win.cpp)
target_include_directories(kvarnel_e2e_rig PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kvarnel_e2e_rig PUBLIC kvarnel_shared kvarnel_probes user32 gdi32 advapi32)

add_executable(controller_hook_e2e ${CMAKE_CURRENT_LIST_DIR}/controller_hook_test.cpp)
target_link_libraries(controller_hook_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
# The programs the tests start must be built with them.
add_dependencies(controller_hook_e2e Kvarnel standin_taskbar msg_spy)
kvarnel_add_test(controller_hook_e2e LABELS e2e)
