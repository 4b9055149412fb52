# Cross toolchain: 64-bit Windows with Debian's mingw-w64 compilers
# (posix thread model, so std::thread / std::mutex work).
#
#   cmake -S . -B build/win64 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TABVANE_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${TABVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TABVANE_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw sysroot only; build tools
# (python, code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TABVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Large translation units overflow the default COFF section limit.
set(CMAKE_C_FLAGS_INIT   "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")

# Self-contained executables: no libgcc/libstdc++/libwinpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows executables are run (ctest, add_custom_command) through Wine.
get_filename_component(_tabvane_repo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_tabvane_repo_root}/scripts/wine-run")
unset(_tabvane_repo_root)
