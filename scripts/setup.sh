# Shared set-up for scripts/run and scripts/test: installs what is missing (Debian 12),
# then configures and builds. Sourced, not run.

KESTRUNE_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev fonts-dejavu-core)

kestrune_install_missing() {
    local missing=()
    local p
    for p in "${KESTRUNE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# kestrune_build DIR [CMAKE OPTIONS...]: configures DIR on first use (RelWithDebInfo unless
# the options name another build type), then builds it.
kestrune_build() {
    local build_dir=$1
    shift
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$build_dir"
}
