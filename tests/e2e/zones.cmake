# Texts in other zones on the real clock, the computer's zone set through TZ
# and the moment held, across changes of summer time; the stage runs the
# 64-bit programs.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME zones_e2e COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/zones_e2e.sh $<TARGET_FILE_DIR:screenshot>)
  set_tests_properties(zones_e2e PROPERTIES LABELS e2e TIMEOUT 600)
endif()
