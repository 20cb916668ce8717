# Shared set-up for scripts/run and scripts/test: installs what is missing (Debian 12),
# then configures and builds. Sourced, not run.

# What the application and kestrune-system need to build and run.
KESTRUNE_APP_PACKAGES=(cmake ninja-build g++ lld pkg-config qt6-base-dev libgl-dev fonts-dejavu-core)
# What the tests, the benchmarks, the sanitizer build and the fuzz target need besides.
KESTRUNE_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev)

# kestrune_install_missing PACKAGE...: installs those of the packages that are missing.
kestrune_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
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

# kestrune_configure DIR [CMAKE OPTIONS...]: configures DIR (RelWithDebInfo unless the options
# name another build type). A configured DIR is configured again only when options are given,
# so that a later command can switch the tests on in a tree the run command configured.
kestrune_configure() {
    local build_dir=$1
    shift
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [ $# -gt 0 ]; then
        cmake -S . -B "$build_dir" "$@" >/dev/null
    fi
}
