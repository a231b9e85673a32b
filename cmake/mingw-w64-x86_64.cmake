# Cross-compiles the Windows program on Debian with g++-mingw-w64-x86-64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The POSIX-threads flavour of the compiler, for std::thread; everything linked statically, so that the
# program runs on a bare Windows without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMARIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMARIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMARIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMARIK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELMARIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(VELMARIK_WINE wine)
if(VELMARIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMARIK_WINE})
endif()
