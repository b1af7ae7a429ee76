# The release form of the shipped binaries: optimised for size, unused code
# and data dropped at link time, stripped, and reproducible (no link time
# stamp, no build folder in any file), so that two builds of one commit, from
# any two checkout folders, give the same bytes.
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections>
  $<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")
add_link_options(-Wl,--gc-sections -Wl,--no-insert-timestamp)
# Debug information goes into a file beside each binary (<file>.debug, named
# in the binary's debug link), not into the binary: -g does not change the
# code GCC generates.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-g>)
# The linker's automatic image base for a DLL is a hash of the output's full
# path, which would make the library differ between checkout folders. The
# loader relocates it anyway (dynamic base).
add_link_options(-Wl,--disable-auto-image-base)

# kvarnel_release_binary(<target> <file name> <description> [MANIFEST file])
# Gives a shipped binary its version resource (from project(... VERSION)),
# optionally the application manifest, and the terminate handler that keeps
# libstdc++'s verbose one, and with it the demangler, out of the file.
function(kvarnel_release_binary target file_name description)
  cmake_parse_arguments(ARG "" "MANIFEST" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KVARNEL_FILE_TYPE VFT_APP)
  else()
    set(KVARNEL_FILE_TYPE VFT_DLL)
  endif()
  set(KVARNEL_FILE_NAME ${file_name})
  set(KVARNEL_FILE_DESCRIPTION ${description})
  set(KVARNEL_MANIFEST_LINE "")
  if(ARG_MANIFEST)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${ARG_MANIFEST} ${manifest} @ONLY)
    # 1 is the resource id Windows reads a program's manifest from; 24 is the
    # manifest resource type.
    set(KVARNEL_MANIFEST_LINE "1 24 \"${manifest}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  if(ARG_MANIFEST)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  endif()
  target_sources(${target} PRIVATE ${rc} ${PROJECT_SOURCE_DIR}/shared/terminate_handler.cpp)
  # objcopy writes the time into the PE header unless SOURCE_DATE_EPOCH says
  # otherwise; 0 is what the linker's --no-insert-timestamp leaves there.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
