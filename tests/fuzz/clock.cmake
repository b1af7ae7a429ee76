# The clock's readers and formatter over arbitrary registry content.
kvarnel_add_fuzzer(clock_values_fuzz clock_values_fuzz.cpp
  LIBRARIES kvarnel_clock_render kvarnel_clock_settings)
