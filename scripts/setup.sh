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
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null || true
    apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "could not install: ${missing[*]}" >&2
      return 1
    }
  else
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

jq_linux_build() {
  local top=$1
  jq_need_packages cmake:cmake ninja:ninja-build g++:g++ gcc:gcc /usr/src/googletest/CMakeLists.txt:googletest \
    mcs:mono-mcs mono:mono-runtime || return 1
  cmake --preset linux -S "$top" >/dev/null || return 1
  cmake --build "$top/build/linux" -j "$(nproc)" >/dev/null 2>"$top/build/linux/build-errors.log" || {
    cat "$top/build/linux/build-errors.log" >&2
    cmake --build "$top/build/linux" -j 1 2>&1 | tail -n 60 >&2
    return 1
  }
}
