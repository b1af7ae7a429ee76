# KvarnelCheck.exe started as a user starts it: from a pipe, a terminal, and
# as by a double click (its own console, waiting for Enter).
math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
add_test(NAME checker_console
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/checker_console.sh ${KVARNEL_SHIPPED_CHECKER}
                 ${bits})
set_tests_properties(checker_console PROPERTIES LABELS e2e TIMEOUT 300)
