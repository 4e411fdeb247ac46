# control_libraries.cmake: the Debian packages behind the emulator's control port — Boost.Beast over
# Boost.Asio (libboost-dev: HTTP and sockets, header-only, Winsock on Windows) and nlohmann-json
# (nlohmann-json3-dev: JSON, header-only). Debian's cpp-httplib ships as a compiled Linux library,
# which a Windows build cannot link; Beast's headers build for both.
# Each becomes an interface target: jq_beast, jq_json.

# Header-only and portable, so the Windows build uses the build machine's copies too. Their folder
# is the system's include folder, which a cross build must not search whole: the two libraries are
# reached through a folder of their own in the build tree that links to them.
find_path(JQ_BOOST_INCLUDE_DIR boost/beast.hpp NO_CMAKE_FIND_ROOT_PATH)
find_path(JQ_JSON_INCLUDE_DIR nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
if(NOT JQ_BOOST_INCLUDE_DIR)
  message(FATAL_ERROR "boost/beast.hpp not found: install the Debian package libboost-dev "
                      "(apt-get install -y libboost-dev)")
endif()
if(NOT JQ_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package nlohmann-json3-dev "
                      "(apt-get install -y nlohmann-json3-dev)")
endif()
set(JQ_CONTROL_HEADERS ${CMAKE_BINARY_DIR}/control-headers)
file(MAKE_DIRECTORY ${JQ_CONTROL_HEADERS})
foreach(link boost:${JQ_BOOST_INCLUDE_DIR}/boost nlohmann:${JQ_JSON_INCLUDE_DIR}/nlohmann)
  string(REPLACE ":" ";" parts ${link})
  list(GET parts 0 name)
  list(GET parts 1 target)
  if(NOT EXISTS ${JQ_CONTROL_HEADERS}/${name})
    file(CREATE_LINK ${target} ${JQ_CONTROL_HEADERS}/${name} SYMBOLIC)
  endif()
endforeach()

add_library(jq_json INTERFACE)
target_include_directories(jq_json SYSTEM INTERFACE ${JQ_CONTROL_HEADERS})

add_library(jq_beast INTERFACE)
target_include_directories(jq_beast SYSTEM INTERFACE ${JQ_CONTROL_HEADERS})
# No Boost library is linked: Boost.System is header-only. Asio keeps its per-thread state in
# thread-specific keys rather than thread_local variables: the emulator is a module loaded at run
# time, whose thread_local storage LeakSanitizer's exit-time scan of running threads trips over.
target_compile_definitions(jq_beast INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW
                                              BOOST_ASIO_DISABLE_THREAD_KEYWORD_EXTENSION)
if(WIN32)
  # Winsock, and the system's random source for the token.
  target_link_libraries(jq_beast INTERFACE ws2_32 mswsock bcrypt)
else()
  find_package(Threads REQUIRED)
  target_link_libraries(jq_beast INTERFACE Threads::Threads)
endif()
