# install.cmake: what `cmake --install` puts under a prefix, for applications built outside this
# tree — the header and the platform headers it needs (with, on Linux, a windows.h and the few
# other Win32 headers an application includes) in include/JQ_Barcode2D_SE4500; the library, the
# platform and the engine emulator; jqscan; the C# binding in Mono's assembly cache; a CMake
# package (lib/cmake/JQ_Barcode2D_SE4500) and pkg-config files (lib/pkgconfig).
include(GNUInstallDirs)
set(JQ_INSTALL_INCLUDEDIR include/JQ_Barcode2D_SE4500)
if(WIN32)
  set(JQ_PACKAGE_WIN32 ON)
else()
  set(JQ_PACKAGE_WIN32 OFF)
endif()

# The installed files find each other where they lie: the libraries their neighbours, jqscan the
# libraries in ../lib (Linux); on Windows the DLLs sit beside each other in bin/.
if(NOT WIN32)
  set_target_properties(JQ_Barcode2D_SE4500 jqplatform jqemulator PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(jqscan PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
endif()
install(TARGETS JQ_Barcode2D_SE4500 jqplatform jqemulator jqscan
        RUNTIME DESTINATION bin LIBRARY DESTINATION lib ARCHIVE DESTINATION lib)

install(FILES ${PROJECT_SOURCE_DIR}/include/JQ_Barcode2D_SE4500.h DESTINATION ${JQ_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/platform DESTINATION ${JQ_INSTALL_INCLUDEDIR}
        PATTERN $<IF:$<BOOL:${WIN32}>,posix,win32> EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/emulator/include/emulator DESTINATION ${JQ_INSTALL_INCLUDEDIR})
if(NOT WIN32)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/cmake/package/include/ DESTINATION ${JQ_INSTALL_INCLUDEDIR})
endif()

# The CMake package: the imported targets' files as this build names them.
set(JQ_IMPORTED_FILES "")
foreach(target jqplatform jqemulator JQ_Barcode2D_SE4500)
  get_target_property(prefix ${target} PREFIX)
  if(NOT prefix AND NOT prefix STREQUAL "")
    set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
  endif()
  set(file ${prefix}${target}${CMAKE_SHARED_LIBRARY_SUFFIX})
  if(WIN32)
    string(APPEND JQ_IMPORTED_FILES
      "set_target_properties(JQ_Barcode2D_SE4500::${target} PROPERTIES\n"
      "  IMPORTED_LOCATION \"\${_jq_prefix}/bin/${file}\"\n"
      "  IMPORTED_IMPLIB \"\${_jq_prefix}/lib/${CMAKE_IMPORT_LIBRARY_PREFIX}${target}${CMAKE_IMPORT_LIBRARY_SUFFIX}\")\n")
  else()
    string(APPEND JQ_IMPORTED_FILES
      "set_target_properties(JQ_Barcode2D_SE4500::${target} PROPERTIES\n"
      "  IMPORTED_LOCATION \"\${_jq_prefix}/lib/${file}\")\n")
  endif()
endforeach()
set(package ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/JQ_Barcode2D_SE4500Config.cmake.in
               ${package}/JQ_Barcode2D_SE4500Config.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${package}/JQ_Barcode2D_SE4500ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${package}/JQ_Barcode2D_SE4500Config.cmake ${package}/JQ_Barcode2D_SE4500ConfigVersion.cmake
        DESTINATION lib/cmake/JQ_Barcode2D_SE4500)

# pkg-config: on Linux with the run path of the installed libraries and -fshort-wchar for C.
if(WIN32)
  set(JQ_PC_CFLAGS "-DUNICODE -D_UNICODE")
  set(JQ_PC_RPATH "")
else()
  set(JQ_PC_CFLAGS "-fshort-wchar -pthread")
  set(JQ_PC_RPATH "-Wl,-rpath,\${libdir}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/JQ_Barcode2D_SE4500.pc.in ${package}/JQ_Barcode2D_SE4500.pc @ONLY)
install(FILES ${package}/JQ_Barcode2D_SE4500.pc DESTINATION lib/pkgconfig)
