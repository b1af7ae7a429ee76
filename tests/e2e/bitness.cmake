# Kvarnel.exe of the other bitness against this tree's stand-in taskbar: the
# 32-bit build against the 64-bit taskbar, and the other way round. It needs
# the other tree built (the test command builds both first).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(other_tree win32)
else()
  set(other_tree win64)
endif()
add_executable(bitness_e2e ${CMAKE_CURRENT_LIST_DIR}/bitness_test.cpp)
target_compile_definitions(bitness_e2e PRIVATE KVARNEL_OTHER_TREE="${other_tree}")
target_link_libraries(bitness_e2e PRIVATE kvarnel_e2e_rig GTest::gtest_main)
add_dependencies(bitness_e2e standin_taskbar)
kvarnel_add_test(bitness_e2e LABELS e2e)
