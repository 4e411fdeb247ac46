# setup-windows.sh: sourced by scripts/test-windows. Makes sure this machine has what the Windows build
# and its Wine test run need (Debian packages), installing what is missing when run as root, else
# naming the one line that installs it.

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

jq_windows_packages() {
  jq_need_packages cmake:cmake ninja:ninja-build \
    x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
    i686-w64-mingw32-g++-posix:g++-mingw-w64-i686-posix \
    x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64-posix \
    i686-w64-mingw32-gcc-posix:gcc-mingw-w64-i686-posix \
    x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 \
    wine:wine /usr/lib/wine/wine64:wine64 Xvfb:xvfb \
    /usr/src/googletest/CMakeLists.txt:googletest /usr/include/stb/stb_image.h:libstb-dev \
    /usr/include/boost/beast.hpp:libboost-dev /usr/include/nlohmann/json.hpp:nlohmann-json3-dev
}

