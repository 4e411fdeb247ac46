# setup-windows.sh: sourced by scripts/test-windows. Makes sure this machine has what the Windows build
# and its Wine test run need (Debian packages), installing what is missing when run as root, else
# naming the one line that installs it. Then configures and builds the mingw presets.

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

jq_windows_packages() {
  jq_need_packages cmake:cmake ninja:ninja-build \
    x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
    i686-w64-mingw32-g++-posix:g++-mingw-w64-i686-posix \
    x86_64-w64-mingw32-gcc-posix:gcc-mingw-w64-x86-64-posix \
    i686-w64-mingw32-gcc-posix:gcc-mingw-w64-i686-posix \
    x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 \
    wine:wine /usr/lib/wine/wine64:wine64 Xvfb:xvfb \
    /usr/src/googletest/CMakeLists.txt:googletest /usr/include/stb/stb_image.h:libstb-dev
}

# jq_windows_build TOP PRESET: configures and builds one mingw preset, errors only.
jq_windows_build() {
  local top=$1 preset=$2
  local dir="$top/build/$preset"
  mkdir -p "$dir"
  cmake --preset "$preset" -S "$top" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    return 1
  }
  cmake --build "$dir" -j "$(nproc)" >/dev/null 2>"$dir/build-errors.log" || {
    cat "$dir/build-errors.log" >&2
    cmake --build "$dir" -j 1 2>&1 | tail -n 60 >&2
    return 1
  }
}
