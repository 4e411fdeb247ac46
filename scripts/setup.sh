# setup.sh: sourced by the quick-start scripts. Makes sure this machine has what the Linux build
# needs (Debian packages), installing what is missing when run as root, else naming the one line
# that installs it. Then configures and builds the 'linux' preset.

jq_need_packages() {
  # $@: pairs "command-or-path:package"
  local missing=()
  local item probe pkg
  for item in "$@"; do
    probe=${item%%:*}
    pkg=${item##*:}
    if [[ $probe == /* ]]; then
      [[ -e $probe ]] || missing+=("$pkg")
    else
      command -v "$probe" >/dev/null 2>&1 || missing+=("$pkg")
    fi
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  jq_install_packages "${missing[@]}"
}

# jq_install_packages PACKAGE...: installs them as root, else names the line that does.
jq_install_packages() {
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: $*" >&2
    export DEBIAN_FRONTEND=noninteractive
    # Waits for another apt run to finish instead of failing on its lock.
    local lock=(-o DPkg::Lock::Timeout=600)
    apt-get "${lock[@]}" update -qq >/dev/null || true
    apt-get "${lock[@]}" install -y -qq "$@" >/dev/null || {
      echo "could not install: $*" >&2
      return 1
    }
  else
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y $*" >&2
    return 1
  fi
}

jq_linux_packages() {
  jq_need_packages cmake:cmake ninja:ninja-build g++:g++ gcc:gcc /usr/src/googletest/CMakeLists.txt:googletest \
    mcs:mono-mcs mono:mono-runtime gacutil:mono-gac pkg-config:pkgconf /usr/include/stb/stb_image.h:libstb-dev /usr/include/zint.h:libzint-dev \
    /usr/include/ZXing/ReadBarcode.h:libzxing-dev /usr/include/boost/beast.hpp:libboost-dev \
    /usr/include/nlohmann/json.hpp:nlohmann-json3-dev
}

# The scanner panel's browser test: Debian's chromium, and node with npm for puppeteer-core (which
# tests/panel/run installs from its lock file).
jq_browser_packages() {
  jq_need_packages chromium:chromium node:nodejs npm:npm
}

# The 32-bit (i386) build needs the multilib runtimes and libraries: probed by linking with -m32.
jq_linux32_packages() {
  jq_linux_packages || return 1
  jq_links_m32 && return 0
  jq_install_packages gcc-multilib g++-multilib || return 1
  jq_links_m32 || { echo "g++ -m32 still cannot link a C++ program" >&2; return 1; }
}

jq_links_m32() {
  printf '#include <new>\nint main() { return 0; }\n' | g++ -m32 -pthread -x c++ - -o /dev/null 2>/dev/null &&
    printf 'int main(void) { return 0; }\n' | gcc -m32 -x c - -o /dev/null 2>/dev/null
}

# jq_timed LABEL COMMAND...: runs the command and prints its wall time ("time: LABEL 83 s").
jq_timed() {
  local label=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  echo "time: $label $((SECONDS - start)) s" >&2
  return $rc
}

# jq_suites_run DIR: runs a Linux build's suites. They wait far more than they compute (the engine's
# settle time, LEDs, time-outs), so twice as many run side by side as there are cores; the longest
# ones start first (their COST).
jq_suites_run() {
  ctest --test-dir "$1" --output-on-failure -j "$((2 * $(nproc)))" --timeout 900
}

# jq_preset_build TOP PRESET: configures and builds one preset, showing only errors.
jq_preset_build() {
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

jq_linux_build() {
  jq_linux_packages || return 1
  jq_preset_build "$1" linux
}

jq_fuzz_toolchain() {
  # clang with libFuzzer and the sanitizer runtimes (Debian: clang, libclang-rt-dev).
  jq_need_packages clang:clang clang++:clang || return 1
  # clang names the runtime's full path only when it has it; the package is named by the path
  # it would have, so that a missing runtime installs it.
  local fuzzer
  fuzzer=$(clang -print-file-name="libclang_rt.fuzzer-$(uname -m).a")
  [[ $fuzzer == /* ]] || fuzzer="/usr/lib/llvm/libclang_rt.fuzzer-$(uname -m).a"
  jq_need_packages "$fuzzer:libclang-rt-dev" || return 1
}
