# Two flavours of the compilers. The tree that tests uses the posix-thread
# one, because googletest (and a test or two) need std::mutex and std::thread,
# which the win32 flavour of this compiler does not have. The shipped binaries
# are built by the win32-thread one (cmake/shipped.cmake): the posix flavour
# links winpthread statically, and winpthread imports GetTickCount64, which
# Windows XP does not have. Nothing in the shipped code starts a C++ thread.
if(NOT DEFINED KVARNEL_THREAD_MODEL)
  set(KVARNEL_THREAD_MODEL posix)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVARNEL_THREAD_MODEL)
set(CMAKE_C_COMPILER ${KVARNEL_TRIPLE}-gcc-${KVARNEL_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${KVARNEL_TRIPLE}-g++-${KVARNEL_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${KVARNEL_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KVARNEL_TRIPLE}-objdump)
set(CMAKE_OBJCOPY ${KVARNEL_TRIPLE}-objcopy)
set(CMAKE_FIND_ROOT_PATH /usr/${KVARNEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
