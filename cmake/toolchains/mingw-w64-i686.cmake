# mingw-w64-i686.cmake: cross toolchain for 32-bit desktop Windows (i686-w64-mingw32), the device's pointer width.
set(JQ_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
