# The calendar under Wine: the layout of the real dialog, the grid's pixels,
# and the window that a click on the clock toggles. The dialog template is
# compiled into each program.
set(calendar_rc ${PROJECT_SOURCE_DIR}/calendar/calendar.rc)
set_source_files_properties(${calendar_rc} PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/calendar/calendar_ids.h)

# Each program is named after its test file.
function(calendar_win_test name source)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${source} ${calendar_rc})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE kvarnel_calendar_win GTest::gtest_main)
  kvarnel_add_test(${name} LABELS win)
endfunction()

calendar_win_test(calendar_resizer_win_tests calendar_resizer_test.cpp)
calendar_win_test(calendar_painter_win_tests calendar_painter_test.cpp)
calendar_win_test(calendar_window_win_tests calendar_window_test.cpp)
