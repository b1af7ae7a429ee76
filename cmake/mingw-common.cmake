# The posix-threads flavour of the compilers, because googletest needs
# std::mutex; -static links winpthread into the binaries, so none of them
# needs a runtime DLL.
set(CMAKE_C_COMPILER ${KVARNEL_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVARNEL_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KVARNEL_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KVARNEL_TRIPLE}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${KVARNEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows programs of the test suite run under Wine through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
