# mingw-w64-common.cmake: what both mingw-w64 toolchains share; JQ_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${JQ_MINGW_TRIPLE})

# The posix-thread variant of g++: the win32-thread one (gcc 12) has no std::thread / std::mutex,
# which the emulation layer, the emulator and the tests use.
find_program(JQ_MINGW_CXX NAMES ${JQ_MINGW_TRIPLE}-g++-posix ${JQ_MINGW_TRIPLE}-g++ REQUIRED)
find_program(JQ_MINGW_CC NAMES ${JQ_MINGW_TRIPLE}-gcc-posix ${JQ_MINGW_TRIPLE}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${JQ_MINGW_CC})
set(CMAKE_CXX_COMPILER ${JQ_MINGW_CXX})
find_program(CMAKE_RC_COMPILER NAMES ${JQ_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${JQ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 7 API level: what the compat layer and GoogleTest need, and no later.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# libgcc, libstdc++ and winpthread linked in statically, so that Wine (or a bare Windows) finds no
# missing DLLs next to the programs. Memory still comes from the one msvcrt, so blocks may cross DLLs.
set(JQ_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${JQ_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${JQ_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${JQ_MINGW_STATIC_RUNTIME}")

# add_test runs Windows programs through Wine, in the build folder's own prefix (scripts/test-windows
# makes it and the X display), quiet, and without the Mono / Gecko download offers.
find_program(JQ_WINE NAMES wine)
if(JQ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      "WINEDLLOVERRIDES=mscoree,mshtml=" ${JQ_WINE})
endif()
