# The shipped binaries, Kvarnel.exe, the hook library and the settings
# checker KvarnelCheck.exe, are built by a tree
# of their own inside this one (build/<tree>/shipped): the win32-thread
# compilers, the release flags of cmake/release.cmake. They land in this
# tree's bin folder, so that the end-to-end tests start exactly the files that
# go into the packages. Here they appear as the targets `Kvarnel` and
# `KvarnelCheck` (to depend on) and `kvarnel_hook` (to link against, as the
# hook tests do).
include(ExternalProject)

set(KVARNEL_SHIPPED_DIR ${CMAKE_BINARY_DIR}/shipped)
set(KVARNEL_SHIPPED_PROGRAM ${KVARNEL_OUTPUT_DIR}/Kvarnel.exe)
set(KVARNEL_SHIPPED_HOOK ${KVARNEL_OUTPUT_DIR}/${KVARNEL_HOOK_NAME}.dll)
set(KVARNEL_SHIPPED_CHECKER ${KVARNEL_OUTPUT_DIR}/KvarnelCheck.exe)
set(KVARNEL_SHIPPED_IMPLIB ${KVARNEL_SHIPPED_DIR}/hook/lib${KVARNEL_HOOK_NAME}.dll.a)

ExternalProject_Add(kvarnel_shipped
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${KVARNEL_SHIPPED_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DKVARNEL_THREAD_MODEL=win32
    -DKVARNEL_SHIPPED_ONLY=ON
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DKVARNEL_WERROR=${KVARNEL_WERROR}
    -DKVARNEL_OUTPUT_DIR=${KVARNEL_OUTPUT_DIR}
  INSTALL_COMMAND ""
  # The inner build decides itself what is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KVARNEL_SHIPPED_PROGRAM} ${KVARNEL_SHIPPED_HOOK} ${KVARNEL_SHIPPED_CHECKER}
                   ${KVARNEL_SHIPPED_IMPLIB}
  USES_TERMINAL_BUILD ON)

add_custom_target(Kvarnel)
add_dependencies(Kvarnel kvarnel_shipped)
add_custom_target(KvarnelCheck)
add_dependencies(KvarnelCheck kvarnel_shipped)

add_library(kvarnel_hook INTERFACE)
target_link_libraries(kvarnel_hook INTERFACE ${KVARNEL_SHIPPED_IMPLIB})
add_dependencies(kvarnel_hook kvarnel_shipped)
