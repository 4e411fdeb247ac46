# mingw-w64-x86_64.cmake: cross toolchain for 64-bit desktop Windows DLLs (x86_64-w64-mingw32), tests under Wine.
set(JQ_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
