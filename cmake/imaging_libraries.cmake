# imaging_libraries.cmake: the Debian packages behind pictures — stb (libstb-dev: decoding, scaling,
# encoding; header-only, so the Windows build uses the same headers), zint (libzint-dev: barcodes
# drawn by the emulator's camera and by jqscan --render) and zxing-cpp (libzxing-dev: pictures put
# in front of the engine, barcodes read back by tests).
# Each becomes an imported target: jq_stb, jq_zint, jq_zxing.

# stb's headers are plain C for any target: found on the build machine even when cross-compiling.
find_path(JQ_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH)
if(NOT JQ_STB_INCLUDE_DIR OR NOT EXISTS ${JQ_STB_INCLUDE_DIR}/stb_image_write.h
   OR NOT EXISTS ${JQ_STB_INCLUDE_DIR}/stb_image_resize.h)
  message(FATAL_ERROR "stb_image.h, stb_image_write.h and stb_image_resize.h not found: "
                      "install the Debian package libstb-dev (apt-get install -y libstb-dev)")
endif()
add_library(jq_stb INTERFACE IMPORTED GLOBAL)
# SYSTEM: the headers' own warnings are not ours.
target_include_directories(jq_stb SYSTEM INTERFACE ${JQ_STB_INCLUDE_DIR})

# Two of UBSan's checks flag stb itself, not its use: stb_image_write's JPEG coder shifts negative
# ints left (defined since C++20), and stb_image copies zero bytes to a null buffer when a PNG's
# first data chunk is empty (memcpy(NULL, p, 0)). The files that hold stb's code are built without
# those two checks; every other check stays. Call from the folder that builds them.
function(jq_stb_sources)
  if(JQ_SANITIZE STREQUAL "address")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=shift-base,nonnull-attribute")
  endif()
endfunction()

# zint and zxing-cpp are the build machine's own libraries: a build for another CPU of the same
# system (the 32-bit -m32 build) cannot link them, and goes without, as a Windows build does.
option(JQ_HOST_BARCODE_LIBRARIES "Use the build machine's zint and zxing-cpp" ON)

# zint: required on Linux. A Windows build finds it only in the cross toolchain's own tree, which
# Debian does not fill; without it the emulator's camera draws no barcodes there.
if(JQ_HOST_BARCODE_LIBRARIES)
  find_path(JQ_ZINT_INCLUDE_DIR zint.h)
  find_library(JQ_ZINT_LIBRARY zint)
endif()
if(JQ_ZINT_INCLUDE_DIR AND JQ_ZINT_LIBRARY)
  add_library(jq_zint UNKNOWN IMPORTED GLOBAL)
  set_target_properties(jq_zint PROPERTIES IMPORTED_LOCATION ${JQ_ZINT_LIBRARY})
  target_include_directories(jq_zint SYSTEM INTERFACE ${JQ_ZINT_INCLUDE_DIR})
elseif(WIN32 OR NOT JQ_HOST_BARCODE_LIBRARIES)
  message(STATUS "zint not found for ${CMAKE_SYSTEM_PROCESSOR}: the emulator's camera draws no barcodes in this build")
else()
  message(FATAL_ERROR "zint.h or libzint not found: install the Debian package libzint-dev "
                      "(apt-get install -y libzint-dev)")
endif()

# zxing-cpp: what the emulator reads pictures with, and the tests barcodes back with (Linux only,
# as the package is).
if(NOT WIN32 AND JQ_HOST_BARCODE_LIBRARIES)
  find_package(ZXing QUIET)
  if(NOT TARGET ZXing::ZXing)
    message(FATAL_ERROR "zxing-cpp not found: install the Debian package libzxing-dev (apt-get install -y libzxing-dev)")
  endif()
  add_library(jq_zxing INTERFACE IMPORTED GLOBAL)
  target_link_libraries(jq_zxing INTERFACE ZXing::ZXing)
endif()
