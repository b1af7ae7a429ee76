# The calendar under Wine: the layout of the real dialog, the grid's pixels,
# and the window that a click on the clock toggles. The dialog template is
# compiled into each program.
set(calendar_rc ${PROJECT_SOURCE_DIR}/calendar/calendar.rc)
set_source_files_properties(${calendar_rc} PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/calendar/calendar_ids.h)

add_executable(calendar_layout_win_tests
  ${CMAKE_CURRENT_LIST_DIR}/calendar_resizer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar_painter_test.cpp
  ${calendar_rc})
target_include_directories(calendar_layout_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(calendar_layout_win_tests PRIVATE kvarnel_calendar_win GTest::gtest_main)
kvarnel_add_test(calendar_layout_win_tests LABELS win)

add_executable(calendar_window_win_tests
  ${CMAKE_CURRENT_LIST_DIR}/calendar_window_test.cpp
  ${calendar_rc})
target_include_directories(calendar_window_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(calendar_window_win_tests PRIVATE kvarnel_calendar_win GTest::gtest_main)
kvarnel_add_test(calendar_window_win_tests LABELS win)
