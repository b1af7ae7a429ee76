# The clock's readers and formatter over arbitrary registry content.
kvarnel_add_fuzzer(clock_values_fuzz
  clock_values_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/clock_render/line_format.cpp
  ${PROJECT_SOURCE_DIR}/clock_render/clock_layout.cpp
  ${PROJECT_SOURCE_DIR}/clock_settings/clock_values.cpp
  ${PROJECT_SOURCE_DIR}/shared/decimal.cpp
  ${PROJECT_SOURCE_DIR}/shared/iso_week.cpp
  ${PROJECT_SOURCE_DIR}/shared/stored_values.cpp)
