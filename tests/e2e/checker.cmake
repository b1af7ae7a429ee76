# KvarnelCheck.exe started as a user starts it: from a pipe, a terminal, and
# as by a double click (its own console, waiting for Enter).
math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
add_test(NAME checker_console
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/checker_console.sh ${KVARNEL_SHIPPED_CHECKER}
                 ${bits})
set_tests_properties(checker_console PROPERTIES LABELS e2e TIMEOUT 300)

# The height warning's figures against the preview's picture at 100 % and
# 150 %. The preview runs the 64-bit build, so the 64-bit tree tests it.
if(bits EQUAL 64)
  add_test(NAME checker_scale COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/checker_scale.sh)
  set_tests_properties(checker_scale PROPERTIES LABELS e2e TIMEOUT 600)
endif()
