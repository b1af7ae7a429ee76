# The stand-in taskbar's looks of the demo, the preview and the gallery.
add_executable(standin_looks_e2e ${CMAKE_CURRENT_LIST_DIR}/standin_looks_test.cpp)
target_link_libraries(standin_looks_e2e PRIVATE kvarnel_e2e_rig kvarnel_shared_win GTest::gtest_main)
add_dependencies(standin_looks_e2e standin_taskbar)
kvarnel_add_test(standin_looks_e2e LABELS e2e)
